"""What a Windows program imports, read from its file: the DLLs that Windows loads as it starts the
program (its import table) and those that are loaded the first time one of their functions is
called (its delay-load descriptors), each with the functions taken from it, by name.

The GNU linker fills no data directory entry for the delay-load descriptors that dlltool's
delay-load import libraries bring: they are found where they lie, among the program's code, as
Windows' own delay-load helpers read them, 32 bytes each: attributes (1: addresses relative to the
image), the DLL's name, its module handle, its import address table and its name table, and three
fields that are zero here (the bound table, the unload table and the time stamp)."""

import re
import struct

import pefile

# The DLLs that Windows always loads from System32, wherever the program lies and whatever lies beside
# it (the KnownDLLs of every Windows 10 and 11), and ntdll, which every process has loaded before
# anything else.
KNOWN_DLLS = {
    "advapi32.dll", "clbcatq.dll", "combase.dll", "comdlg32.dll", "coml2.dll", "difxapi.dll", "gdi32.dll",
    "gdiplus.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll", "msctf.dll", "msvcrt.dll", "normaliz.dll",
    "nsi.dll", "ole32.dll", "oleaut32.dll", "psapi.dll", "rpcrt4.dll", "sechost.dll", "setupapi.dll",
    "shcore.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "wldap32.dll", "ws2_32.dll", "ntdll.dll",
}


def loaded_from_system32(dll):
    """Whether Windows takes the DLL from System32 alone: a known DLL, or an API set, which names
    no file (the loader resolves it to the DLL that implements it)."""
    dll = dll.lower()
    return dll in KNOWN_DLLS or dll.startswith(("api-ms-win-", "ext-ms-win-"))


def _names(pe, table_rva):
    """The functions of a name table (8-byte entries up to a zero one), by name or as #ordinal."""
    names = []
    while True:
        entry = pe.get_qword_at_rva(table_rva)
        if not entry:
            return names
        if entry & (1 << 63):
            names.append(f"#{entry & 0xFFFF}")
        else:
            names.append(pe.get_string_at_rva((entry & 0x7FFFFFFF) + 2).decode("ascii"))
        table_rva += 8


def static_imports(pe):
    """DLL name (lower case) to the functions the program takes from it as it starts."""
    found = {}
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        found.setdefault(entry.dll.decode("ascii").lower(), []).extend(
            imp.name.decode("ascii") if imp.name else f"#{imp.ordinal}" for imp in entry.imports)
    return found


def delay_imports(pe):
    """DLL name (lower case) to the functions the program loads it for on first call."""
    found = {}
    size = pe.OPTIONAL_HEADER.SizeOfImage
    dll_name = re.compile(rb"[A-Za-z0-9_.-]+\.dll\0", re.IGNORECASE)
    for section in pe.sections:
        data = section.get_data()
        start = data.find(b"\x01\0\0\0")
        while start >= 0:
            record = data[start:start + 32]
            if start % 4 == 0 and len(record) == 32:
                attributes, name, module, iat, table, bound, unload, stamp = struct.unpack("<8I", record)
                if (bound, unload, stamp) == (0, 0, 0) and all(0 < rva < size for rva in (name, module, iat, table)):
                    text = pe.get_data(name, 64)
                    match = dll_name.match(text)
                    if match:
                        dll = match.group()[:-1].decode("ascii").lower()
                        found.setdefault(dll, []).extend(_names(pe, table))
            start = data.find(b"\x01\0\0\0", start + 1)
    return found


def imports(path):
    """The program's static and delay-loaded imports: two dicts of DLL name to function names."""
    pe = pefile.PE(str(path), fast_load=True)
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
    return static_imports(pe), delay_imports(pe)
