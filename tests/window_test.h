// The set-up and tear-down every window test needs, written once: a test class inherits it and
// declares only its tests. The four windows are made anew as main makes them, for each test or
// once for the whole class, and the main window shown; the addresses the program opens go to a
// recording shell, not the desktop's browser; where the toolkit's bridge to the accessibility bus
// is asked for, it is up before the first test.
#pragma once

#include "gui_helpers.h"
#include "shell.h"

#include <QAccessible>
#include <QObject>
#include <QTest>

#include <memory>

class WindowTest : public QObject {
    Q_OBJECT

protected:
    enum class Made { EachTest, Once };

    explicit WindowTest(Made made = Made::EachTest, Shown shown = Shown::OnScreen)
        : made(made)
        , shown(shown)
    {
    }

    std::unique_ptr<TWindowSet> windows;
    RecordingShell shell;

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
            QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), patience);
        set_shell(&shell);
        if (made == Made::Once)
            QVERIFY(show_main_window(windows, shown));
    }

    void init()
    {
        shell.opened.clear();
        if (made == Made::EachTest)
            QVERIFY(show_main_window(windows, shown));
    }

    void cleanup()
    {
        if (made == Made::EachTest)
            windows.reset();
    }

    void cleanupTestCase()
    {
        windows.reset();
        set_shell(nullptr);
    }

private:
    const Made made;
    const Shown shown;
};
