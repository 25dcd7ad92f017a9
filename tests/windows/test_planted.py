"""orvanel.exe in a folder that others write to, such as Downloads: beside it lie a stand-in for
every DLL it imports that is not one of Windows' known DLLs, made from its own import list (the
same functions, stubs, and code that leaves a marker file when the DLL is loaded), and a qt.conf
or qt6.conf, and qtlogging.ini files, that would change how it looks and what Qt prints. Wine is told
to prefer a DLL it finds to its own for those names, as Windows does for them (but for those that
Wine's own DLLs load as any program starts, before it runs: see bare_program). The program paints
its main window exactly as it does started from an empty folder, Exit ends it with status 0, no
stand-in was loaded and Qt printed nothing the qtlogging.ini files ask for. The installer, started
from a folder of stand-ins for the DLLs such an installer loads, loads none of them either.
Started by tests/support/xsession --wm; run as: test_planted.py ZIP SETUP.EXE C_COMPILER"""

import re
import shutil
import subprocess
import sys
import unittest
import zipfile
from pathlib import Path

from orvanel_drivers import WinePrefix, WineSession, test_folder, until, xdotool
from pe_imports import imports, loaded_from_system32
from window_pictures import take

ZIP, SETUP, COMPILER = sys.argv[1:4]
del sys.argv[1:4]

# The stand-ins' code: every export is one function that returns 0, and loading the DLL leaves
# NAME.dll.loaded beside it.
STAND_IN = r"""
#include <windows.h>

__int64 stub(void) { return 0; }

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        WCHAR path[MAX_PATH + 8];
        DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
        lstrcpyW(path + length, L".loaded");
        CloseHandle(CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL));
    }
    return TRUE;
}
"""

# What the planted files would change: Qt's text drawn by FreeType in place of DirectWrite, which
# changes the main window's picture, and every logging category's debug messages printed, each
# line led by its category's name (a start from an empty folder prints a warning or two of one).
QT_CONF = "[Platforms]\nWindowsArguments = fontengine=freetype\n"
QTLOGGING_INI = "[Rules]\n*.debug=true\n"
CATEGORY = re.compile(r"^(qt\.[a-z.]+): ", re.MULTILINE)

# The DLLs that the installer's stub loads by name as it starts, as it names them.
INSTALLER_LOADS = ("uxtheme.dll", "userenv.dll", "setupapi.dll", "apphelp.dll", "propsys.dll", "dwmapi.dll",
                   "cryptbase.dll", "oleacc.dll", "ntmarta.dll", "version.dll", "shfolder.dll", "riched20.dll",
                   "riched32.dll")


def stand_ins(dlls, folder):
    """A stand-in for each DLL (name to the functions it must export), made in folder."""
    folder.mkdir(parents=True)
    source = folder / "stand_in.c"
    source.write_text(STAND_IN)
    for dll, functions in dlls.items():
        exports = [f"{name[1:]}stub = stub @{name[1:]} NONAME" if name.startswith("#") else f"{name} = stub"
                   for name in sorted(set(functions))]
        definition = folder / f"{dll}.def"
        definition.write_text(f"LIBRARY {dll}\nEXPORTS\n" + "".join(f"    {line}\n" for line in exports))
        subprocess.run([COMPILER, "-shared", "-O1", "-s", "-o", str(folder / dll), str(source), str(definition)],
                       check=True)
        definition.unlink()
    source.unlink()


# A program that does nothing, with the known DLLs of the one it stands beside: what it loads beside
# it, Wine loads on its own as it starts such a program. Wine's own system DLLs import some DLLs and
# load others as a process starts (version.dll and uxtheme.dll in Wine 8), looking in the program's
# folder first, before any code of the program runs; Windows' are known DLLs, whose DLLs come from
# System32. For those names Wine keeps its own order.
BARE = """
%s
int main(void)
{
    static void *volatile kept[] = { %s };
    return kept[0] == 0;
}
"""


def bare_program(static, folder):
    """A program that imports a function of each of these known DLLs (a name to its functions)
    and does nothing, made in folder."""
    dlls = {dll: functions for dll, functions in static.items()
            if loaded_from_system32(dll) and not dll.startswith("api-") and dll != "msvcrt.dll"}
    taken = {dll: next(f for f in functions if not f.startswith("#")) for dll, functions in dlls.items()}
    source = folder / "bare.c"
    source.write_text(BARE % ("".join(f"void {f}(void);\n" for f in taken.values()), ", ".join(taken.values())))
    bare = folder / "bare.exe"
    subprocess.run([COMPILER, "-O1", "-s", "-o", str(bare), str(source), *(f"-l{Path(dll).stem}" for dll in taken)],
                   check=True)
    source.unlink()
    return bare


def overrides(dlls):
    """Wine told to take a DLL it finds before its own, for these names, as Windows does for
    every DLL that is not a known one."""
    return ",".join(Path(dll).stem for dll in dlls) + "=n,b"


class Planted(unittest.TestCase):
    def setUp(self):
        self.folder = test_folder(self, "orvanel-planted-")
        self.program = self.folder / "orvanel.exe"
        with zipfile.ZipFile(ZIP) as archive:
            self.program.write_bytes(archive.read("Orvanel/orvanel.exe"))
        self.prefix = WinePrefix(self.folder / "wine")
        self.addCleanup(self.prefix.stop)
        self.wine_own = set()

    def plant(self, program, more=()):
        """Stand-ins for the DLLs the program imports that are not known ones, and for the DLLs
        more names, in a folder of their own, and Wine told to prefer them to its own where it does
        not load them itself (as it starts this program or one planted for before)."""
        static, delayed = imports(program)
        dlls = {dll: static.get(dll, []) + delayed.get(dll, [])
                for dll in set(static) | set(delayed) if not loaded_from_system32(dll)}
        print(f"{Path(program).name}: not known DLLs: static", sorted(d for d in static if d in dlls),
              "delay-loaded", sorted(d for d in delayed if d in dlls), file=sys.stderr)
        dlls.update({dll: [] for dll in more if dll not in dlls})
        folder = self.folder / f"stand-ins-{Path(program).stem}"
        stand_ins(dlls, folder)
        bare = bare_program(static, folder)
        self.prefix.env["WINEDLLOVERRIDES"] = overrides(dlls)
        self.prefix.run_to_success(bare)
        self.prefix.wait()
        own = {marker.removesuffix(".loaded").lower() for marker in self.markers(folder)}
        self.wine_own |= own
        bare.unlink()
        for marker in folder.glob("*.loaded"):
            marker.unlink()
        print(f"loaded by Wine itself: {sorted(own)}", file=sys.stderr)
        self.assertLess(len(own), len(dlls) / 2, "Wine loads most of the stand-ins itself")
        self.prefix.env["WINEDLLOVERRIDES"] = overrides(set(dlls) - self.wine_own)
        return dlls, folder

    def markers(self, folder):
        return sorted(p.name for p in folder.glob("*.loaded"))

    def start(self, folder, output=subprocess.DEVNULL):
        """The program started in folder (a copy of it there), the pointer away from its window."""
        shutil.copy(self.program, folder)
        xdotool("mousemove", 0, 0)
        try:
            return WineSession(folder / "orvanel.exe", self.prefix, cwd=folder, label=f"{folder.name} ", output=output)
        except AssertionError as failure:
            self.assertEqual(self.markers(folder), [], f"stand-ins loaded; {failure}")
            raise

    def picture(self, session):
        return take(session.main).rgb

    def end(self, session):
        try:
            session.press("Exit")
            self.assertEqual(session.wait_end(), 0)
        finally:
            session.stop()

    def test_nothing_planted_beside_it_is_loaded_or_read(self):
        dlls, stand_in_folder = self.plant(self.program)
        self.assertTrue(dlls, "the program imports DLLs that are not known ones")
        plain = self.folder / "plain"
        plain.mkdir()
        with open(self.folder / "plain.log", "w+", encoding="utf-8", errors="replace") as output:
            session = self.start(plain, output)
            previous = [None]

            def steady():
                picture, previous[0] = previous[0], self.picture(session)
                return picture if picture == previous[0] else None
            expected = until(steady, "the main window's picture to stay the same")
            self.end(session)
            output.seek(0)
            categories = set(CATEGORY.findall(output.read()))

        for conf in ("qt.conf", "qt6.conf"):
            with self.subTest(conf=conf):
                downloads = self.folder / f"downloads-{conf}"
                shutil.copytree(stand_in_folder, downloads)
                (downloads / conf).write_text(QT_CONF)
                # Where Qt looks for logging rules on Windows: beside the program, and in the
                # QtProject folder of each settings folder, which were the program's own folder
                # and its data folder too.
                for rules in ("qtlogging.ini", "QtProject/qtlogging.ini", "data/QtProject/qtlogging.ini"):
                    (downloads / rules).parent.mkdir(parents=True, exist_ok=True)
                    (downloads / rules).write_text(QTLOGGING_INI)
                with open(self.folder / f"{conf}.log", "w+", encoding="utf-8", errors="replace") as output:
                    session = self.start(downloads, output)
                    try:
                        self.assertEqual(self.markers(downloads), [], "stand-ins loaded")
                        shown = [None]

                        def same():
                            shown[0] = self.picture(session)
                            return shown[0] == expected
                        try:
                            until(same, "the main window as started from an empty folder", timeout=10)
                        except AssertionError:
                            pixels = sum(a != b for a, b in zip(zip(*[iter(shown[0])] * 3), zip(*[iter(expected)] * 3)))
                            self.fail(f"{conf} changed the main window: {pixels} pixels differ")
                    finally:
                        self.end(session)
                    self.prefix.wait()
                    self.assertEqual(self.markers(downloads), [], "stand-ins loaded")
                    output.seek(0)
                    self.assertEqual(set(CATEGORY.findall(output.read())), categories, "qtlogging.ini was read")

    def test_installer_loads_nothing_beside_it(self):
        """Beside it, stand-ins for the DLLs it imports, for those it loads by name as it starts,
        once it has made System32 the only folder DLLs are looked for in, and for the program's.
        (Wine's user32 loads uxtheme.dll as it starts the installer, before the installer runs,
        and a bare program does not show it: Wine's own are those of both.)"""
        program_dlls, _ = self.plant(self.program)
        _, downloads = self.plant(SETUP, more=[*INSTALLER_LOADS, *program_dlls])
        shutil.copy(SETUP, downloads / "orvanel-setup.exe")
        result = self.prefix.run(downloads / "orvanel-setup.exe", "/S")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.prefix.wait()
        self.assertEqual(self.markers(downloads), [], "stand-ins loaded")
        installed = self.prefix.user_folder() / "AppData" / "Local" / "Programs" / "Orvanel" / "orvanel.exe"
        self.assertEqual(installed.read_bytes(), self.program.read_bytes())


if __name__ == "__main__":
    unittest.main()
