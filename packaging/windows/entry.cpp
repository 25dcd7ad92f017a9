// The program's entry on Windows, before the C run time's own.
#include <windows.h>

extern "C" int WinMainCRTStartup();
// The import address table, between the linker's marks.
extern "C" char __IAT_start__[], __IAT_end__[];

// Windows looks for a DLL in the program's own folder first, and a program that is started from
// Downloads, a shared folder or a stick lies in a folder that others write to. orvanel.exe imports
// only the DLLs that Windows always takes from System32 (its known DLLs) and delay-loads every
// other one, so that none is loaded before this line, the first the program runs, has made System32
// the only folder they, and any DLL that Qt or Windows loads by name later, are looked for in.
extern "C" int orvanel_entry()
{
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // MinGW-w64's delay-load helper writes each delay-loaded function's address into the import
    // address table the first time it is called. Newer linkers (binutils 2.44, Debian 13's) map
    // that table read-only, as Windows' loader fills the rest of it before the program runs.
    DWORD before;
    VirtualProtect(__IAT_start__, __IAT_end__ - __IAT_start__, PAGE_READWRITE, &before);
    return WinMainCRTStartup();
}
