// Prints what Windows reports of the desktop to a program aware of the display scale: the work
// area, then every shown top-level window with its frame, its own area and its caption, a line each:
//   work area LEFT TOP RIGHT BOTTOM
//   window HANDLE frame LEFT TOP RIGHT BOTTOM client LEFT TOP RIGHT BOTTOM title CAPTION
// The Windows tests read the program's windows through it, as Windows itself places them.
#include <windows.h>

#include <cstdio>

namespace {

BOOL CALLBACK print_window(HWND window, LPARAM)
{
    if (!IsWindowVisible(window))
        return TRUE;
    RECT frame;
    RECT client;
    POINT origin { 0, 0 };
    char title[256] = "";
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    ClientToScreen(window, &origin);
    GetWindowTextA(window, title, sizeof title);
    std::printf("window %llu frame %ld %ld %ld %ld client %ld %ld %ld %ld title %s\n",
        static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)), frame.left, frame.top, frame.right,
        frame.bottom, origin.x, origin.y, origin.x + client.right, origin.y + client.bottom, title);
    return TRUE;
}

} // namespace

int main()
{
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    RECT area;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    std::printf("work area %ld %ld %ld %ld\n", area.left, area.top, area.right, area.bottom);
    EnumWindows(print_window, 0);
    return 0;
}
