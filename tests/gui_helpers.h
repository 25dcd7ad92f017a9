// Helpers for the window tests and the benchmarks: the program's windows made and shown, finding
// and clicking controls by name, the colours of the design, answering modal boxes, and a shell that
// records the addresses it is asked to open.
#pragma once

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "application.h"
#include "shell.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

// How long a window test waits at the most, in milliseconds, for a window to be shown or anything
// else to come about: what the sanitizer build needs on a busy machine.
inline constexpr int patience = 60000;

// The colours the windows are designed with.
inline const QColor blue(0, 0, 255);
inline const QColor red(255, 0, 0);
inline const QColor grey(128, 128, 128);
inline const QColor black(0, 0, 0);

// The four windows made anew, as main makes them, and the main window shown; true once it is on
// the screen, or with keyboard set, once it also has the keyboard.
enum class Shown { OnScreen, WithKeyboard };
[[nodiscard]] inline bool show_main_window(std::unique_ptr<TWindowSet> &windows, Shown shown = Shown::OnScreen)
{
    windows = std::make_unique<TWindowSet>();
    Form1->show();
    if (shown == Shown::OnScreen)
        return QTest::qWaitForWindowExposed(Form1, patience);
    Form1->activateWindow();
    return QTest::qWaitForWindowActive(Form1, patience);
}

template <typename T = QWidget> T *control(QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// A left click on a button of the window, by its name.
inline void click(QWidget *window, const QString &button)
{
    QTest::mouseClick(control<QAbstractButton>(window, button), Qt::LeftButton);
}

// Form1 to Form4 by their number.
inline QWidget *form(int number)
{
    const std::array<QWidget *, 4> forms { Form1, Form2, Form3, Form4 };
    return forms.at(static_cast<std::size_t>(number - 1));
}

inline QColor text_colour(const QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText);
}

// Answers every modal box that comes up while it lives, with its OK button, and keeps what
// each one said; seen, where given, looks at each box before it is answered.
class ModalAnswerer : public QObject {
public:
    struct Box {
        QString title;
        QString text;
        QPoint centre;
    };

    explicit ModalAnswerer(std::function<void(QMessageBox *)> seen = nullptr)
    {
        connect(&timer, &QTimer::timeout, this, [this, seen] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            boxes.push_back({ box->windowTitle(), box->text(), box->frameGeometry().center() });
            if (seen)
                seen(box);
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        timer.start(5);
    }

    QStringList texts() const
    {
        QStringList result;
        for (const Box &box : boxes)
            result << box.text;
        return result;
    }

    std::vector<Box> boxes;

private:
    QTimer timer;
};

class RecordingShell : public TShell {
public:
    void open(const QString &address) override { opened << address; }
    QStringList opened;
};
