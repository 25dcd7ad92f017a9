#include "window_frame.h"

#include <QWindow>

// On X11, the frame extents the window manager announces for the window.
QMargins system_frame_margins(const QWindow *window)
{
    return window->frameMargins();
}
