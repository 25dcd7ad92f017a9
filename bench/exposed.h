// Ends the event loop once a window is on screen: the first expose event has been handled, so
// its first frame is painted, and the loop returns at its next turn.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

class QuitOnceExposed : public QObject {
public:
    explicit QuitOnceExposed(QWidget *window)
    {
        QWindow *handle = window->windowHandle();
        if (handle->isExposed())
            QTimer::singleShot(0, QCoreApplication::quit);
        else
            handle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }
};
