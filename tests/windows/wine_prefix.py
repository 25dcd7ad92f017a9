"""A Wine prefix of one test's own, copied from the tests' prefix (WINEPREFIX), with its home, and
Windows programs run in it as a player's system runs them."""

import os
import shutil
import subprocess
from pathlib import Path


class Prefix:
    def __init__(self, folder):
        self.folder = Path(folder)
        self.path = self.folder / "prefix"
        self.home = self.folder / "home"
        self.home.mkdir(parents=True)
        shutil.copytree(os.environ["WINEPREFIX"], self.path, symlinks=True)
        self.env = {name: value for name, value in os.environ.items() if not name.startswith(("QT_", "WINE"))}
        # Wine's menu tool would write Linux menu entries for every shortcut made; the offers to
        # download .NET and a browser engine would wait for an answer.
        self.env.update(WINEPREFIX=str(self.path), HOME=str(self.home), WINEDEBUG="-all",
                        WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml=")

    def start(self, *args, **options):
        return subprocess.Popen(["wine", *map(str, args)], env=self.env, **options)

    def run(self, *args):
        return subprocess.run(["wine", *map(str, args)], env=self.env, capture_output=True, text=True, timeout=120)

    def set_display_scale(self, scale):
        """The display scale that the programs started next see, as a player sets it in Windows'
        display settings: the desktop's dots per inch. Wine reads it as it starts, so whatever
        runs in the prefix is ended."""
        dpi = round(96 * scale)
        result = self.run("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                          "/d", str(dpi), "/f")
        assert result.returncode == 0, result.stderr
        self.stop()

    def wait(self):
        """Until every program in the prefix has ended and the registry is written to its files."""
        subprocess.run(["wineserver", "--wait"], env=self.env, check=True, timeout=120)

    def stop(self):
        subprocess.run(["wineserver", "--kill"], env=self.env, capture_output=True)
        subprocess.run(["wineserver", "--wait"], env=self.env, capture_output=True, timeout=60)

    def user_folder(self):
        """The Windows user's own folder, C:\\users\\NAME."""
        users = [p for p in (self.path / "drive_c" / "users").iterdir() if p.name != "Public"]
        assert len(users) == 1, users
        return users[0]

    def files(self):
        """Every file and folder of the prefix's drive and of the home, by path."""
        found = set()
        for top in (self.path / "drive_c", self.home):
            for root, folders, names in os.walk(top):
                found.update(str(Path(root, name).relative_to(self.folder)) for name in folders + names)
        return found

    def registry(self):
        """The registry as Wine keeps it in its files, written out by wait() or stop()."""
        return "".join(path.read_text(encoding="utf-8", errors="replace") for path in self.path.glob("*.reg"))

    def registry_values(self, key):
        """The values of a registry key, by name, through the system's own reg tool; None where the
        key is not there."""
        result = self.run("reg", "query", key)
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2] if len(parts) == 3 else ""
        return values

    def remove(self):
        self.stop()
        shutil.rmtree(self.folder, ignore_errors=True)
