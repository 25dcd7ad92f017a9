// What a screen reader reads of the windows: which side and power each slider is, what its
// levels cost, which window is which though all have the same caption. The main window's tests
// check that the points left follow every change.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "accessible.h"
#include "announcer.h"
#include "gui_helpers.h"
#include "window_test.h"

#include <QAccessible>
#include <QComboBox>
#include <QListWidget>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QWheelEvent>

#include <memory>
#include <set>

namespace {

QAccessibleInterface *interface(QObject *object)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    if (!face)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return face;
}

QString accessible(QObject *object, QAccessible::Text text)
{
    return interface(object)->text(text);
}

// The name a screen reader gives a control: that of the label it belongs to, where there is one
// (on some desktops a drop-down list's own name is its chosen item), else its own.
QString presented_name(QObject *object)
{
    const auto labels = interface(object)->relations(QAccessible::Label);
    return labels.isEmpty() ? accessible(object, QAccessible::Name) : labels.first().first->text(QAccessible::Name);
}

// Handles what the last input left to do: the program tells the reader once it is handled.
void settle()
{
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
}

void wheel_up(QWidget *target)
{
    const QPointF inside(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(inside, target->mapToGlobal(inside), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// One step of a player, or of the program itself: "TrackBar1 Right" focuses the control and
// presses the key, "focus ComboBox1", "wheel TrackBar2", "click Button3", "middle TrackBar2" (a
// middle click, which sets a slider where it is clicked), "increase TrackBar2", a reader's step up
// of a slider, and "set TrackBar3 2", which sets a slider as the program does, not the player.
void act(const QString &step)
{
    const QStringList words = step.split(u' ');
    const QString &verb = words.first();
    const bool key = !QStringList { "focus", "wheel", "click", "middle", "set", "increase" }.contains(verb);
    QWidget *target = control(Form1, key ? verb : words.at(1));
    if (key) {
        target->setFocus();
        settle();
        QTest::keyClick(target, static_cast<Qt::Key>(QKeySequence::fromString(words.at(1))[0].key()));
    } else if (verb == QLatin1String("focus")) {
        target->setFocus();
    } else if (verb == QLatin1String("wheel")) {
        wheel_up(target);
    } else if (verb == QLatin1String("click")) {
        QTest::mouseClick(target, Qt::LeftButton);
    } else if (verb == QLatin1String("middle")) {
        QTest::mouseClick(target, Qt::MiddleButton, {}, QPoint(target->width() - 8, target->height() / 2));
    } else if (verb == QLatin1String("increase")) {
        interface(target)->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    } else {
        static_cast<QSlider *>(target)->setValue(words.at(2).toInt());
    }
    settle();
}

// What reaches the platform's accessibility bridge, and through it the screen reader: every event
// the program and the toolkit send while it lives, by type, in order.
class EventRecorder {
public:
    EventRecorder()
    {
        recorder = this;
        passed_to = QAccessible::installUpdateHandler(record);
    }
    ~EventRecorder()
    {
        QAccessible::installUpdateHandler(passed_to);
        recorder = nullptr;
    }
    EventRecorder(const EventRecorder &) = delete;
    EventRecorder &operator=(const EventRecorder &) = delete;

    QStringList events;

private:
    static void record(QAccessibleEvent *event)
    {
        const QObject *object = event->object();
        QString seen = QStringLiteral("%1 %2").arg(
            QLatin1String(QMetaEnum::fromType<QAccessible::Event>().valueToKey(event->type())),
            object->objectName().isEmpty() ? QLatin1String(object->metaObject()->className()) : object->objectName());
        if (event->type() == QAccessible::ValueChanged)
            seen += u' ' + static_cast<QAccessibleValueChangeEvent *>(event)->value().toString();
        recorder->events << seen;
        QAccessible::installUpdateHandler(recorder->passed_to);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(record);
    }

    static inline EventRecorder *recorder = nullptr;
    QAccessible::UpdateHandler passed_to = nullptr;
};

} // namespace

// The toolkit tells a reader nothing, and the program tells it nothing, until its bridge to the
// accessibility bus is up: the fixture waits for it. The window with the keyboard, as a reader
// presents it.
class TestAccessibility : public WindowTest {
    Q_OBJECT

public:
    TestAccessibility()
        : WindowTest(Made::EachTest, Shown::WithKeyboard)
    {
    }

private slots:
    void controls_named_data();
    void controls_named();
    void every_slider_has_a_name_of_its_own();
    void slider_descriptions_data();
    void slider_descriptions();
    void windows_told_apart();
    void changes_heard_data();
    void changes_heard();
    void heard_as_a_status_message();
    void key_told_with_its_controls();
    void key_list_read_whole();
    void dialogs_to_a_reader();
    void events_bounded_data();
    void events_bounded();
};

void TestAccessibility::controls_named_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("Light Jump") << 1 << "TrackBar1"
                                << "Light Side Force Jump";
    QTest::newRow("Dark Jump, same power") << 1 << "TrackBar14"
                                           << "Dark Side Force Jump";
    QTest::newRow("Light slot 6") << 1 << "TrackBar6"
                                  << "Light Side Force Absorb";
    QTest::newRow("Dark slot 6, a power of its own") << 1 << "TrackBar19"
                                                     << "Dark Side Force Grip";
    QTest::newRow("Dark Pull, with the Push handler") << 1 << "TrackBar16"
                                                      << "Dark Side Force Pull";
    QTest::newRow("Dark Saber Throw, locked") << 1 << "TrackBar26"
                                              << "Dark Side Saber Throw";
    QTest::newRow("Light rank") << 1 << "ComboBox1"
                                << "Light Side rank";
    QTest::newRow("Dark rank") << 1 << "ComboBox2"
                               << "Dark Side rank";
    QTest::newRow("script box") << 2 << "RichEdit1"
                                << "Bind script";
    QTest::newRow("key list") << 3 << "ListBox1"
                              << "Key";
    // Controls with a caption of their own are read by it.
    QTest::newRow("Create binds") << 1 << "Button1"
                                  << "Create binds";
    QTest::newRow("Ok") << 3 << "Button1"
                        << "Ok";
}

void TestAccessibility::controls_named()
{
    QFETCH(int, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QWidget *named = ::control(form(window), control);
    QCOMPARE(presented_name(named), name);
    // Where a screen reader takes a control's own name and no label's: the name given to it, or
    // else what the toolkit reads from it.
    const QString own = named->accessibleName();
    QCOMPARE(own.isEmpty() ? accessible(named, QAccessible::Name) : own, name);
}

// Each side has its own slider at each place: none may be read like another.
void TestAccessibility::every_slider_has_a_name_of_its_own()
{
    std::set<QString> names;
    for (QSlider *slider : Form1->findChildren<QSlider *>()) {
        const QString name = accessible(slider, QAccessible::Name);
        QVERIFY2(name.startsWith(QStringLiteral("Light Side ")) || name.startsWith(QStringLiteral("Dark Side ")),
            qPrintable(name));
        names.insert(name);
    }
    QCOMPARE(names.size(), 26u);
}

void TestAccessibility::slider_descriptions_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("description");
    QTest::newRow("Jump: its first level is free")
        << QStringList {} << "TrackBar1"
        << "Level 1 costs 0, level 2 costs 2 more, level 3 costs 6 more. Points left: 100";
    QTest::newRow("Dark Rage") << QStringList {} << "TrackBar22"
                               << "Level 1 costs 4, level 2 costs 6 more, level 3 costs 8 more. Points left: 100";
    QTest::newRow("Light Saber Defend, locked")
        << QStringList {} << "TrackBar12"
        << "Level 1 costs 1, level 2 costs 5 more, level 3 costs 8 more. Points left: 100";
    QTest::newRow("another slider of the side, after a move")
        << QStringList { "TrackBar1 End" } << "TrackBar5"
        << "Level 1 costs 2, level 2 costs 5 more, level 3 costs 8 more. Points left: 92";
    QTest::newRow("the other side's, after a rank change")
        << QStringList { "click Button3", "focus ComboBox2", "ComboBox2 Home" } << "TrackBar14"
        << "Level 1 costs 0, level 2 costs 2 more, level 3 costs 6 more. Points left: 5";
    QTest::newRow("after Reset all") << QStringList { "TrackBar2 End", "click Button4" } << "TrackBar2"
                                     << "Level 1 costs 1, level 2 costs 3 more, level 3 costs 6 more. Points left: 100";
}

// As the captions under the slider show them, with the side's points left as they stand.
void TestAccessibility::slider_descriptions()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, slider);
    QFETCH(QString, description);
    for (const QString &step : steps)
        act(step);
    QCOMPARE(accessible(control(Form1, slider), QAccessible::Description), description);
}

// Every caption is "Orvanel", as designed; the names tell the windows apart.
void TestAccessibility::windows_told_apart()
{
    QStringList names;
    for (int number = 1; number <= 4; ++number) {
        QCOMPARE(form(number)->windowTitle(), QString("Orvanel"));
        names << accessible(form(number), QAccessible::Name);
    }
    QCOMPARE(names, QStringList({ "Orvanel", "Orvanel bind script", "Orvanel key chooser", "About Orvanel" }));
}

void TestAccessibility::changes_heard_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("heard");
    QTest::newRow("keys on the focused slider, Jump's floor of 1 included")
        << QStringList { "TrackBar1 Right", "TrackBar1 End", "TrackBar1 Home", "TrackBar1 Left", "TrackBar2 PgUp" }
        << QStringList { "Level 2. Points left: 98", "Level 3. Points left: 92", "Level 1. Points left: 100",
               "Level 1. Points left: 99" };
    QTest::newRow("the wheel, with the focus and without")
        << QStringList { "focus TrackBar1", "wheel TrackBar1", "wheel TrackBar2" }
        << QStringList { "Level 2. Points left: 98", "Light Side Force Push, level 1. Points left: 97" };
    QTest::newRow("a click that brings the focus names the slider") << QStringList { "focus TrackBar1",
        "middle TrackBar3", "middle TrackBar3" } << QStringList { "Light Side Force Pull, level 3. Points left: 90" };
    QTest::newRow("negative points left")
        << QStringList { "TrackBar1 End", "focus ComboBox1", "ComboBox1 Home" }
        << QStringList { "Level 3. Points left: 92", "Jedi Master (100). Points left: 92",
               "Initiate (5). Points left: -3" };
    QTest::newRow("Saber Attack unlocks, clears and locks")
        << QStringList { "TrackBar11 Right", "TrackBar12 End", "TrackBar11 Left" }
        << QStringList { "Level 1. Saber Defend and Saber Throw unlocked. Points left: 99", "Level 3. Points left: 85",
               "Level 0. Saber Defend and Saber Throw locked at 0. Points left: 100" };
    QTest::newRow("ranks, and the one already shown chosen again")
        << QStringList { "focus ComboBox1", "ComboBox1 Up", "ComboBox1 Down", "ComboBox1 Down" }
        << QStringList { "Jedi Master (100). Points left: 100", "Jedi Knight (75). Points left: 75",
               "Jedi Master (100). Points left: 100" };
    QTest::newRow("the Dark side's own") << QStringList { "click Button3", "TrackBar19 Right", "focus ComboBox2",
        "ComboBox2 Up" }
                                         << QStringList { "Dark Side shown", "Level 1. Points left: 99",
                                                "Jedi Master (100). Points left: 99",
                                                "Jedi Knight (75). Points left: 74" };
    QTest::newRow("sides and resets") << QStringList { "click Button3", "click Button2", "TrackBar1 End",
        "click Button3", "click Button4", "click Button4" }
                                      << QStringList { "Dark Side shown", "Light Side shown",
                                             "Level 3. Points left: 92", "Dark Side shown",
                                             "All levels reset. Points left: 100",
                                             "All levels reset. Points left: 100" };
    QTest::newRow("a reader's steps, with the focus elsewhere")
        << QStringList { "focus TrackBar1", "increase TrackBar2", "increase TrackBar2" }
        << QStringList { "Light Side Force Push, level 1. Points left: 99",
               "Light Side Force Push, level 2. Points left: 96" };
    QTest::newRow("changes the player did not make")
        << QStringList { "set TrackBar3 2", "set TrackBar11 1" } << QStringList {};
}

// What the reader is told after each change, once, and nothing for a change the player did not make.
void TestAccessibility::changes_heard()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, heard);
    QSignalSpy told(Form1->findChild<TAnnouncer *>(), &TAnnouncer::announced);
    for (const QString &step : steps)
        act(step);
    QStringList said;
    for (const QList<QVariant> &arguments : told)
        said << arguments.first().toString();
    QCOMPARE(said, heard);
}

// Where the toolkit has announcements of its own, a text is one of them. Before,
// Orca reads a notification when it appears, and names none that sits in a status bar, the
// window's last child; readers on Windows take no notice of that: the toolkit announces there a
// new value that is a text.
void TestAccessibility::heard_as_a_status_message()
{
    auto *announcer = Form1->findChild<TAnnouncer *>();
    QSignalSpy told(announcer, &TAnnouncer::announced);
    act("focus TrackBar1");
    EventRecorder recorder;
    act("TrackBar1 Right");
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.first().first().toString(), QString("Level 2. Points left: 98"));
    if (TAnnouncer::toolkit_announces()) {
        // From the control the player is on.
        QCOMPARE(recorder.events.last(), QString("Announcement TrackBar1"));
        QVERIFY(announcer->children().isEmpty());
        return;
    }
    QCOMPARE(recorder.events.mid(recorder.events.size() - 2),
        QStringList({ "ObjectShow TNotice", "ValueChanged TNotice Level 2. Points left: 98" }));
    QAccessibleInterface *notice = interface(announcer->children().last());
    QCOMPARE(notice->role(), QAccessible::Notification);
    QCOMPARE(notice->text(QAccessible::Name), QString("Level 2. Points left: 98"));
    QAccessibleInterface *status = notice->parent();
    QCOMPARE(status->role(), QAccessible::StatusBar);
    QCOMPARE(status->indexOfChild(notice), status->childCount() - 1);
    // The status bar's window lists it among its children, where the reader looks for it.
    QAccessibleInterface *window = status->parent();
    QCOMPARE(window->object(), Form1);
    QCOMPARE(window->indexOfChild(status), window->childCount() - 1);
    QCOMPARE(window->child(window->childCount() - 1), status);
    // Nothing of it is on the screen.
    QVERIFY(announcer->findChildren<QWidget *>().isEmpty());
}

// The key chooser's list says the row it is on whenever it comes into focus, with the key the
// script binds where that is another row, and "Select Key", where the focus returns after "Ok",
// says the new key.
void TestAccessibility::key_told_with_its_controls()
{
    QWidget *button = control(Form1, "Button5");
    auto *list = control<QListWidget>(Form3, "ListBox1");
    auto *ok = control<QPushButton>(Form3, "Button1");
    QSignalSpy told(Form3->findChild<TAnnouncer *>(), &TAnnouncer::announced);
    const auto focus = [&told](QWidget *target) {
        target->setFocus();
        settle();
        return told.isEmpty() ? QString() : told.takeLast().first().toString();
    };
    QCOMPARE(accessible(button, QAccessible::Description), QString("Current Key: A"));
    Form3->show();
    Form3->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form3, patience));
    QCOMPARE(focus(list), QString("A, current key"));
    list->setCurrentRow(3);
    QCOMPARE(focus(ok), QString());
    QCOMPARE(focus(list), QString("D, current key A"));
    // Closed without "Ok", the chooser keeps its row, and says both again when it opens.
    Form3->hide();
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1, patience));
    Form3->show();
    Form3->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form3, patience));
    QCOMPARE(focus(list), QString("D, current key A"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(accessible(button, QAccessible::Description), QString("Current Key: D"));
    // Closed by "Ok", which had the focus, it opens on the list again, where the reader says the row.
    QCOMPARE(Form3->focusWidget(), ok);
    Form3->show();
    QCOMPARE(Form3->focusWidget(), list);
}

// The key list is read with all its keys, not only the ones it shows: its rows, each named by its
// key, the one it is on and, where the toolkit passes them to the reader (6.8 on Linux), how many
// there are and the place of each, which a reader would otherwise count among the rows shown.
void TestAccessibility::key_list_read_whole()
{
    auto *list = control<QListWidget>(Form3, "ListBox1");
    Form3->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form3, patience));
    list->setCurrentRow(3);
    QAccessibleInterface *face = interface(list);
    QCOMPARE(face->role(), QAccessible::List);
    QCOMPARE(face->childCount(), 100);
    QAccessibleInterface *row = face->child(3);
    QAccessibleInterface *last = face->child(99);
    QCOMPARE(last->role(), QAccessible::ListItem);
    QCOMPARE(last->text(QAccessible::Name), list->item(99)->text());
    QCOMPARE(last->parent(), face);
    QCOMPARE(face->indexOfChild(last), 99);
    QVERIFY(last->state().invisible);
    QVERIFY(!row->state().invisible);
    QVERIFY(row->state().selected);
    QCOMPARE(face->focusChild(), row);
    QCOMPARE(face->childAt(row->rect().center().x(), row->rect().center().y()), row);
#if ORVANEL_ATTRIBUTES_READ
    const auto attributes = [](QAccessibleInterface *of) {
        return of->attributesInterface()->attributeValue(QAccessible::Attribute::Custom).value<QHash<QString, QString>>();
    };
    QCOMPARE(attributes(face).value("setsize"), QString("100"));
    QCOMPARE(attributes(last).value("setsize"), QString("100"));
    QCOMPARE(attributes(last).value("posinset"), QString("100"));
    QCOMPARE(attributes(row).value("posinset"), QString("4"));
    // A reader picks a row as the keys do: the list moves there, and that row alone is chosen.
    QAccessibleSelectionInterface *selection = face->selectionInterface();
    QCOMPARE(selection->selectedItems(), QList<QAccessibleInterface *>({ row }));
    QVERIFY(selection->select(last));
    QCOMPARE(list->currentRow(), 99);
    QCOMPARE(selection->selectedItems(), QList<QAccessibleInterface *>({ last }));
    QVERIFY(!selection->unselect(last));
    QVERIFY(!selection->clear());
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>({ list->item(99) }));
    row->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(list->currentRow(), 3);
    QVERIFY(row->state().selected && !last->state().selected);
#endif
}

// A reader says the text of a dialog's labels as it opens, and only a dialog's: the About window's
// credit and licence, the script window's instruction before the box with the script (what it says
// is heard in e2e_screen_reader). Here: those two windows, and only they, are dialogs to a reader.
void TestAccessibility::dialogs_to_a_reader()
{
    QStringList dialogs;
    for (int number = 1; number <= 4; ++number) {
        if (interface(form(number))->role() == QAccessible::Dialog)
            dialogs << accessible(form(number), QAccessible::Name);
    }
    QCOMPARE(dialogs, QStringList({ "Orvanel bind script", "About Orvanel" }));
}

void TestAccessibility::events_bounded_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("points_shown");
    QTest::addColumn<int>("toolkit_reports");
    QStringList full;
    for (int number = 1; number <= 26; ++number)
        full << QStringLiteral("set TrackBar%1 3").arg(number);
    // What the toolkit reports of a change itself: a rank list's new value, each saber slider it
    // locks or unlocks, the focus a click brings. From 6.8 a rank list also keeps its closed
    // drop-down list's selection on its rank (qcombobox.cpp, QComboBoxPrivate::setCurrentIndex), and
    // the list reports the selection leaving one rank and reaching the other (qlistview.cpp,
    // QListView::selectionChanged).
    const int rank_list = 1 + (QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) ? 2 : 0);
    const int focus = 1;
    QTest::newRow("a slider move") << QStringList { "focus TrackBar1" } << "TrackBar1 Right" << 1 << 0;
    QTest::newRow("a rank change") << QStringList { "focus ComboBox1" } << "ComboBox1 Up" << 1 << rank_list;
    QTest::newRow("Reset all after full builds") << full << "click Button4" << 2 << 4 + focus;
    QTest::newRow("a Saber Attack clear")
        << QStringList { "set TrackBar11 2", "set TrackBar12 3", "set TrackBar13 3", "focus TrackBar11" }
        << "TrackBar11 Home" << 1 << 2;
}

// A screen reader drops events once too many come at once, and with them what it was to say:
// whatever an action changes, it sends a few: each side's points left shown once, one phrase that
// says what changed (the toolkit's announcement, or a notice that shows and reports its text), and
// what the toolkit reports of the change itself; none of the sliders the program moves.
void TestAccessibility::events_bounded()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, step);
    QFETCH(int, points_shown);
    QFETCH(int, toolkit_reports);
    for (const QString &before : setup)
        act(before);
    QSignalSpy told(Form1->findChild<TAnnouncer *>(), &TAnnouncer::announced);
    EventRecorder recorder;
    act(step);
    QCOMPARE(told.count(), 1);
    const QStringList phrases = recorder.events.filter(QRegularExpression("^(Announcement |ObjectShow TNotice)"));
    QCOMPARE(phrases.size(), 1);
    const int phrase = TAnnouncer::toolkit_announces() ? 1 : 2;
    QVERIFY2(recorder.events.size() <= points_shown + phrase + toolkit_reports, qPrintable(recorder.events.join(u',')));
    QCOMPARE(recorder.events.filter(QRegularExpression("^ValueChanged TrackBar")), QStringList());
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
