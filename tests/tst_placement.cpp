// Every window inside the work area of its screen: the rule as a table, then the real windows on
// a small screen beside a large one, where the main window and the key chooser do not fit at
// their designed places.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "application.h"
#include "form.h"
#include "gui_helpers.h"

#include <QDebug>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

// Outer rectangle, frame included: x, y, width, height. With design_frame taken off, 875 x 606 is
// left for the contents, and that is the size the rows with other frames build on.
const QRect main_design(264, 82, 883, 640);
const QMargins design_frame(4, 30, 4, 4);

// Looks a screen up by its name. qFatal ends the program, so the function never returns without a
// screen and callers need not test for null.
QScreen *screen_named(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    qFatal("no screen %s", qPrintable(name));
}

QRect laptop()
{
    return screen_named(QStringLiteral("laptop"))->availableGeometry();
}

QRect monitor()
{
    return screen_named(QStringLiteral("monitor"))->availableGeometry();
}

// Shows the window and waits until it is exposed, so that callers read the geometry of a window
// really on screen. A timeout aborts the whole run instead of failing one test. The tests share
// these windows, so one may come back in the place an earlier test gave it.
TForm *shown(int number)
{
    auto *window = static_cast<TForm *>(form(number));
    window->show();
    if (!QTest::qWaitForWindowExposed(window, patience))
        qFatal("window %d not shown", number);
    return window;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds each test the rows of
// its _data slot. The order matters: the opening places are checked before any test moves a
// window, and the tests that move one put it back for those that follow.
class TestPlacement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void shown_frame_data();
    void shown_frame();
    void centred_frame_data();
    void centred_frame();
    void windows_open_inside_their_screen_data();
    void windows_open_inside_their_screen();
    void the_main_window_scrolls_to_every_control();
    void a_moved_window_keeps_its_place_while_on_a_screen_data();
    void a_moved_window_keeps_its_place_while_on_a_screen();
    void maximise_and_restore();
    void a_window_moved_to_a_smaller_screen_is_fitted();
    void message_boxes_are_centred_in_the_work_area();

private:
    // Created once and shared by all the tests. It goes with the test object, which QTEST_MAIN
    // destroys before the application object, as widgets require.
    std::unique_ptr<TWindowSet> windows;
};

// Every expected place on the laptop relies on that screen being the primary one. If the
// comparison fails here, Qt Test skips all the test functions, so none of them runs without
// windows.
void TestPlacement::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->name(), QStringLiteral("laptop"));
    windows = std::make_unique<TWindowSet>();
}

void TestPlacement::shown_frame_data()
{
    QTest::addColumn<QRect>("design");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("expected");

    const QRect full_hd(0, 0, 1920, 1040); // a 40 px taskbar at the bottom
    QTest::newRow("fits: as designed") << main_design << design_frame << full_hd << main_design;
    QTest::newRow("fits exactly") << main_design << design_frame << QRect(264, 82, 883, 640) << main_design;
    QTest::newRow("no frame: the outer size as designed") << main_design << QMargins() << full_hd << main_design;
    // The contents keep their 606 px: 606 + 37 = 643, more than the designed 640, so the window
    // grows. The width would be 875 without side borders, and the designed 883 stands.
    QTest::newRow("taller title bar: taller window")
        << main_design << QMargins(0, 37, 0, 0) << full_hd << QRect(264, 82, 883, 643);
    // 606 + 20 + 1 = 627 is less than 640: a thinner frame never makes the window smaller than
    // designed.
    QTest::newRow("thin frame: the designed size") << main_design << QMargins(1, 20, 1, 1) << full_hd << main_design;
    // 1280x720 at 150 %, 48 px taskbar.
    QTest::newRow("too low: moved up") << main_design << design_frame << QRect(0, 0, 1280, 672)
                                       << QRect(264, 32, 883, 640);
    // 264 + 883 = 1147 runs past 1024, so x becomes 1024 - 883 = 141; y stays, as 82 + 640 = 722
    // is within 768.
    QTest::newRow("too far right: moved left")
        << main_design << design_frame << QRect(0, 0, 1024, 768) << QRect(141, 82, 883, 640);
    QTest::newRow("off the top left: moved in")
        << QRect(-50, -20, 300, 200) << design_frame << full_hd << QRect(0, 0, 300, 200);
    // 1920x1080 at 175 %: 1097x617, a 27 px taskbar.
    QTest::newRow("taller than the area: its height, at its top")
        << main_design << design_frame << QRect(0, 0, 1097, 590) << QRect(214, 0, 883, 590);
    QTest::newRow("wider than the area: its width, at its left")
        << main_design << design_frame << QRect(0, 0, 800, 1000) << QRect(0, 82, 800, 640);
    QTest::newRow("both too large") << main_design << design_frame << QRect(0, 0, 800, 560) << QRect(0, 0, 800, 560);
    // The frame is applied before the area: the height grows to 643 first and is then cut to 614.
    // The x of 264 stays, since 1147 is within 1366.
    QTest::newRow("taller title bar, too large")
        << main_design << QMargins(0, 37, 0, 0) << QRect(0, 0, 1366, 614) << QRect(264, 0, 883, 614);
    QTest::newRow("panel on the left") << QRect(20, 82, 300, 200) << design_frame << QRect(64, 0, 1856, 1080)
                                       << QRect(64, 82, 300, 200);
    // The area ends at 32 + 660 = 692, so y is 692 - 640 = 52. Leaving out the area's own top
    // would give 20, under the panel.
    QTest::newRow("panel at the top, too tall")
        << main_design << design_frame << QRect(0, 32, 1366, 660) << QRect(264, 52, 883, 640);
    QTest::newRow("panel at the top, taller than the area")
        << main_design << design_frame << QRect(0, 32, 1366, 600) << QRect(264, 32, 883, 600);
    QTest::newRow("second screen: fits") << QRect(2200, 82, 883, 640) << design_frame << QRect(1920, 0, 1366, 728)
                                         << QRect(2200, 82, 883, 640);
    // The right edge is 1920 + 1366 = 3286, and 3286 - 883 = 2403. The height is cut to 600, which
    // leaves only the top, 0, for y.
    QTest::newRow("second screen: moved left, shortened")
        << QRect(2600, 82, 883, 640) << design_frame << QRect(1920, 0, 1366, 600) << QRect(2403, 0, 883, 600);
    // Negative coordinates are ordinary here: x = -1000 lies between -1280 and 0 and is kept,
    // while y moves up to 800 - 200 = 600.
    QTest::newRow("screen left of the primary")
        << QRect(-1000, 700, 300, 200) << design_frame << QRect(-1280, 0, 1280, 800) << QRect(-1000, 600, 300, 200);
    // A null rectangle means that no area is known; fitting to it would shrink the window to
    // nothing, so the design comes back unchanged.
    QTest::newRow("no work area: as designed") << main_design << design_frame << QRect() << main_design;
}

void TestPlacement::shown_frame()
{
    QFETCH(QRect, design);
    QFETCH(QMargins, frame);
    QFETCH(QRect, area);
    QFETCH(QRect, expected);
    // The :: is needed: inside the class the plain name finds the test slot, which takes no
    // arguments.
    QCOMPARE(::shown_frame(design, frame, area), expected);
}

void TestPlacement::centred_frame_data()
{
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("centred") << QSize(300, 100) << QRect(0, 0, 1280, 1024) << QRect(490, 462, 300, 100);
    // The area's origin is added to half the spare room: 64 + (1216 - 300) / 2 = 522 and 32 + (992
    // - 100) / 2 = 478.
    QTest::newRow("in an area that starts elsewhere")
        << QSize(300, 100) << QRect(64, 32, 1216, 992) << QRect(522, 478, 300, 100);
    QTest::newRow("larger than the area") << QSize(900, 700) << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600);
}

void TestPlacement::centred_frame()
{
    QFETCH(QSize, outer);
    QFETCH(QRect, area);
    QFETCH(QRect, expected);
    QCOMPARE(::centred_frame(outer, area), expected);
}

void TestPlacement::windows_open_inside_their_screen_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QRect>("expected");
    // The laptop's screen is 1024x600: the main window moves left and takes its height, the key
    // chooser moves up; the script window and About fit where they were designed.
    QTest::newRow("main window") << 1 << QRect(141, 0, 883, 600);
    QTest::newRow("script window") << 2 << QRect(192, 107, 485, 256);
    QTest::newRow("key chooser") << 3 << QRect(511, 151, 214, 449);
    // About is 257 wide as designed, and wider where its font runs wider than the designed one.
    QTest::newRow("About") << 4 << QRect(522, 247, 257, 299);
}

void TestPlacement::windows_open_inside_their_screen()
{
    QFETCH(int, number);
    QFETCH(QRect, expected);
    TForm *window = shown(number);
    const bool about = number == 4;
    // Evaluated again on each try below, so it reads the frame afresh every time. Only About's
    // width may exceed the expected one; its corner and height must match exactly.
    const auto placed = [window, expected, about] {
        const QRect frame = window->frameGeometry();
        const bool width = about ? frame.width() >= expected.width() : frame.width() == expected.width();
        return frame.topLeft() == expected.topLeft() && frame.height() == expected.height() && width;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(placed(), qPrintable(QDebug::toString(window->frameGeometry())), patience);
    // However wide About is, its line fits without a scroll bar.
    if (about)
        QVERIFY(window->surface()->width() <= window->scroll_area()->viewport()->width());
    QVERIFY(laptop().contains(window->frameGeometry()));
    QCOMPARE(window->screen()->name(), QStringLiteral("laptop"));
    // The main window stays open, while the others are hidden so that a later shown() has to place
    // them again.
    if (number != 1)
        window->hide();
}

// The controls' surface keeps its size; the window shows a scroll bar that reaches the buttons'
// row at its foot.
void TestPlacement::the_main_window_scrolls_to_every_control()
{
    TForm *window = shown(1);
    QScrollBar *bar = window->scroll_area()->verticalScrollBar();
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), patience);
    QVERIFY(window->surface()->height() > window->scroll_area()->viewport()->height());
    // mapTo needs the viewport to be an ancestor of the button. The mapped rectangle depends on
    // the scroll position, so it is taken after the bar has gone to its end.
    QWidget *exit = control(window, QStringLiteral("Button6"));
    bar->setValue(bar->maximum());
    const QRect on_screen(exit->mapTo(window->scroll_area()->viewport(), QPoint()), exit->size());
    QVERIFY(window->scroll_area()->viewport()->rect().contains(on_screen));
    bar->setValue(0);
}

void TestPlacement::a_moved_window_keeps_its_place_while_on_a_screen_data()
{
    QTest::addColumn<QPoint>("moved_to");
    QTest::addColumn<QPoint>("shown_at");
    QTest::newRow("on the monitor") << QPoint(1500, 300) << QPoint(1500, 300);
    QTest::newRow("elsewhere on the laptop") << QPoint(10, 20) << QPoint(10, 20);
    // 500 + 299 = 799 is below the laptop's foot at 600, so the window moves up to 301 and keeps
    // its x.
    QTest::newRow("partly under the laptop's foot") << QPoint(600, 500) << QPoint(600, 600 - 299);
    // At 257 px wide, 124 px lie on the laptop and 133 on the monitor. It goes to the monitor,
    // whose left edge is at 1024.
    QTest::newRow("across both screens") << QPoint(900, 100) << QPoint(1024, 100);
    QTest::newRow("off every screen: as designed") << QPoint(5000, 5000) << QPoint(522, 247);
}

void TestPlacement::a_moved_window_keeps_its_place_while_on_a_screen()
{
    QFETCH(QPoint, moved_to);
    QFETCH(QPoint, shown_at);
    TForm *about = shown(4);
    about->move(moved_to);
    // The move has to be in effect before the window is hidden, since it is the next show that
    // decides whether to keep that place.
    QTRY_COMPARE_WITH_TIMEOUT(about->frameGeometry().topLeft(), moved_to, patience);
    about->hide();
    shown(4);
    QTRY_COMPARE_WITH_TIMEOUT(about->frameGeometry().topLeft(), shown_at, patience);
    about->hide();
    // Back to the designed place, so that each row starts from the same one.
    about->move(522, 247);
}

// Even maximised, the laptop's 600 px are too few for the controls, so the scroll bar must remain.
// Restoring has to bring back the fitted frame, not the designed 640 px height.
void TestPlacement::maximise_and_restore()
{
    TForm *window = shown(1);
    const QRect fitted = window->frameGeometry();
    window->showMaximized();
    QTRY_COMPARE_WITH_TIMEOUT(window->frameGeometry(), laptop(), patience);
    QTRY_VERIFY_WITH_TIMEOUT(window->scroll_area()->verticalScrollBar()->isVisible(), patience);
    window->showNormal();
    QTRY_COMPARE_WITH_TIMEOUT(window->frameGeometry(), fitted, patience);
}

// Dragged onto the monitor and made larger there, then dragged back: the laptop's screen is too
// small for it, and it is fitted again once it gets there.
void TestPlacement::a_window_moved_to_a_smaller_screen_is_fitted()
{
    TForm *window = shown(1);
    const QRect fitted = window->frameGeometry();
    // setGeometry takes the rectangle without the frame, so 2 px a side come off to make the outer
    // size 1300 x 900. The size check below fails if the frame is of another thickness.
    window->setGeometry(QRect(1200, 100, 1300, 900) - QMargins(2, 2, 2, 2));
    QTRY_COMPARE_WITH_TIMEOUT(window->screen()->name(), QStringLiteral("monitor"), patience);
    QCOMPARE(window->frameGeometry().size(), QSize(1300, 900));
    window->move(100, 50);
    QTRY_COMPARE_WITH_TIMEOUT(window->screen()->name(), QStringLiteral("laptop"), patience);
    QTRY_VERIFY2_WITH_TIMEOUT(
        laptop().contains(window->frameGeometry()), qPrintable(QString::number(window->height())), patience);
    // 1300 x 900 exceeds 1024 x 600 both ways, so the window takes the whole work area and loses
    // the 100, 50 it was moved to.
    QCOMPARE(window->frameGeometry(), QRect(0, 0, 1024, 600));
    window->setGeometry(fitted - QMargins(2, 2, 2, 2));
    // Confirms the premise: the larger frame fitted the monitor entirely, so nothing there had
    // reason to cut it.
    QVERIFY(monitor().contains(QRect(1200, 100, 1300, 900)));
}

void TestPlacement::message_boxes_are_centred_in_the_work_area()
{
    // Must exist before the call, because its record of the boxes is read as soon as message_box
    // returns.
    ModalAnswerer answerer;
    message_box(Form1, QStringLiteral("A message"));
    // Also guards front() below: QCOMPARE leaves the test on failure, so an empty list is never
    // read.
    QCOMPARE(answerer.boxes.size(), 1u);
    // One pixel of slack, because centres are whole numbers and halving an odd size rounds.
    QVERIFY(qAbs(answerer.boxes.front().centre.x() - laptop().center().x()) <= 1);
    QVERIFY(qAbs(answerer.boxes.front().centre.y() - laptop().center().y()) <= 1);
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
