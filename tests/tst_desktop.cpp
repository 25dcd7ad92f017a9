// The program as the desktop sees it, started the way main starts it: the desktop entry its
// windows belong to, and the icon built into it on every window, message boxes included.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "application.h"
#include "gui_helpers.h"

#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

class TestDesktop : public QObject {
    Q_OBJECT

private slots:
    void windows_belong_to_the_desktop_entry();
    void every_window_has_the_icon();
};

void TestDesktop::windows_belong_to_the_desktop_entry()
{
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(APP_ID));
}

void TestDesktop::every_window_has_the_icon()
{
    TWindowSet windows;
    for (QWidget *window : { static_cast<QWidget *>(Form1), static_cast<QWidget *>(Form2),
             static_cast<QWidget *>(Form3), static_cast<QWidget *>(Form4) }) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window, patience));
        // What the window system is given for the window, not only what the widget would draw.
        const QIcon icon = window->windowHandle()->icon();
        QVERIFY2(!icon.pixmap(48).isNull(), window->metaObject()->className());
    }

    QIcon box_icon;
    ModalAnswerer answerer([&](QMessageBox *box) { box_icon = box->windowHandle()->icon(); });
    message_box(Form1, QStringLiteral("A message"));
    QVERIFY(!box_icon.pixmap(48).isNull());
}

// As main has it: the program's own application object, which sets what the desktop sees.
int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TestDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop.moc"
