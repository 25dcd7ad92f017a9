// The main editor window driven as a player does: key presses on the sliders and rank lists,
// clicks on the buttons, double-clicks and pointer moves on the labels.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "announcer.h"
#include "gui_helpers.h"
#include "plans.h"
#include "script/binds.h"
#include "script/forces.h"
#include "window_test.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <memory>

namespace {

// Sliders 1 to 13 are the Light side's power slots and 14 to 26 the Dark side's, so Dark slot 3 is
// TrackBar16.
QSlider *trackbar(int number)
{
    return control<QSlider>(Form1, QStringLiteral("TrackBar%1").arg(number));
}

QLabel *label(int number)
{
    return control<QLabel>(Form1, QStringLiteral("Label%1").arg(number));
}

void show_side(TSide side)
{
    click(Form1, side == TSide::Light ? QStringLiteral("Button2") : QStringLiteral("Button3"));
}

// Arrow keys on a slider, as the player would press them; a disabled slider takes none.
void move_slider(QSlider *slider, int level)
{
    // Three presses cover the range 0 to 3. The limit is needed because some levels are never
    // reached: a locked slider stays where it is, and Jump sent to 0 goes back to 1.
    for (int presses = 0; presses < 4 && slider->value() != level; ++presses)
        QTest::keyClick(slider, slider->value() < level ? Qt::Key_Right : Qt::Key_Left);
}

// The index must be a row of the list, 0 to 6; there is no limit on the presses, so any other
// value would keep the loop running.
void choose_rank(QComboBox *ranks, int index)
{
    while (ranks->currentIndex() != index)
        QTest::keyClick(ranks, ranks->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

// A plan's line of moves through the window's controls; each side's controls are reached by
// switching to it first.
void plan(const QString &ops)
{
    // For example, "Dr5 D4=3" shows the Dark side, steps ComboBox2 to index 5 and then moves
    // TrackBar17 to 3. Moves are made in the order written, which matters for the saber rows:
    // slots 12 and 13 take keys only once slot 11 is above 0.
    for (const Move &move : moves(ops)) {
        if (move.kind == Move::Kind::Reset) {
            click(Form1, "Button4");
            continue;
        }
        show_side(move.side);
        if (move.kind == Move::Kind::Rank)
            choose_rank(control<QComboBox>(Form1, move.side == TSide::Light ? "ComboBox1" : "ComboBox2"), move.number);
        else
            move_slider(trackbar(move.side == TSide::Light ? move.number : move.number + 13), move.level);
    }
}

// The side's sliders whose descriptions, what a screen reader presents with the slider the player
// is on, do not end in the side's points left as its label shows them.
QStringList not_telling_points_left(TSide side)
{
    // The expected ending is the label's own text after a full stop and a blank, such as ". Points
    // left: 92". Sliders that fail are returned with their descriptions, so an empty list means
    // success and a full one explains itself.
    const QString shown = label(side == TSide::Light ? 66 : 73)->text();
    QStringList stale;
    for (TPowerSlot slot = 1; slot <= slot_count; ++slot) {
        QSlider *slider = trackbar(side == TSide::Light ? slot : slot + 13);
        const QString description = QAccessible::queryAccessibleInterface(slider)->text(QAccessible::Description);
        if (!description.endsWith(QStringLiteral(". ") + shown))
            stale << slider->objectName() + u' ' + description;
    }
    return stale;
}

// Reads one painted pixel near the surface's top edge, so the check covers what is drawn and not a
// stored state.
QColor indicator_colour()
{
    return Form1->surface()->grab().toImage().pixelColor(100, 5);
}

// Everything of the window a side switch must leave alone.
QStringList snapshot()
{
    // Takes in values, locks, texts, text colours, rank choices and the check box. Visibility and
    // the side indicator are left out, because a side switch is meant to change those.
    QStringList state;
    for (int number = 1; number <= 26; ++number) {
        const QSlider *s = trackbar(number);
        state << QStringLiteral("%1 %2 %3").arg(s->objectName()).arg(s->value()).arg(s->isEnabled());
    }
    for (QLabel *l : Form1->findChildren<QLabel *>())
        state << l->objectName() + u' ' + l->text() + u' ' + text_colour(l).name();
    for (const char *name : { "ComboBox1", "ComboBox2" })
        state << QString::number(control<QComboBox>(Form1, name)->currentIndex());
    state << QString::number(control<QCheckBox>(Form1, "CheckBox1")->isChecked());
    return state;
}

// The script that create_binds_plans_both_builds() must produce. "6-1" is rank index 5 counted
// from 1 and the Light side, "4-2" rank index 3 and the Dark side. The last three digits are the
// saber slots: L11=2 L12=3 L13=1 gives 231, and D11=1 D12=2 D13=0 gives 120. The drawfps commands
// are there because visualization is ticked.
const std::string example_script
    = "set fstn \"set forcepowers 6-1-232213000130001231; echo \"Light Side\";echo \"Light Side\";echo \"Light "
      "Side\";bind A vstr rstn;forcechanged;set cg_drawfps 1\"\r\n"
      "set rstn \"set forcepowers 4-2-021130313000220120; echo \"Dark Side\";echo \"Dark Side\";echo \"Dark "
      "Side\";bind A vstr fstn;forcechanged;set cg_drawfps 0\"\r\n"
      "bind A vstr fstn";

} // namespace

// The tests and their data rows count on the window's starting state, with nothing carried over:
// the row "L1=0" expects 100 points right after a row that spent 8. Most tests act through keys
// and clicks and then compare the widgets with the model behind them.
class TestMainWindow : public WindowTest {
    Q_OBJECT

private slots:
    void initial_state();
    void layout_data();
    void layout();
    void captions_fit_and_nothing_overlaps();
    void slider_moves_data();
    void slider_moves();
    void dark_pull_shares_the_push_handler();
    void saber_rows_lock_and_unlock();
    void locked_sliders_look_locked();
    void rank_chosen_with_the_keyboard();
    void side_switch_changes_nothing_else();
    void reset_all();
    void create_binds_plans_both_builds();
    void create_binds_warnings_data();
    void create_binds_warnings();
    void create_binds_replaces_the_script();
    void double_click_message();
    void link_hover_and_click();
    void secondary_windows_shown_in_place();
    void tab_order();
    void scroll_bars_reach_the_controls();
    void random_plans_data();
    void random_plans();
    void nothing_told_without_a_reader();
};

void TestMainWindow::initial_state()
{
    QCOMPARE(Form1->windowTitle(), QString("Orvanel"));
    // The casts give the list one element type, as the three forms are of different classes.
    for (QWidget *secondary :
        { static_cast<QWidget *>(Form2), static_cast<QWidget *>(Form3), static_cast<QWidget *>(Form4) }) {
        QVERIFY(!secondary->isVisible());
        QCOMPARE(secondary->windowTitle(), QString("Orvanel"));
    }
    QVERIFY(label(75)->isVisible());
    QVERIFY(!label(74)->isVisible());
    QCOMPARE(indicator_colour(), blue);
    QCOMPARE(label(66)->text(), QString("Points left: 100"));
    QCOMPARE(label(73)->text(), QString("Points left: 100"));
    QCOMPARE(label(72)->text(), QString("Current Key: A"));
    QVERIFY(!control<QCheckBox>(Form1, "CheckBox1")->isChecked());
    QCOMPARE(control<QCheckBox>(Form1, "CheckBox1")->toolTip(),
        QString("Visualize the selected force power by turning FPS on/off"));
    for (const char *name : { "ComboBox1", "ComboBox2" }) {
        auto *ranks = control<QComboBox>(Form1, name);
        QCOMPARE(ranks->count(), 7);
        QCOMPARE(ranks->itemText(0), QString("Initiate (5)"));
        QCOMPARE(ranks->currentText(), QString("Jedi Master (100)"));
        QVERIFY(!ranks->isEditable());
    }
    for (int number = 1; number <= 26; ++number) {
        const QSlider *s = trackbar(number);
        // Both Jump sliders start at 1 although their range begins at 0, so the floor of 1 is kept
        // by the program and not by the slider.
        QCOMPARE(s->value(), number == 1 || number == 14 ? 1 : 0);
        const int slot = number > 13 ? number - 13 : number;
        // Slots 12 and 13 are locked while Saber Attack, slot 11, is at 0. Slider 25 is Dark slot
        // 12 and so starts disabled, and it is hidden too, as the Light side is shown.
        QCOMPARE(s->isEnabled(), slot < 12);
        QCOMPARE(s->isVisible(), number <= 13);
        QCOMPARE(s->minimum(), 0);
        QCOMPARE(s->maximum(), 3);
        QCOMPARE(s->tickPosition(), QSlider::TicksBelow);
        QCOMPARE(s->pageStep(), 1);
    }
    // The captions of the locked saber rows, Light here and Dark below, are grey like their
    // sliders; the ordinary caption further down has the palette's text colour.
    for (int number = 56; number <= 65; ++number)
        QCOMPARE(text_colour(label(number)), grey);
    for (int number = 83; number <= 92; ++number)
        QCOMPARE(text_colour(label(number)), grey);
    QCOMPARE(text_colour(label(7)), Form1->palette().color(QPalette::WindowText));
    // Every design name is there for the tests and the accessibility tools.
    for (int number = 1; number <= 92; ++number)
        if (number < 78 || number > 82)
            QVERIFY2(
                Form1->findChild<QLabel *>(QStringLiteral("Label%1").arg(number)), qPrintable(QString::number(number)));
    // Label77 must exist like the others, but it is empty and hidden.
    QCOMPARE(label(77)->text(), QString());
    QVERIFY(label(77)->isHidden());
}

void TestMainWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::newRow("Jump slider") << "TrackBar1" << QRect(72, 56, 121, 25);
    QTest::newRow("Dark Jump slider, same place") << "TrackBar14" << QRect(72, 56, 121, 25);
    QTest::newRow("Mind Trick slider") << "TrackBar9" << QRect(320, 344, 121, 25);
    QTest::newRow("Dark Saber Throw slider") << "TrackBar26" << QRect(584, 248, 121, 25);
    QTest::newRow("Light rank list") << "ComboBox1" << QRect(592, 384, 121, 21);
    QTest::newRow("Create binds") << "Button1" << QRect(504, 512, 89, 33);
    QTest::newRow("Light Side") << "Button2" << QRect(32, 512, 89, 33);
    QTest::newRow("Dark Side") << "Button3" << QRect(32, 560, 89, 33);
    QTest::newRow("Reset all") << "Button4" << QRect(144, 560, 89, 33);
    QTest::newRow("Select Key") << "Button5" << QRect(144, 512, 89, 33);
    QTest::newRow("Exit") << "Button6" << QRect(728, 512, 81, 33);
    QTest::newRow("About") << "Button7" << QRect(640, 512, 81, 33);
    QTest::newRow("Use visualization") << "CheckBox1" << QRect(256, 568, 105, 17);
}

void TestMainWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    // A button or check box grows to its caption where the face is wider than the designed one.
    const QRect shown = control(Form1, name)->geometry();
    QCOMPARE(shown.topLeft(), place.topLeft());
    QCOMPARE(shown.height(), place.height());
    // With a designed width of 89 and a caption that needs 95, the control must be 95 wide; with
    // one that needs 80 it stays at 89.
    QCOMPARE(shown.width(), std::max(place.width(), control(Form1, name)->sizeHint().width()));
}

// Grid captions stand where the sliders' positions are, sized to their text; nothing shown
// covers anything else, on either side.
void TestMainWindow::captions_fit_and_nothing_overlaps()
{
    QCOMPARE(label(1)->pos(), QPoint(24, 32));
    QCOMPARE(label(64)->pos(), QPoint(536 + 121, 224 + 64));
    QCOMPARE(label(71)->pos(), QPoint(272, 416));
    QCOMPARE(label(71)->text(), QString("Force Team Energize"));
    QCOMPARE(label(89)->text(), QString("0"));
    QCOMPARE(label(92)->text(), QString("8"));
    QCOMPARE(label(75)->font().pixelSize(), 24);
    QVERIFY(label(66)->font().bold());
    QCOMPARE(label(66)->font().pixelSize(), 13);
    QCOMPARE(Form1->pos(), QPoint(264, 82));
    for (TSide side : { TSide::Light, TSide::Dark }) {
        show_side(side);
        // Direct children only, because the inner parts of a list or slider lie within their own
        // control and would count as covering it.
        const auto shown = Form1->surface()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *a : shown) {
            // Hidden widgets are skipped, as the two sides share places: TrackBar1 and TrackBar14
            // have the same rectangle.
            if (!a->isVisible())
                continue;
            if (auto *caption = qobject_cast<QLabel *>(a))
                QVERIFY2(caption->width() >= caption->sizeHint().width(), qPrintable(caption->objectName()));
            // Every pair is compared. Rectangles that merely touch at an edge do not intersect, so
            // neighbours may stand flush.
            for (QWidget *b : shown)
                if (a != b && b->isVisible())
                    QVERIFY2(!a->geometry().intersects(b->geometry()),
                        qPrintable(a->objectName() + " covers " + b->objectName()));
        }
    }
}

// The expected texts follow from rank points minus costs: a Jedi Knight has 75 and Speed 3 costs
// 12, which leaves 63. An Initiate has 5 and Push 3 costs 10, so the label shows -5: overspending
// is displayed, not refused.
void TestMainWindow::slider_moves_data()
{
    QTest::addColumn<QString>("ops");
    QTest::addColumn<QString>("light");
    QTest::addColumn<QString>("dark");
    QTest::newRow("Light Jump 3") << "L1=3"
                                  << "Points left: 92"
                                  << "Points left: 100";
    QTest::newRow("Light Jump to 0 stays 1") << "L1=0"
                                             << "Points left: 100"
                                             << "Points left: 100";
    QTest::newRow("Dark Lightning 3") << "D8=3"
                                      << "Points left: 100"
                                      << "Points left: 85";
    QTest::newRow("Initiate with Push 3") << "L2=3 Lr0"
                                          << "Points left: -5"
                                          << "Points left: 100";
    QTest::newRow("Dark Jedi Knight with Speed 3") << "Dr5 D4=3"
                                                   << "Points left: 100"
                                                   << "Points left: 63";
}

void TestMainWindow::slider_moves()
{
    QFETCH(QString, ops);
    QFETCH(QString, light);
    QFETCH(QString, dark);
    // Both labels are checked after each plan, so a move that also changed the other side's points
    // would be noticed.
    plan(ops);
    QCOMPARE(label(66)->text(), light);
    QCOMPARE(label(73)->text(), dark);
    // Fitted to the text once a slider's change is done, nested changes or not.
    QCOMPARE(label(66)->size(), label(66)->sizeHint());
    QCOMPARE(label(73)->size(), label(73)->sizeHint());
    QCOMPARE(not_telling_points_left(TSide::Light), QStringList());
    QCOMPARE(not_telling_points_left(TSide::Dark), QStringList());
    QVERIFY(trackbar(1)->value() >= 1);
    QVERIFY(trackbar(14)->value() >= 1);
}

void TestMainWindow::dark_pull_shares_the_push_handler()
{
    show_side(TSide::Dark);
    move_slider(trackbar(16), 3);
    // Slider 16 is Dark slot 3. Its level must land in slot 3 and leave slot 2 at 0, even though
    // both sliders go through one handler.
    QCOMPARE(Form1->model().build(TSide::Dark).level(3), 3);
    QCOMPARE(Form1->model().build(TSide::Dark).level(2), 0);
    QCOMPARE(label(73)->text(), QString("Points left: 90"));
    move_slider(trackbar(15), 1);
    QCOMPARE(Form1->model().build(TSide::Dark).level(2), 1);
    // Level 3 of slot 3 took 10 points and level 1 of slot 2 takes 1 more: 100 - 10 - 1 = 89.
    QCOMPARE(label(73)->text(), QString("Points left: 89"));
    QCOMPARE(Form1->model().build(TSide::Light).level(3), 0);
}

void TestMainWindow::saber_rows_lock_and_unlock()
{
    // Saber Attack has to come first, as it unlocks the other two rows. The three levels together
    // cost 38, which leaves 62.
    plan("L11=2 L12=3 L13=3");
    QCOMPARE(label(66)->text(), QString("Points left: 62"));
    QVERIFY(trackbar(12)->isEnabled());
    for (int number = 56; number <= 65; ++number)
        QCOMPARE(text_colour(label(number)), text_colour(label(7)));
    QVERIFY(!trackbar(25)->isEnabled()); // the Dark rows keep their own lock

    // Saber Attack back to 0: the sliders report the cleared levels back while the model is
    // still clearing them; the window ends as the model does.
    move_slider(trackbar(11), 0);
    QCOMPARE(trackbar(12)->value(), 0);
    QCOMPARE(trackbar(13)->value(), 0);
    QVERIFY(!trackbar(12)->isEnabled());
    QVERIFY(!trackbar(13)->isEnabled());
    for (int number = 56; number <= 65; ++number)
        QCOMPARE(text_colour(label(number)), grey);
    // All 38 points must come back exactly once: counting a cleared level twice would show more
    // than 100, and missing one would show less.
    QCOMPARE(label(66)->text(), QString("Points left: 100"));
    QCOMPARE(label(66)->size(), label(66)->sizeHint());
    QCOMPARE(Form1->model().lused_pts(), 0);
    QCOMPARE(label(73)->text(), QString("Points left: 100"));

    // Unlocked again: the rows take the captions' colour back.
    move_slider(trackbar(11), 1);
    QVERIFY(trackbar(12)->isEnabled());
    for (int number = 56; number <= 65; ++number)
        QCOMPARE(text_colour(label(number)), text_colour(label(7)));
}

// The toolkit's own style draws a disabled slider exactly like an enabled one, handle and groove;
// a locked saber slider must look locked, while an enabled one keeps the toolkit's look.
void TestMainWindow::locked_sliders_look_locked()
{
    // Grabs only the area the style gives to one part of the slider. The style option is filled in
    // by hand, because QSlider's own method for it is protected.
    const auto part = [](QSlider *slider, QStyle::SubControl control) {
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.tickPosition = slider->tickPosition();
        const QRect area = slider->style()->subControlRect(QStyle::CC_Slider, &option, control, slider);
        return slider->grab(area).toImage();
    };
    // A plain toolkit slider to compare with, given the size, range and ticks of the window's own
    // and the same parent. It stands at y 600, below the buttons, which end at 593, and is
    // destroyed when the test returns.
    QSlider stock(Qt::Horizontal, Form1->surface());
    stock.setGeometry(0, 600, 121, 25);
    stock.setRange(0, 3);
    stock.setTickPosition(QSlider::TicksBelow);
    stock.setTickInterval(1);
    stock.show();
    // Light Defend is locked, Light Push is not; both stand at 0 and neither has the focus. (The
    // style draws tick marks in one colour or another depending on what it has cached, so only
    // the handle and the groove are compared.)
    QVERIFY(!trackbar(12)->isEnabled());
    for (QStyle::SubControl control : { QStyle::SC_SliderHandle, QStyle::SC_SliderGroove }) {
        // The enabled slider must match the plain one pixel for pixel, while the locked one must
        // differ from the enabled one in the handle and in the groove.
        QCOMPARE(part(trackbar(2), control), part(&stock, control));
        QVERIFY(part(trackbar(12), control) != part(trackbar(2), control));
    }

    // Saber Attack at 1 is enough to unlock slider 12, which must then look like any enabled
    // slider again.
    plan("L11=1");
    QVERIFY(trackbar(12)->isEnabled());
    trackbar(5)->setFocus(); // away from the sliders compared
    for (QStyle::SubControl control : { QStyle::SC_SliderHandle, QStyle::SC_SliderGroove })
        QCOMPARE(part(trackbar(12), control), part(trackbar(2), control));
}

void TestMainWindow::rank_chosen_with_the_keyboard()
{
    auto *ranks = control<QComboBox>(Form1, "ComboBox1");
    QTest::keyClick(ranks, Qt::Key_Up);
    QCOMPARE(ranks->currentText(), QString("Jedi Knight (75)"));
    QCOMPARE(label(66)->text(), QString("Points left: 75"));
    // The model counts ranks from 1: index 5 in the list is rank 6.
    QCOMPARE(Form1->model().lrank(), 6);
    QCOMPARE(label(73)->text(), QString("Points left: 100"));

    // A selection set by the program is no choice of the player's.
    ranks->setCurrentIndex(0);
    // setCurrentIndex(0) shows "Initiate (5)" in the list, but the model must keep the 75 points
    // of the rank chosen by key.
    QCOMPARE(Form1->model().lmax_pts(), 75);
    QCOMPARE(label(66)->text(), QString("Points left: 75"));
}

void TestMainWindow::side_switch_changes_nothing_else()
{
    // Leaves levels, ranks and one unlocked saber row away from their starting values, so that a
    // switch which reset something would show in the snapshot.
    plan("L11=1 L12=2 Lr3 D9=3 Dr1");
    // The plan ends on the Dark side, so the first snapshot needs the Light side brought back.
    show_side(TSide::Light);
    const QStringList before = snapshot();

    show_side(TSide::Dark);
    QCOMPARE(indicator_colour(), red);
    for (int number = 14; number <= 26; ++number)
        QVERIFY(trackbar(number)->isVisible() && !trackbar(number - 13)->isVisible());
    for (int number : { 73, 74, 67, 68, 69, 70, 71, 83, 92 })
        QVERIFY(label(number)->isVisible());
    for (int number : { 66, 75, 26, 31, 36, 41, 46, 56, 65 })
        QVERIFY(!label(number)->isVisible());
    QVERIFY(control(Form1, "ComboBox2")->isVisible());
    QVERIFY(!control(Form1, "ComboBox1")->isVisible());
    // Taken with the Dark side shown and still equal to the Light one: only visibility and the
    // indicator may differ.
    QCOMPARE(snapshot(), before);

    show_side(TSide::Light);
    QCOMPARE(indicator_colour(), blue);
    QVERIFY(label(66)->isVisible() && !label(73)->isVisible());
    // Pressing the button of the side already shown must change nothing either.
    show_side(TSide::Light);
    QCOMPARE(snapshot(), before);
    QCOMPARE(indicator_colour(), blue);
}

void TestMainWindow::reset_all()
{
    // Spends points on both sides, unlocks both sides' saber rows and changes the Dark rank, so
    // that each of these has something to be reset or kept.
    plan("L1=3 L11=2 L12=1 Dr5 D11=1 D13=2 D6=3");
    Form1->set_bind_key("F5");
    click(Form1, "Button4");
    for (int number = 1; number <= 26; ++number)
        QCOMPARE(trackbar(number)->value(), number == 1 || number == 14 ? 1 : 0);
    for (int number : { 12, 13, 25, 26 })
        QVERIFY(!trackbar(number)->isEnabled());
    QCOMPARE(label(66)->text(), QString("Points left: 100"));
    // The Dark rank stays at index 5 and gives 75 points, so reset gives back what was spent but
    // leaves the rank alone, like the bind key checked at the end.
    QCOMPARE(label(73)->text(), QString("Points left: 75"));
    QCOMPARE(control<QComboBox>(Form1, "ComboBox2")->currentIndex(), 5);
    QCOMPARE(Form1->model().bind_key, std::string("F5"));
}

// The whole path: both builds planned with the keys, visualization ticked, "Create binds".
void TestMainWindow::create_binds_plans_both_builds()
{
    plan("Lr5 L1=3 L2=2 L3=1 L4=2 L5=1 L6=3 L7=2 L8=1 L9=3 L10=0 L11=2 L12=3 L13=1");
    plan("Dr3 D1=2 D2=1 D3=3 D4=1 D5=0 D6=3 D7=2 D8=1 D9=3 D10=2 D11=1 D12=2 D13=0");
    click(Form1, "CheckBox1");
    QVERIFY(control<QCheckBox>(Form1, "CheckBox1")->isChecked());

    // Has to exist before the click, since the warnings are modal and come up while the click is
    // still being handled.
    ModalAnswerer answerer;
    click(Form1, "Button1");
    // Both builds spend more than their rank gives: both warnings, Light first.
    QCOMPARE(answerer.texts(), (QStringList { light_warning, dark_warning }));
    QVERIFY(Form2->isVisible());
    QCOMPARE(Form1->lforces(), std::string("6-1-232213000130001231"));
    QCOMPARE(Form1->dforces(), std::string("4-2-021130313000220120"));
    // Compared byte for byte, line ends included.
    QCOMPARE(QByteArray::fromStdString(Form2->script()), QByteArray::fromStdString(example_script));
}

void TestMainWindow::create_binds_warnings_data()
{
    QTest::addColumn<QString>("ops");
    QTest::addColumn<QStringList>("warnings");
    // Initiate gives 5 points: Push 2 and Saber Attack 1 spend exactly that.
    QTest::newRow("none at start") << "" << QStringList {};
    QTest::newRow("exactly on budget") << "Lr0 L2=2 L11=1" << QStringList {};
    // L3=1 costs one point on top of the 5 already spent, so 6 stand against 5.
    QTest::newRow("one point over") << "Lr0 L2=2 L11=1 L3=1" << QStringList { light_warning };
    // Pull 3 alone costs 10, twice what an Initiate has.
    QTest::newRow("Dark over only") << "Dr0 D7=1 D3=3" << QStringList { dark_warning };
}

void TestMainWindow::create_binds_warnings()
{
    QFETCH(QString, ops);
    QFETCH(QStringList, warnings);
    plan(ops);
    ModalAnswerer answerer;
    click(Form1, "Button1");
    QCOMPARE(answerer.texts(), warnings);
    // The boxes belong in the middle of the usable screen. The horizontal and vertical distances
    // added together may come to 4 pixels, which leaves room for rounding.
    const QPoint screen_centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    for (const auto &box : answerer.boxes) {
        QCOMPARE(box.title, application_title());
        QVERIFY((box.centre - screen_centre).manhattanLength() <= 4);
    }
    QVERIFY(Form2->isVisible());
    // The length is the same for each of these plans: ranks and levels are single digits, the key
    // stays "A" and visualization is off.
    QCOMPARE(Form2->script().size(), 287u);
}

void TestMainWindow::create_binds_replaces_the_script()
{
    click(Form1, "Button1");
    const std::string first = Form2->script();
    QCOMPARE(first.size(), 287u);
    // "bind A vstr fstn" has 16 characters, so finding it 16 before the end means that nothing
    // follows it, not even a line end.
    QVERIFY(first.rfind("bind A vstr fstn") == first.size() - 16);

    auto *box = control<QWidget>(Form2, "RichEdit1");
    QTest::keyClicks(box, "typed by the player");
    QVERIFY(Form2->script() != first);
    // Typing in the script window alters only the text shown there; the key and the points of the
    // model stay as they were.
    QCOMPARE(Form1->model().bind_key, std::string("A"));
    QCOMPARE(Form1->model().lused_pts(), 0);

    click(Form1, "Button1"); // while the window is open
    // The typed text is gone and the script stands there once: each click replaces the text and
    // never appends to it.
    QCOMPARE(Form2->script(), first);
    click(Form1, "Button1");
    QCOMPARE(Form2->script(), first);

    click(Form2, "Button1");
    QVERIFY(!Form2->isVisible());
    plan("L4=1");
    click(Form1, "Button1");
    QVERIFY(Form2->isVisible());
    // Rank 7, side 1, then Jump at its floor of 1 as the second digit and Speed 1 as the third.
    QVERIFY(Form2->script().find("7-1-011000000000000000") != std::string::npos);
}

void TestMainWindow::double_click_message()
{
    ModalAnswerer answerer;
    // Three double-clicks on the Light caption and two on the Dark one show nothing; the sixth
    // brings up the message. The count is thus shared by both captions and survives the side
    // switch.
    for (int i = 0; i < 3; ++i)
        QTest::mouseDClick(label(75), Qt::LeftButton);
    show_side(TSide::Dark);
    QTest::mouseDClick(label(74), Qt::LeftButton);
    QTest::mouseDClick(label(74), Qt::LeftButton);
    QVERIFY(answerer.boxes.empty());
    QTest::mouseDClick(label(74), Qt::LeftButton);
    QCOMPARE(answerer.texts(), QStringList { "Stop clicking here already, it has no function." });
    // Neither reset nor another side switch starts the count again: the very next double-click
    // shows the message a second time.
    click(Form1, "Button4");
    show_side(TSide::Light);
    QTest::mouseDClick(label(75), Qt::LeftButton);
    QCOMPARE(answerer.boxes.size(), 2u);
    QCOMPARE(answerer.boxes.back().title, application_title());
}

void TestMainWindow::link_hover_and_click()
{
    QLabel *link = label(76);
    QCOMPARE(link->text(), web_address());
    QCOMPARE(text_colour(link), black);

    QTest::mouseMove(link, QPoint(5, 5));
    QCOMPARE(text_colour(link), blue);
    QCOMPARE(Form1->surface()->cursor().shape(), Qt::PointingHandCursor);

    // Straight onto another label: no handler runs there, the link stays blue.
    QTest::mouseMove(label(72), QPoint(5, 5));
    QCOMPARE(text_colour(link), blue);
    QTest::mouseMove(control(Form1, "Button6"), QPoint(5, 5));
    QCOMPARE(text_colour(link), blue);

    // A bare spot of the surface, to the right of "Exit", which ends at x 809. Only a move over
    // the surface itself takes back the link's colour and the hand cursor.
    QTest::mouseMove(Form1->surface(), QPoint(860, 500));
    QCOMPARE(text_colour(link), black);
    QCOMPARE(Form1->surface()->cursor().shape(), Qt::ArrowCursor);

    QTest::mouseClick(link, Qt::LeftButton);
    // The address is recorded by the shell object, exactly once for the one click.
    QCOMPARE(shell.opened, QStringList { web_address() });
}

void TestMainWindow::secondary_windows_shown_in_place()
{
    click(Form1, "Button5");
    QVERIFY(QTest::qWaitForWindowExposed(Form3, patience));
    click(Form1, "Button7");
    QVERIFY(QTest::qWaitForWindowExposed(Form4, patience));
    QCOMPARE(Form3->pos(), QPoint(511, 254));
    QCOMPARE(Form4->pos(), QPoint(522, 247));
    // Stands for the player dragging the window: a second click on "Select Key" must not pull it
    // back to its designed place.
    Form3->move(600, 300);
    click(Form1, "Button5");
    QCOMPARE(Form3->pos(), QPoint(600, 300));
    QVERIFY(Form1->isVisible());
}

void TestMainWindow::tab_order()
{
    // The Dark sliders and ComboBox2 are missing because they are hidden while the Light side is
    // shown, and Tab skips hidden controls as it does disabled ones.
    QStringList expected;
    for (int number = 1; number <= 11; ++number) // the saber rows are locked at start
        expected << QStringLiteral("TrackBar%1").arg(number);
    expected << "ComboBox1"
             << "Button1"
             << "Button2"
             << "Button3"
             << "Button4"
             << "CheckBox1"
             << "Button5"
             << "Button6"
             << "Button7";
    // The program sets only the first focus; from there each Tab goes to whichever control has the
    // focus, so the order recorded is the one a player walks.
    trackbar(1)->setFocus();
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, expected);
}

void TestMainWindow::scroll_bars_reach_the_controls()
{
    QVERIFY(!Form1->scroll_area()->horizontalScrollBar()->isVisible());
    QVERIFY(!Form1->scroll_area()->verticalScrollBar()->isVisible());
    Form1->resize(400, 300);
    // Waited for, since the scroll area may bring up its bars only after the resize has been
    // handled.
    QTRY_VERIFY_WITH_TIMEOUT(Form1->scroll_area()->horizontalScrollBar()->isVisible(), patience);
    QVERIFY(Form1->scroll_area()->verticalScrollBar()->isVisible());
    QCOMPARE(control(Form1, "Button6")->pos(), QPoint(728, 512)); // nothing moves
}

void TestMainWindow::random_plans_data()
{
    QTest::addColumn<unsigned>("seed");
    // The seeds are fixed, so that a failure can be run again with the same moves.
    for (unsigned seed : { 7u, 1234u, 20261215u })
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Random moves through the window's own controls. After each, the shown points left follow
// from what the sliders and rank lists show; at the end "Create binds" writes exactly the
// script of the shown sliders, ranks, key and check box.
void TestMainWindow::random_plans()
{
    QFETCH(unsigned, seed);
    RandomMoves random(seed);
    // Reads the levels off the sliders and not from the model, so that the window itself is
    // checked. Slot 1 goes to index 0.
    const auto shown_build = [](TSide side) {
        TLevels levels {};
        for (TPowerSlot slot = 1; slot <= slot_count; ++slot)
            levels[static_cast<std::size_t>(slot - 1)] = trackbar(side == TSide::Light ? slot : slot + 13)->value();
        return levels;
    };
    const auto shown_rank = [](TSide side) {
        return control<QComboBox>(Form1, side == TSide::Light ? "ComboBox1" : "ComboBox2")->currentIndex();
    };
    for (int step = 0; step < 200; ++step) {
        QString op;
        if (random.pick(0, 19) == 0) {
            click(Form1, "CheckBox1");
            op = QStringLiteral("Use visualization");
        } else {
            op = random.next();
            plan(op);
        }
        // Both sides are checked after every step, the hidden one too, which catches a move that
        // reaches the wrong side.
        for (TSide shown : { TSide::Light, TSide::Dark }) {
            const TLevels levels = shown_build(shown);
            int spent = 0;
            for (TPowerSlot slot = 1; slot <= slot_count; ++slot)
                spent += level_cost(slot, levels[static_cast<std::size_t>(slot - 1)]);
            // Worked out afresh from the rank shown and the costs of the levels shown, so an error
            // in a running total kept by the program cannot hide.
            const std::string expected
                = points_left_text(rank_table[static_cast<std::size_t>(shown_rank(shown))].max_pts - spent);
            const QString replay = QStringLiteral("replay with seed %1: step %2, %3").arg(seed).arg(step).arg(op);
            QVERIFY2(label(shown == TSide::Light ? 66 : 73)->text().toStdString() == expected, qPrintable(replay));
            const QStringList stale = not_telling_points_left(shown);
            QVERIFY2(stale.isEmpty(), qPrintable(replay + u'\n' + stale.join(u'\n')));
        }
    }
    // The random plans may overspend, so warnings can come up here; they have to be answered, but
    // their texts are not compared.
    ModalAnswerer answerer;
    click(Form1, "Button1");
    // The list index becomes a rank by adding 1. The key is still "A", as none of the steps picks
    // another.
    const std::string expected
        = create_binds(format_forces(TSide::Light, shown_rank(TSide::Light) + 1, shown_build(TSide::Light)),
            format_forces(TSide::Dark, shown_rank(TSide::Dark) + 1, shown_build(TSide::Dark)), "A",
            control<QCheckBox>(Form1, "CheckBox1")->isChecked());
    QCOMPARE(QByteArray::fromStdString(Form2->script()), QByteArray::fromStdString(expected));
}

// With no screen reader running, the toolkit tells none anything, and the program makes nothing to
// tell it: no phrase, no holding back of the sliders' own reports.
void TestMainWindow::nothing_told_without_a_reader()
{
    // The condition for the whole test: with accessibility active, the checks below would not
    // hold.
    QVERIFY(!QAccessible::isActive());
    QSignalSpy told(Form1->findChild<TAnnouncer *>(), &TAnnouncer::announced);
    // Covers the changes that could be told: a level raised, everything reset, and the saber rows
    // unlocked and locked again.
    QTest::keyClick(trackbar(1), Qt::Key_Right);
    click(Form1, "Button4");
    QTest::keyClick(trackbar(11), Qt::Key_Right);
    QTest::keyClick(trackbar(11), Qt::Key_Left);
    // Installing a handler returns the one in place before, so a null result shows that the
    // program had installed none.
    const QAccessible::UpdateHandler installed = QAccessible::installUpdateHandler(nullptr);
    QVERIFY(!installed);
    // Lets anything queued for later run first, so that a delayed phrase would still be counted.
    QCoreApplication::processEvents();
    QCOMPARE(told.count(), 0);
    QCOMPARE(label(66)->text(), QString("Points left: 100"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
