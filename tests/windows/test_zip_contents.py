"""What the portable zip holds, read from its files: orvanel.exe and three texts, the program with
Qt, its Windows platform and style and the compiler's runtime linked in, importing nothing but
Windows' own DLLs, and at its start only those that Windows takes from System32 alone, a 64-bit
windowed program with the program's icon and version.
Run as: test_zip_contents.py ZIP VERSION"""

import calendar
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path
from xml.etree import ElementTree

import pefile
from pe_imports import imports as all_imports, loaded_from_system32

ZIP = Path(sys.argv.pop(1))
VERSION = sys.argv.pop(1)

# The system libraries of every Windows 10 and 11 that the program and Qt link.
WINDOWS_OWN = {
    "advapi32.dll", "authz.dll", "comdlg32.dll", "d2d1.dll", "d3d11.dll", "dwmapi.dll", "dwrite.dll",
    "dxgi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "mpr.dll", "msvcrt.dll", "netapi32.dll",
    "ole32.dll", "oleaut32.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll", "user32.dll",
    "userenv.dll", "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll", "wtsapi32.dll",
    "comctl32.dll", "shcore.dll", "ntdll.dll", "rpcrt4.dll", "secur32.dll", "bcrypt.dll", "d3d9.dll",
    "d3d12.dll",
}


def imports(pe):
    return {entry.dll.decode().lower() for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])}


def resource_types(pe):
    return {entry.id for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries}


class ZipContents(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        with zipfile.ZipFile(ZIP) as archive:
            archive.extractall(cls.folder.name)
        cls.top = Path(cls.folder.name, "Orvanel")

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_the_folder_a_player_gets(self):
        names = {str(p.relative_to(self.top)) for p in self.top.rglob("*")}
        self.assertEqual(names, {"orvanel.exe", "LICENSE", "README.txt", "THIRD-PARTY-LICENSES.txt"})
        # A download players take in seconds: 5.0 MiB made with the Qt of Debian 12, 5.3 MiB with
        # Qt 6.8, whose own libraries are larger, with what the program does not use left out.
        self.assertLessEqual(ZIP.stat().st_size, 5.5 * 1024 * 1024)

    def test_orvanel_exe_runs_alone(self):
        """Everything it loads is Windows' own: Qt, its plugins and the compiler's runtime (libgcc,
        libstdc++, the thread library) are linked in."""
        pe = pefile.PE(str(self.top / "orvanel.exe"))
        self.assertTrue(imports(pe))
        self.assertEqual({dll for dll in imports(pe) if dll not in WINDOWS_OWN and not dll.startswith("api-ms-win-")},
                         set())
        self.assertEqual(pe.FILE_HEADER.NumberOfSymbols, 0, "not stripped")
        # Qt's Windows platform and the Windows style, which Qt would otherwise look for as plugins
        # beside the program: their classes' names, which Qt's meta-object data carries (from Qt
        # 6.7 on, the style's plugin is named for all the Windows styles it holds).
        data = (self.top / "orvanel.exe").read_bytes()
        self.assertIn(b"QWindowsIntegrationPlugin", data)
        self.assertTrue(b"QWindowsVistaStylePlugin" in data or b"QModernWindowsStylePlugin" in data)

    def test_orvanel_exe_loads_no_dll_from_its_folder(self):
        """Windows takes what it imports from System32 wherever the program lies: known DLLs and
        API sets alone. The other DLLs are delay-loaded (after the program has made System32 the
        only folder they are looked for in), and they are Windows' own too."""
        static, delayed = all_imports(self.top / "orvanel.exe")
        self.assertEqual(sorted(dll for dll in static if not loaded_from_system32(dll)), [])
        print("delay-loaded:", ", ".join(f"{dll} ({len(functions)})" for dll, functions in sorted(delayed.items())),
              file=sys.stderr)
        self.assertTrue(delayed)
        self.assertEqual(sorted(dll for dll in delayed if dll not in WINDOWS_OWN), [])
        self.assertEqual(sorted(dll for dll in delayed if loaded_from_system32(dll) or dll in static), [])
        for dll, functions in delayed.items():
            self.assertTrue(functions, dll)

    def test_orvanel_exe_is_a_windowed_x64_program_with_icon_and_version(self):
        pe = pefile.PE(str(self.top / "orvanel.exe"))
        self.assertEqual(pe.FILE_HEADER.Machine, pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"])
        self.assertEqual(pe.OPTIONAL_HEADER.Subsystem, pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"])
        # Dated by the release, as the zip's entries are, not by the build: every build of a
        # release is the same file.
        with zipfile.ZipFile(ZIP) as archive:
            entry_date = calendar.timegm(archive.getinfo("Orvanel/orvanel.exe").date_time + (0, 0, 0))
        self.assertEqual(pe.FILE_HEADER.TimeDateStamp, entry_date)
        self.assertIn(pefile.RESOURCE_TYPE["RT_GROUP_ICON"], resource_types(pe))
        self.assertIn(pefile.RESOURCE_TYPE["RT_VERSION"], resource_types(pe))
        strings = {}
        for info in pe.FileInfo[0]:
            for table in getattr(info, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
        self.assertEqual(strings["ProductName"], "Orvanel")
        self.assertEqual(strings["OriginalFilename"], "orvanel.exe")
        self.assertEqual(strings["ProductVersion"], VERSION)
        self.assertEqual(strings["FileVersion"], VERSION)
        self.assertTrue(strings["LegalCopyright"].startswith("Copyright (c) "))
        self.assertTrue(strings["FileDescription"])

    def test_orvanel_exe_says_what_windows_it_is_made_for(self):
        """Its manifest: Windows 10 and 11, and each monitor's own display scale, as Qt sets it as it
        starts; run as the player who starts it."""
        pe = pefile.PE(str(self.top / "orvanel.exe"))
        manifests = [entry for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries
                     if entry.id == pefile.RESOURCE_TYPE["RT_MANIFEST"]]
        self.assertEqual(len(manifests), 1)
        (name,) = manifests[0].directory.entries
        self.assertEqual(name.id, 1)  # the manifest Windows reads as the process starts
        data = name.directory.entries[0].data.struct
        root = ElementTree.fromstring(pe.get_data(data.OffsetToData, data.Size))
        self.assertEqual([system.get("Id") for system in root.iter("{urn:schemas-microsoft-com:compatibility.v1}supportedOS")],
                         ["{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"])
        settings = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"
        self.assertEqual([e.text for e in root.iter(f"{{{settings}}}dpiAwareness")], ["PerMonitorV2"])
        levels = [e.get("level") for e in root.iter("{urn:schemas-microsoft-com:asm.v3}requestedExecutionLevel")]
        self.assertEqual(levels, ["asInvoker"])

    def test_text_files_have_windows_line_ends(self):
        for name in ("LICENSE", "README.txt", "THIRD-PARTY-LICENSES.txt"):
            with self.subTest(file=name):
                text = (self.top / name).read_bytes()
                self.assertGreater(text.count(b"\r\n"), 3)
                self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), "a line ends without CR")
                self.assertEqual(text.count(b"\r"), text.count(b"\r\n"), "a CR without LF")


if __name__ == "__main__":
    unittest.main()
