// The program's entry on Windows, before the C run time's own.
#include <windows.h>

extern "C" int WinMainCRTStartup();

// Windows looks for a DLL in the program's own folder first, and a program that is started from
// Downloads, a shared folder or a stick lies in a folder that others write to. orvanel.exe imports
// only the DLLs that Windows always takes from System32 (its known DLLs) and delay-loads every
// other one, so that none is loaded before this line, the first the program runs, has made System32
// the only folder they, and any DLL that Qt or Windows loads by name later, are looked for in.
extern "C" int orvanel_entry()
{
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    return WinMainCRTStartup();
}
