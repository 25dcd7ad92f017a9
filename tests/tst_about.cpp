// The About window: shown from "About", closed by "Close", and its link, whose colour and the
// window's pointer follow the mouse the way the main window's link does, in a state of its own.
#include "Unit1.h"
#include "Unit4.h"
#include "application.h"
#include "gui_helpers.h"
#include "shell.h"
#include "window_test.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

QLabel *link(TForm *window)
{
    return control<QLabel>(window, QStringLiteral("Label76"));
}

QColor link_colour(TForm *window)
{
    return text_colour(link(window));
}

Qt::CursorShape pointer(TForm *window)
{
    return window->surface()->cursor().shape();
}

// A spot of the window's surface that no control covers.
QPoint bare_spot(TForm *window)
{
    const QPoint spot(6, window->surface()->height() - 6);
    if (window->surface()->childAt(spot))
        qFatal("the spot is covered");
    return spot;
}

// The pointer moves, with no button held, to a point of a control or of the bare surface
// ("surface"). The move enters through the window as the platform delivers it, so the window
// itself finds the widget under the point.
void move_pointer(TForm *window, const QString &target)
{
    QWidget *widget = target == QLatin1String("surface") ? window->surface() : control(window, target);
    const QPoint point = widget == window->surface() ? bare_spot(window) : widget->rect().center();
    QTest::mouseMove(window->windowHandle(), widget->mapTo(window, point));
}

} // namespace

// One window set for the whole class: the link's states carry from one test to the next, as they
// do for a player.
class TestAbout : public WindowTest {
    Q_OBJECT

public:
    TestAbout()
        : WindowTest(Made::Once)
    {
    }

private slots:
    void about_shows_the_window_with_a_black_link();
    void credit_line_shows_the_version_and_fits();
    void hover_data();
    void hover();
    void link_click_data();
    void link_click();
    void the_two_links_keep_their_own_states();
    void bare_window_beyond_the_controls_data();
    void bare_window_beyond_the_controls();
    void about_again_and_close_keep_the_link_state();
};

void TestAbout::about_shows_the_window_with_a_black_link()
{
    QVERIFY(Form4->isHidden());
    click(Form1, "Button7");
    QVERIFY(QTest::qWaitForWindowExposed(Form4, patience));
    QCOMPARE(link(Form4)->text(), web_address());
    QCOMPARE(link_colour(Form4), black);
    QCOMPARE(pointer(Form4), Qt::ArrowCursor);

    // The line reads "Distributed through", the address and its full stop, none over another.
    const QRect through = control(Form4, QStringLiteral("Label3"))->geometry();
    const QRect address = link(Form4)->geometry();
    const QRect stop = control(Form4, QStringLiteral("Label6"))->geometry();
    QVERIFY(through.right() < address.left());
    QVERIFY(address.right() < stop.left());
    QVERIFY(stop.left() - address.right() <= 3);
    QVERIFY(address.width() >= link(Form4)->sizeHint().width());
    QVERIFY(Form4->surface()->width() <= Form4->scroll_area()->viewport()->width());
}

void TestAbout::credit_line_shows_the_version_and_fits()
{
    const QLabel *credit = control<QLabel>(Form4, QStringLiteral("Label2"));
    QCOMPARE(credit->text(), QStringLiteral("Version " PROJECT_VERSION ", by its developers"));

    // Whole, inside the designed window (257 wide, with a frame of 4 on either side) and clear of
    // every other control.
    QVERIFY(credit->width() >= credit->sizeHint().width());
    QVERIFY(credit->geometry().right() < 257 - 4 - 4);
    for (const QWidget *other : Form4->surface()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != credit)
            QVERIFY2(!credit->geometry().intersects(other->geometry()), qPrintable(other->objectName()));
    }
}

// Paths of the pointer, each starting over the bare window, and where they leave the link.
void TestAbout::hover_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<bool>("blue_hand");
    const QString surface = QStringLiteral("surface");
    const QString link = QStringLiteral("Label76");
    QTest::newRow("onto the link") << QStringList { link } << true;
    QTest::newRow("link, then bare window") << QStringList { link, surface } << false;
    QTest::newRow("link, then full stop") << QStringList { link, QStringLiteral("Label6") } << true;
    QTest::newRow("link, then Distributed through") << QStringList { link, QStringLiteral("Label3") } << true;
    QTest::newRow("link, then Close") << QStringList { link, QStringLiteral("Button1") } << true;
    QTest::newRow("link, label, bare window") << QStringList { link, QStringLiteral("Label4"), surface } << false;
    QTest::newRow("bare window, link, bare, link") << QStringList { surface, link, surface, link } << true;
    QTest::newRow("labels only") << QStringList { QStringLiteral("Label1"), QStringLiteral("Label3") } << false;
}

void TestAbout::hover()
{
    QFETCH(QStringList, path);
    QFETCH(bool, blue_hand);
    Form4->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form4, patience));
    move_pointer(Form4, QStringLiteral("surface"));
    QCOMPARE(link_colour(Form4), black);

    for (const QString &target : path)
        move_pointer(Form4, target);
    QCOMPARE(link_colour(Form4), blue_hand ? blue : black);
    QCOMPARE(pointer(Form4), blue_hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The hand is the window's: the labels, which have no pointer of their own, show it too.
    QCOMPARE(control(Form4, QStringLiteral("Label3"))->cursor().shape(), pointer(Form4));
}

void TestAbout::link_click_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("released_on_link");
    QTest::addColumn<int>("opened");
    QTest::newRow("left click") << Qt::LeftButton << true << 1;
    QTest::newRow("right click") << Qt::RightButton << true << 0;
    QTest::newRow("left, released off the link") << Qt::LeftButton << false << 0;
}

void TestAbout::link_click()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, released_on_link);
    QFETCH(int, opened);
    Form4->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form4, patience));
    shell.opened.clear();
    const QPoint place = Form4->pos();

    QLabel *label = link(Form4);
    QTest::mousePress(label, button, {}, label->rect().center());
    QTest::mouseRelease(label, button, {}, released_on_link ? label->rect().center() : QPoint(-10, -10));

    QCOMPARE(shell.opened, QStringList(opened, web_address()));
    QVERIFY(Form4->isVisible());
    QCOMPARE(Form4->pos(), place);
}

void TestAbout::the_two_links_keep_their_own_states()
{
    Form4->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form4, patience));
    move_pointer(Form1, QStringLiteral("surface"));
    move_pointer(Form4, QStringLiteral("surface"));

    move_pointer(Form4, QStringLiteral("Label76"));
    QCOMPARE(link_colour(Form4), blue);
    QCOMPARE(link_colour(Form1), black);
    QCOMPARE(pointer(Form1), Qt::ArrowCursor);

    // Leaving the About window straight from its link leaves it blue.
    move_pointer(Form1, QStringLiteral("Label76"));
    QCOMPARE(link_colour(Form1), blue);
    QCOMPARE(link_colour(Form4), blue);

    move_pointer(Form1, QStringLiteral("surface"));
    QCOMPARE(link_colour(Form1), black);
    QCOMPARE(pointer(Form1), Qt::ArrowCursor);
    QCOMPARE(link_colour(Form4), blue);
    QCOMPARE(pointer(Form4), Qt::PointingHandCursor);

    move_pointer(Form4, QStringLiteral("surface"));
    QCOMPARE(link_colour(Form4), black);
}

void TestAbout::bare_window_beyond_the_controls_data()
{
    QTest::addColumn<int>("form");
    QTest::newRow("main window") << 1;
    QTest::newRow("About window") << 4;
}

// An enlarged window shows bare window beyond its controls' surface, as does the strip a window
// manager's frame leaves: a pointer move there resets the link as over the rest of the window.
void TestAbout::bare_window_beyond_the_controls()
{
    QFETCH(int, form);
    TForm *window = form == 1 ? static_cast<TForm *>(Form1) : static_cast<TForm *>(Form4);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window, patience));
    const QSize designed = window->size();
    const auto restore = qScopeGuard([&] { window->resize(designed); });
    window->resize(window->surface()->size() + QSize(60, 60));
    QWidget *viewport = window->scroll_area()->viewport();
    QTRY_VERIFY_WITH_TIMEOUT(viewport->width() > window->surface()->width() + 30, patience);
    const QPoint beyond(window->surface()->width() + 20, 10);
    QCOMPARE(viewport->childAt(beyond), nullptr);

    move_pointer(window, QStringLiteral("Label76"));
    QCOMPARE(link_colour(window), blue);
    QCOMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(window->windowHandle(), viewport->mapTo(window, beyond));
    QCOMPARE(link_colour(window), black);
    QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(pointer(window), Qt::ArrowCursor);
}

void TestAbout::about_again_and_close_keep_the_link_state()
{
    Form4->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form4, patience));
    move_pointer(Form4, QStringLiteral("Label76"));
    const QPoint place = Form4->pos();

    click(Form1, "Button7");
    QVERIFY(Form4->isVisible());
    QCOMPARE(Form4->pos(), place);
    QCOMPARE(link_colour(Form4), blue);

    click(Form4, "Button1");
    QVERIFY(Form4->isHidden());
    click(Form1, "Button7");
    QVERIFY(QTest::qWaitForWindowExposed(Form4, patience));
    QCOMPARE(link_colour(Form4), blue);
    QCOMPARE(pointer(Form4), Qt::PointingHandCursor);

    QVERIFY(Form4->close());
    QVERIFY(Form4->isHidden());
    QVERIFY(Form1->isVisible());
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
