// The key chooser driven as the player drives it: opened from "Select Key", keys picked with
// real clicks, confirmed by "Ok" or a double-click, closed by the title bar.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "application.h"
#include "gui_helpers.h"
#include "model/keys.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

QListWidget *key_list()
{
    return control<QListWidget>(Form3, "ListBox1");
}

QString bind_key()
{
    return QString::fromStdString(Form1->model().bind_key);
}

QLabel *key_label()
{
    return control<QLabel>(Form1, "Label72");
}

// Gives the selected row's text or, when the selection is not exactly one row, a text such as "<0
// selected>" that equals no key name, so the comparison fails and shows the count.
QString selected_key()
{
    const QList<QListWidgetItem *> selected = key_list()->selectedItems();
    return selected.size() == 1 ? selected.first()->text() : QStringLiteral("<%1 selected>").arg(selected.size());
}

// The point of a row in the list's viewport, scrolled into view first as the player would.
QPoint row_point(const QString &key)
{
    // The whole text must match: asking for "F1" does not find "F10", "F11" or "F12".
    const QList<QListWidgetItem *> found = key_list()->findItems(key, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.size() != 1)
        qFatal("no single row %s", qPrintable(key));
    // Scrolling comes before measuring: visualItemRect() counts from the viewport's present scroll
    // position, so a point taken earlier would lie on another row.
    key_list()->scrollToItem(found.first());
    return key_list()->visualItemRect(found.first()).center();
}

void click_row(const QString &key)
{
    QTest::mouseClick(key_list()->viewport(), Qt::LeftButton, {}, row_point(key));
}

} // namespace

// The tests share one window set and run in the order they are declared, with nothing reset in
// between: the key one test confirms is the key the next one finds. The first two after the setup
// depend on that order, since they expect the untouched window with "A" selected.
class TestKeyChooser : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void starts_hidden_with_the_keys_and_A_selected();
    void ok_at_once_keeps_A();
    void confirm_by_ok_data();
    void confirm_by_ok();
    void double_click_confirms_the_row_under_the_pointer();
    void the_selection_cannot_be_cleared();
    void tab_goes_from_the_list_to_ok();
    void closing_keeps_the_key_and_reopening_the_selection();
    void select_key_again_while_open_changes_nothing();
    void enter_and_escape_do_nothing_data();
    void enter_and_escape_do_nothing();
    void new_key_reaches_the_next_script_only();
    void a_chooser_alone_tells_its_keys();

private:
    bool open_chooser();

    // Held by the test object, so that the windows made in initTestCase() outlast every test.
    std::unique_ptr<TWindowSet> windows;
};

void TestKeyChooser::initTestCase()
{
    QVERIFY(show_main_window(windows));
}

// Opens the chooser through the main window's button and leaves the verdict to the caller, because
// QVERIFY returns only from the function it stands in. A chooser that did not show gives false at
// once, without waiting for an exposure that cannot come.
bool TestKeyChooser::open_chooser()
{
    click(Form1, "Button5");
    return Form3->isVisible() && QTest::qWaitForWindowExposed(Form3, patience);
}

void TestKeyChooser::starts_hidden_with_the_keys_and_A_selected()
{
    QVERIFY(Form3->isHidden());
    QVERIFY(Form3->isWindow());
    const Qt::WindowFlags flags = Form3->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

    QListWidget *list = key_list();
    QCOMPARE(list->count(), key_count);
    for (int row = 0; row < list->count(); ++row)
        QCOMPARE(list->item(row)->text(), QString::fromLatin1(key_names[static_cast<std::size_t>(row)].data()));
    // Rows count from 0, so row 60 is the 61st key. The expected backslash is one character,
    // written as two only in the source.
    QCOMPARE(list->item(60)->text(), QStringLiteral("SHIFT"));
    QCOMPARE(list->item(63)->text(), QStringLiteral("\\"));
    QCOMPARE(selected_key(), QStringLiteral("A"));
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);

    QCOMPARE(bind_key(), QStringLiteral("A"));
    QCOMPARE(key_label()->text(), QStringLiteral("Current Key: A"));
}

void TestKeyChooser::ok_at_once_keeps_A()
{
    // No row is clicked here: "Ok" has to take the row that is selected from the start.
    QVERIFY(open_chooser());
    QCOMPARE(selected_key(), QStringLiteral("A"));
    click(Form3, "Button1");
    QVERIFY(Form3->isHidden());
    QCOMPARE(bind_key(), QStringLiteral("A"));
    QCOMPARE(key_label()->text(), QStringLiteral("Current Key: A"));
}

// Each data row starts from the key the one before it confirmed, so the last one has to scroll
// back up from the row of the longest name to the first.
void TestKeyChooser::confirm_by_ok_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("shift") << "SHIFT";
    QTest::newRow("backslash, one character") << "\\";
    QTest::newRow("last row, after scrolling") << "MWHEELDOWN";
    QTest::newRow("longest name") << "KP_RIGHTARROW";
    QTest::newRow("back to the first row") << "A";
}

void TestKeyChooser::confirm_by_ok()
{
    QFETCH(QString, key);
    QVERIFY(open_chooser());
    click_row(key);
    QCOMPARE(selected_key(), key);
    click(Form3, "Button1");

    QVERIFY(Form3->isHidden());
    QCOMPARE(bind_key(), key);
    // Compared by size as well: a backslash must be 1 byte in the model, not the 2 of an escaped
    // pair. The cast is there because QCOMPARE wants both sides of one type.
    QCOMPARE(Form1->model().bind_key.size(), static_cast<std::size_t>(key.size()));
    QCOMPARE(key_label()->text(), QStringLiteral("Current Key: ") + key);
    // The label grows with a longer key instead of cutting it off.
    QVERIFY(key_label()->width() >= key_label()->sizeHint().width());
}

// A double-click selects the row under the pointer with its first click and confirms that row,
// not the one selected before.
void TestKeyChooser::double_click_confirms_the_row_under_the_pointer()
{
    QVERIFY(open_chooser());
    // Another row is selected beforehand, so that confirming the old selection would give "F1" and
    // fail the test.
    click_row(QStringLiteral("F1"));
    // Taken once for both clicks, so that the double-click lands exactly where the first click
    // did.
    const QPoint mouse3 = row_point(QStringLiteral("MOUSE3"));
    QTest::mouseClick(key_list()->viewport(), Qt::LeftButton, {}, mouse3);
    QTest::mouseDClick(key_list()->viewport(), Qt::LeftButton, {}, mouse3);

    QVERIFY(Form3->isHidden());
    QCOMPARE(bind_key(), QStringLiteral("MOUSE3"));
    QCOMPARE(key_label()->text(), QStringLiteral("Current Key: MOUSE3"));
}

// A plain list lets Ctrl+click and Ctrl+Space take the selection away; "Ok" would then have no
// key to take.
void TestKeyChooser::the_selection_cannot_be_cleared()
{
    QVERIFY(open_chooser());
    click_row(QStringLiteral("TAB"));
    QTest::mouseClick(key_list()->viewport(), Qt::LeftButton, Qt::ControlModifier, row_point(QStringLiteral("TAB")));
    QCOMPARE(selected_key(), QStringLiteral("TAB"));
    // Ctrl+Space acts on the list's current row, which the clicks above have made "TAB".
    QTest::keyClick(key_list(), Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(selected_key(), QStringLiteral("TAB"));
    click(Form3, "Button1");
    QCOMPARE(bind_key(), QStringLiteral("TAB"));
    QCOMPARE(key_label()->text(), QStringLiteral("Current Key: TAB"));
}

// Tab goes from the list to "Ok": the window's controls in the focus chain, as Tab walks it.
void TestKeyChooser::tab_goes_from_the_list_to_ok()
{
    QStringList order;
    QWidget *widget = key_list();
    // The focus chain is a ring, so the walk starts at the list and ends on coming back to it. The
    // list's own inner widgets have the list as parent, not the surface, and so drop out. The
    // policy is a set of bits: a strong focus policy contains TabFocus and passes the test, a
    // click-only one does not.
    do {
        if (widget->parentWidget() == Form3->surface() && (widget->focusPolicy() & Qt::TabFocus))
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != key_list());
    QCOMPARE(order, QStringList({ QStringLiteral("ListBox1"), QStringLiteral("Button1") }));
}

void TestKeyChooser::closing_keeps_the_key_and_reopening_the_selection()
{
    QVERIFY(open_chooser());
    click_row(QStringLiteral("Y"));
    click(Form3, "Button1");
    QCOMPARE(bind_key(), QStringLiteral("Y"));

    QVERIFY(open_chooser());
    click_row(QStringLiteral("F5"));
    const int scrolled = key_list()->verticalScrollBar()->value();
    // Without a scrolled list the later comparison would prove nothing, since a list put back to
    // its top would also read 0.
    QVERIFY(scrolled > 0);
    QVERIFY(Form3->close()); // as the title bar's close box does
    QVERIFY(Form3->isHidden());
    QCOMPARE(bind_key(), QStringLiteral("Y"));
    QCOMPARE(key_label()->text(), QStringLiteral("Current Key: Y"));

    QVERIFY(open_chooser());
    QCOMPARE(key_list()->count(), key_count);
    QCOMPARE(selected_key(), QStringLiteral("F5"));
    QCOMPARE(key_list()->verticalScrollBar()->value(), scrolled);
    // "Ok" without a new click: the row picked before the window was closed, "F5", is confirmed
    // only now.
    click(Form3, "Button1");
    QCOMPARE(bind_key(), QStringLiteral("F5"));
    QCOMPARE(key_label()->text(), QStringLiteral("Current Key: F5"));
}

void TestKeyChooser::select_key_again_while_open_changes_nothing()
{
    QVERIFY(open_chooser());
    click_row(QStringLiteral("KP_5"));
    const int scrolled = key_list()->verticalScrollBar()->value();
    const QPoint place = Form3->pos();

    // Clicked directly and not through open_chooser(), as the chooser is already open and must
    // keep its place, selection and scroll position.
    click(Form1, "Button5");
    QVERIFY(Form3->isVisible());
    QCOMPARE(Form3->pos(), place);
    QCOMPARE(key_list()->count(), key_count);
    QCOMPARE(selected_key(), QStringLiteral("KP_5"));
    QCOMPARE(key_list()->verticalScrollBar()->value(), scrolled);
    // Leaves the chooser hidden for the next test without confirming "KP_5".
    Form3->close();
}

// The window is no dialog: Enter does not confirm and Escape does not close it.
void TestKeyChooser::enter_and_escape_do_nothing_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TestKeyChooser::enter_and_escape_do_nothing()
{
    QFETCH(int, key);
    const QString before = bind_key();
    // The row picked must differ from the key in force. With "G" in force, picking "G" again would
    // leave the key unchanged even if Enter had confirmed it.
    const QString picked = before == QStringLiteral("G") ? QStringLiteral("H") : QStringLiteral("G");
    QVERIFY(open_chooser());
    click_row(picked);

    // Sent to the list and then to the window itself, since either could have a handler of its own
    // for the key.
    QTest::keyClick(key_list(), Qt::Key(key));
    QTest::keyClick(Form3, Qt::Key(key));
    QVERIFY(Form3->isVisible());
    QCOMPARE(bind_key(), before);
    QCOMPARE(key_label()->text(), QStringLiteral("Current Key: ") + before);
    QCOMPARE(selected_key(), picked);
    Form3->close();
}

void TestKeyChooser::new_key_reaches_the_next_script_only()
{
    QVERIFY(open_chooser());
    click_row(QStringLiteral("MWHEELUP"));
    click(Form3, "Button1");
    // "Create binds" writes the script with the key in force at this moment.
    click(Form1, "Button1");
    QVERIFY(Form2->isVisible());
    const std::string shown = Form2->script();
    QVERIFY(shown.ends_with("\r\nbind MWHEELUP vstr fstn"));

    QVERIFY(open_chooser());
    click_row(QStringLiteral("SHIFT"));
    click(Form3, "Button1");
    QCOMPARE(bind_key(), QStringLiteral("SHIFT"));
    QVERIFY(Form2->isVisible());
    // The key has changed in the model, yet the script on show stays as it was until "Create
    // binds" is clicked again.
    QCOMPARE(Form2->script(), shown);

    click(Form1, "Button1");
    const std::string next = Form2->script();
    QVERIFY(next.ends_with("\r\nbind SHIFT vstr fstn"));
    QVERIFY(next.find("bind SHIFT vstr rstn;") != std::string::npos);
    QVERIFY(next.find("MWHEELUP") == std::string::npos);
}

// A chooser of its own, with no main window: it is opened, and tells each key the player
// confirms, by "Ok" or a double-click; a title bar's close tells nothing.
void TestKeyChooser::a_chooser_alone_tells_its_keys()
{
    // The global pointer is emptied so that the chooser is tried without a main window to lean on.
    TForm1 *main_window = std::exchange(Form1, nullptr);
    // Puts the pointer back on every way out, also when a failed check returns early. Being
    // declared before the chooser, it runs after the chooser is destroyed.
    const auto restore = qScopeGuard([main_window] { Form1 = main_window; });
    TForm3 chooser;
    QStringList told;
    connect(&chooser, &TForm3::key_chosen, [&told](const std::string &key) { told << QString::fromStdString(key); });
    QListWidget *list = control<QListWidget>(&chooser, "ListBox1");
    // Rows count from 0: row 1 is "B", row 3 is "D" and row 5 is "F".
    const auto row = [list](int number) { return list->visualItemRect(list->item(number)).center(); };

    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser, patience));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row(3));
    click(&chooser, "Button1");
    QVERIFY(chooser.isHidden());
    chooser.show();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row(5));
    // "F" is selected but never confirmed, so it must be missing from the list compared at the
    // end.
    chooser.close();
    chooser.show();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row(1));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row(1));
    QVERIFY(chooser.isHidden());
    // One "D" from "Ok" and one "B" from the double-click: the double-click must not report its
    // key twice.
    QCOMPARE(told, QStringList({ "D", "B" }));
}

QTEST_MAIN(TestKeyChooser)
#include "tst_key_chooser.moc"
