"""The per-user installer under Wine, silently as an administrator's script or a player's
package manager would run it: installed over an earlier version, it replaces that version in its
folder, with the program's files, a Start-menu entry and an entry in the list of installed programs;
uninstalled with the command that entry gives, it leaves nothing of it behind.
Run as: test_installer.py SETUP.EXE VERSION INSTALLER.NSI STAGE ICON PUBLISHER WEB_ADDRESS README"""

import shutil
import subprocess
import sys
import tempfile
import unittest
from fnmatch import fnmatch
from pathlib import Path

from orvanel_drivers import WinePrefix

SETUP, VERSION, NSI, STAGE, ICON, PUBLISHER, WEB_ADDRESS, README = sys.argv[1:9]
del sys.argv[1:9]
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvanel"


def earlier_installer(folder):
    """The installer of an earlier version, 0.9.0, whose folder held a file the current one lacks."""
    stage = Path(folder, "stage", "Orvanel")
    shutil.copytree(STAGE, stage)
    (stage / "obsolete.txt").write_text("from 0.9.0\n")
    for name in ("files.nsh", "size.nsh"):
        shutil.copy(Path(STAGE).parent / name, stage.parent / name)
    with open(stage.parent / "files.nsh", "a") as lines:
        lines.write('Delete "$INSTDIR\\obsolete.txt"\n')
    setup = Path(folder, "orvanel-0.9.0-setup.exe")
    subprocess.run(["makensis", "-V2", "-INPUTCHARSET", "UTF8", "-DVERSION=0.9.0", f"-DPUBLISHER={PUBLISHER}",
                    f"-DWEB_ADDRESS={WEB_ADDRESS}", f"-DICON={ICON}", f"-DSTAGE={stage}", f"-DREADME={README}", f"-DOUTFILE={setup}", NSI],
                   check=True)
    return setup


class Installer(unittest.TestCase):
    def setUp(self):
        self.prefix = WinePrefix(tempfile.mkdtemp())
        self.addCleanup(self.prefix.remove)

    def install(self, setup):
        result = self.prefix.run(setup, "/S")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.prefix.wait()

    def test_install_upgrade_and_uninstall(self):
        before = self.prefix.files()
        user = self.prefix.user_folder()
        folder = user / "AppData" / "Local" / "Programs" / "Orvanel"
        shortcut = user / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "Orvanel.lnk"

        self.install(earlier_installer(self.prefix.folder))
        self.assertTrue((folder / "obsolete.txt").is_file())
        self.assertEqual(self.prefix.registry_values(UNINSTALL_KEY)["DisplayVersion"], "0.9.0")

        # The current version over it: the same folder, the earlier version's own file gone.
        self.install(SETUP)
        installed = {str(p.relative_to(folder)) for p in folder.rglob("*")}
        shipped = {str(p.relative_to(STAGE)) for p in Path(STAGE).rglob("*")}
        self.assertEqual(installed, shipped | {"uninstall.exe"})
        self.assertEqual((folder / "orvanel.exe").read_bytes(), Path(STAGE, "orvanel.exe").read_bytes())
        # The readme speaks of the installed program, not of the portable copy's folder.
        readme = (folder / "README.txt").read_bytes().decode("ascii")
        self.assertIn("Start menu", readme)
        self.assertIn("Settings, Apps", readme)
        self.assertNotIn("needs no installation", readme)
        self.assertNotIn("delete the folder", readme)
        self.assertEqual(readme.count("\n"), readme.count("\r\n"))
        self.assertTrue(shortcut.is_file())
        link = shortcut.read_bytes().lower()
        self.assertTrue(b"orvanel.exe" in link or "orvanel.exe".encode("utf-16-le") in link, "the shortcut's target")

        values = self.prefix.registry_values(UNINSTALL_KEY)
        windows_folder = r"C:\users\%s\AppData\Local\Programs\Orvanel" % user.name
        self.assertEqual(values, {
            "DisplayName": "Orvanel",
            "DisplayVersion": VERSION,
            "Publisher": PUBLISHER,
            "DisplayIcon": windows_folder + r"\orvanel.exe,0",
            "InstallLocation": windows_folder,
            "URLInfoAbout": WEB_ADDRESS,
            "UninstallString": f'"{windows_folder}\\uninstall.exe"',
            "QuietUninstallString": f'"{windows_folder}\\uninstall.exe" /S',
            "NoModify": "0x1",
            "NoRepair": "0x1",
            "EstimatedSize": values.get("EstimatedSize"),
        })
        self.assertGreater(int(values["EstimatedSize"], 16), 10_000, "the size in KiB")

        # Uninstalled as the list of installed programs does it, quietly.
        quiet = values["QuietUninstallString"]
        program, _, argument = quiet.rpartition(" ")
        result = self.prefix.run(program.strip('"'), argument)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.prefix.wait()
        # The uninstaller runs from a copy in the temporary folder, which Windows removes when it
        # next starts, as asked; under Wine its emptied folder stays there.
        self.prefix.run("wineboot", "--restart")
        self.prefix.wait()
        left = {path for path in self.prefix.files() - before
                if not (fnmatch(path, "*/Temp/~nsu*.tmp") and not any(Path(self.prefix.folder, path).iterdir()))}
        self.assertEqual(left, set())
        self.assertIsNone(self.prefix.registry_values(UNINSTALL_KEY))
        self.prefix.stop()
        self.assertNotIn("orvanel", self.prefix.registry().lower())


if __name__ == "__main__":
    unittest.main()
