/*
 * Makes a label act as a link by filtering its events: the filter calls the window's two handlers,
 * which call back hover() and open(), and leave() later undoes what hover() set.
 */
#include "web_link.h"

#include "shell.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

const QColor blue(0, 0, 255);
const QColor black(0, 0, 0);

void set_colour(QLabel *label, QColor colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

TWebLink::TWebLink(QLabel *label, std::function<void()> moved, std::function<void()> released)
    : QObject(label)
    , label(label)
    , moved(std::move(moved))
    , released(std::move(released))
{
    set_colour(label, black);
    label->setAutoFillBackground(true);
    // Without tracking, moves would arrive only while a button is held.
    label->setMouseTracking(true);
    label->installEventFilter(this);
}

void TWebLink::hover()
{
    set_colour(label, blue);
    label->window()->setCursor(Qt::PointingHandCursor);
}

void TWebLink::leave()
{
    set_colour(label, black);
    label->window()->unsetCursor();
}

void TWebLink::open()
{
    shell().open(web_address());
}

bool TWebLink::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        moved();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto *release = static_cast<QMouseEvent *>(event);
        // The label holds the mouse from press to release, so a release can come from outside it:
        // in a label 100 wide, x = 100 is already out.
        if (release->button() == Qt::LeftButton && label->rect().contains(release->position().toPoint()))
            released();
    }
    return QObject::eventFilter(watched, event);
}
