// Under a window manager, which puts its frame and title bar around a window only once the window
// is on the screen: a window opened after the main window was framed opens for the frame the
// desktop gave the main window, so that it stands at its designed place from the start and is
// not moved again once framed.
#include "Unit1.h"
#include "Unit4.h"
#include "form.h"
#include "gui_helpers.h"

#include <QTest>
#include <QWindow>

#include <memory>

class TestFraming : public QObject {
    Q_OBJECT

private slots:
    void a_later_window_opens_for_the_desktops_frame();
};

void TestFraming::a_later_window_opens_for_the_desktops_frame()
{
    std::unique_ptr<TWindowSet> windows;
    QVERIFY(show_main_window(windows));
    QTRY_VERIFY_WITH_TIMEOUT(!frame_margins(Form1).isNull(), patience);
    const QMargins frame = frame_margins(Form1);
    // About's designed place, frame and title bar included.
    const QPoint about_place(522, 247);
    const int about_height = 299;

    Form4->show();
    // Placed as it is shown, before the window manager has framed it.
    QCOMPARE(Form4->geometry().topLeft(), about_place + QPoint(frame.left(), frame.top()));
    QCOMPARE(Form4->geometry().height(), about_height - frame.top() - frame.bottom());

    QVERIFY(QTest::qWaitForWindowExposed(Form4, patience));
    // While the window manager frames it, the frame can read otherwise for a moment.
    QTRY_COMPARE_WITH_TIMEOUT(frame_margins(Form4), frame, patience);
    // The frame as the window system has it. The widget's own frame geometry counts the frame it
    // last heard of as its window moved or was resized: a window framed where it already stood,
    // after the toolkit had seen it move there, keeps counting no frame at all (Qt 6.8 under
    // load), so that would read the window's own area as its frame.
    const auto about_frame = [] { return Form4->windowHandle()->frameGeometry(); };
    QTRY_COMPARE_WITH_TIMEOUT(about_frame().topLeft(), about_place, patience);
    QCOMPARE(about_frame().height(), about_height);
}

QTEST_MAIN(TestFraming)
#include "tst_framing.moc"
