// Enter on the buttons of every window: a focused push button takes Enter and keypad Enter as it
// takes Space, as on the classic desktop; no button is a default one, so Enter anywhere else
// presses nothing.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "gui_helpers.h"
#include "window_test.h"

#include <QSignalSpy>

#include <memory>

namespace {

// Shows the window and gives it the keyboard.
bool activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    // Waiting matters because QApplication::focusWidget() follows the active window; until the
    // window is active, setFocus only notes which widget is to get the keyboard.
    return QTest::qWaitForWindowActive(window, patience);
}

} // namespace

class TestKeyboard : public WindowTest {
    Q_OBJECT

private slots:
    void enter_presses_the_focused_button_data();
    void enter_presses_the_focused_button();
    void enter_elsewhere_presses_nothing_data();
    void enter_elsewhere_presses_nothing();
};

void TestKeyboard::enter_presses_the_focused_button_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    // The window number is what form() takes, and the caption serves only to name the test row.
    // Ten buttons with two Enter keys each make twenty rows.
    const struct {
        int window;
        const char *button;
        const char *caption;
    } buttons[] = {
        { 1, "Button1", "Create binds" },
        { 1, "Button2", "Light Side" },
        { 1, "Button3", "Dark Side" },
        { 1, "Button4", "Reset all" },
        { 1, "Button5", "Select Key" },
        { 1, "Button6", "Exit" },
        { 1, "Button7", "About" },
        { 2, "Button1", "Close (script)" },
        { 3, "Button1", "Ok" },
        { 4, "Button1", "Close (About)" },
    };
    for (const auto &b : buttons) {
        QTest::addRow("%s, Enter", b.caption) << b.window << b.button << int(Qt::Key_Return);
        QTest::addRow("%s, keypad Enter", b.caption) << b.window << b.button << int(Qt::Key_Enter);
    }
}

void TestKeyboard::enter_presses_the_focused_button()
{
    QFETCH(int, window);
    QFETCH(QString, button);
    QFETCH(int, key);
    QVERIFY(activate(form(window)));
    auto *pressed = control<QPushButton>(form(window), button);
    // Taken before focus and key press, because a style may draw or size a default button
    // differently from a plain one.
    const QSize size = pressed->size();
    pressed->setFocus();
    QCOMPARE(QApplication::focusWidget(), pressed);
    QVERIFY(!pressed->isDefault());

    QSignalSpy clicked(pressed, &QPushButton::clicked);
    // The keypad's Enter arrives from a real keyboard with the keypad modifier set, and keyClick
    // sends only the modifiers it is given.
    const Qt::KeyboardModifiers keypad = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(pressed, Qt::Key(key), keypad);
    // Exactly one: a second click would mean that the same key press was handled twice.
    QCOMPARE(clicked.count(), 1);
    // Focused and pressed, it stays a plain button of its designed size.
    QVERIFY(!pressed->isDefault());
    QCOMPARE(pressed->size(), size);
}

void TestKeyboard::enter_elsewhere_presses_nothing_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::newRow("slider, Enter") << 1 << "TrackBar1" << int(Qt::Key_Return);
    QTest::newRow("check box, keypad Enter") << 1 << "CheckBox1" << int(Qt::Key_Enter);
    QTest::newRow("script box, Enter") << 2 << "RichEdit1" << int(Qt::Key_Return);
    QTest::newRow("key list, Enter") << 3 << "ListBox1" << int(Qt::Key_Return);
    QTest::newRow("key list, keypad Enter") << 3 << "ListBox1" << int(Qt::Key_Enter);
}

void TestKeyboard::enter_elsewhere_presses_nothing()
{
    QFETCH(int, window);
    QFETCH(QString, focused);
    QFETCH(int, key);
    QVERIFY(activate(form(window)));
    // Each spy sits behind a pointer because a QSignalSpy can be neither copied nor moved, which a
    // growing vector would need. The caption is kept beside it to name the button in a failure.
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> clicks;
    for (QPushButton *button : form(window)->findChildren<QPushButton *>())
        clicks.emplace_back(button->text(), std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
    // With no button found, the loop below would pass without having checked anything.
    QVERIFY(clicks.size() >= 1);
    control(form(window), focused)->setFocus();
    QCOMPARE(QApplication::focusWidget(), control(form(window), focused));

    // The key goes to the focused widget, but the spies cover all push buttons of the window,
    // since a default button would react to an Enter pressed elsewhere.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    for (const auto &[caption, spy] : clicks)
        QVERIFY2(spy->isEmpty(), qPrintable(caption));
    // Enter must not close or hide the window either, which the click counts alone would not show.
    QVERIFY(form(window)->isVisible());
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
