#include "window_frame.h"

#include <QGuiApplication>
#include <QWindow>
#include <qt_windows.h>

#include <cmath>

// The window rectangle around the client area, as Windows reports both. The toolkit's own margins
// leave out the resize borders that Windows 10 and later keep invisible beside and below a window;
// where the desktop draws them, as Wine's does, they show, and either way the whole rectangle is
// what must stay inside the work area. (On the toolkit's other platforms, such as the offscreen
// one of the tests, a window has no window rectangle of Windows'.)
QMargins system_frame_margins(const QWindow *window)
{
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return window->frameMargins();
    if (!window->handle())
        return {};
    const auto hwnd = reinterpret_cast<HWND>(window->winId());
    RECT outer;
    RECT client;
    POINT origin { 0, 0 };
    if (!GetWindowRect(hwnd, &outer) || !GetClientRect(hwnd, &client) || !ClientToScreen(hwnd, &origin))
        return {};
    // Whole units, rounded up: the window is kept inside by every pixel of its frame.
    const qreal scale = window->devicePixelRatio();
    const auto units = [scale](LONG pixels) { return static_cast<int>(std::ceil(pixels / scale)); };
    return QMargins(units(origin.x - outer.left), units(origin.y - outer.top),
        units(outer.right - (origin.x + client.right)), units(outer.bottom - (origin.y + client.bottom)));
}
