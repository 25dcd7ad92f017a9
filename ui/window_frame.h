// The frame and title bar that the desktop puts around a window, as the window system reports
// them, in the toolkit's units; none before the window system has made the window.
#pragma once

#include <QMargins>

class QWindow;

QMargins system_frame_margins(const QWindow *window);
