// Helpers for the window tests: finding controls by name, answering modal boxes, and a shell
// that records the addresses it is asked to open.
#pragma once

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "application.h"
#include "shell.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <array>

template <typename T = QWidget> T *control(QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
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
// each one said.
class ModalAnswerer : public QObject {
public:
    struct Box {
        QString title;
        QString text;
        QPoint centre;
    };

    ModalAnswerer()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            boxes.push_back({ box->windowTitle(), box->text(), box->frameGeometry().center() });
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
