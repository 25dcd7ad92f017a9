// The script window: what "Create binds" puts there, what the player copies out of it, and how
// it hides.
#include "Unit1.h"
#include "Unit2.h"
#include "gui_helpers.h"
#include "window_test.h"

#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>

#include <memory>

namespace {

void create_binds()
{
    click(Form1, "Button1");
}

QPlainTextEdit *box()
{
    return control<QPlainTextEdit>(Form2, "RichEdit1");
}

// Keeps the box's text as it stood when the box was first drawn.
class FirstPaint : public QObject {
public:
    QString text;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && text.isNull())
            text = box()->toPlainText();
        return false;
    }
};

} // namespace

class TestScriptWindow : public WindowTest {
    Q_OBJECT

private slots:
    void layout();
    void first_drawn_with_the_script();
    void copy_gives_the_three_lines();
    void paste_takes_only_text_data();
    void paste_takes_only_text();
    void close_button_and_title_bar_hide_alike_data();
    void close_button_and_title_bar_hide_alike();
    void tab_moves_on_data();
    void tab_moves_on();
    void selection_shown_only_with_the_focus();
};

void TestScriptWindow::layout()
{
    QCOMPARE(control<QLabel>(Form2, "Label1")->text(),
        QString("Paste this text into your autoexec.cfg in the base folder of your JK2 installation. "));
    QCOMPARE(control<QLabel>(Form2, "Label1")->pos(), QPoint(48, 160));
    QCOMPARE(control(Form2, "Button1")->geometry(), QRect(184, 192, 89, 25));
    QCOMPARE(box()->geometry(), QRect(32, 24, 409, 121));
    QCOMPARE(box()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(box()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(box()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!box()->isReadOnly());
    QCOMPARE(Form2->pos(), QPoint(192, 107));
    QCOMPARE(control(Form2, "Button1")->nextInFocusChain(), box());
}

void TestScriptWindow::first_drawn_with_the_script()
{
    FirstPaint first;
    box()->viewport()->installEventFilter(&first);
    create_binds();
    QVERIFY(QTest::qWaitForWindowExposed(Form2, patience));
    QTRY_VERIFY_WITH_TIMEOUT(!first.text.isNull(), patience);
    QVERIFY(first.text.startsWith("set fstn \"set forcepowers 7-1-010000000000000000; "));
    QVERIFY(!first.text.contains("RichEdit1"));
}

// Select all and copy, as the player does: the clipboard holds the script's three lines as
// plain text, CR LF between them and nothing after the last.
void TestScriptWindow::copy_gives_the_three_lines()
{
    create_binds();
    QVERIFY(QTest::qWaitForWindowExposed(Form2, patience));
    box()->setFocus();
    QTest::keySequence(box(), QKeySequence::SelectAll);
    QTest::keySequence(box(), QKeySequence::Copy);
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied);
    QCOMPARE(copied->formats(), QStringList { "text/plain" });
    QCOMPARE(copied->text().toStdString(), Form2->script());
    QCOMPARE(copied->text().size(), 287);
    QVERIFY(copied->text().endsWith("\r\nbind A vstr fstn"));
}

void TestScriptWindow::paste_takes_only_text_data()
{
    QTest::addColumn<QString>("copied"); // nothing, data of no format, an image or a text
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pasted");
    QTest::newRow("nothing copied") << "nothing" << QString() << QString();
    QTest::newRow("data of no format") << "no format" << QString() << QString();
    QTest::newRow("an image alone") << "image" << QString() << QString();
    QTest::newRow("an empty text") << "text" << QString("") << QString();
    QTest::newRow("a text") << "text" << QString("bind X vstr fstn") << QString("bind X vstr fstn");
}

// Ctrl+V at the end of the script adds what the clipboard holds as text, and nothing where it holds
// none: the program goes on with the script as it was.
void TestScriptWindow::paste_takes_only_text()
{
    QFETCH(QString, copied);
    QFETCH(QString, text);
    QFETCH(QString, pasted);
    create_binds();
    QVERIFY(QTest::qWaitForWindowExposed(Form2, patience));
    if (copied == "nothing") {
        QGuiApplication::clipboard()->clear();
    } else {
        auto *data = new QMimeData;
        if (copied == "image")
            data->setImageData(QImage(4, 4, QImage::Format_RGB32));
        else if (copied == "text")
            data->setText(text);
        QGuiApplication::clipboard()->setMimeData(data);
    }
    box()->setFocus();
    QTest::keyClick(box(), Qt::Key_End, Qt::ControlModifier);
    const std::string before = Form2->script();
    QTest::keySequence(box(), QKeySequence::Paste);
    QCOMPARE(Form2->script(), before + pasted.toStdString());
}

void TestScriptWindow::close_button_and_title_bar_hide_alike_data()
{
    QTest::addColumn<bool>("title_bar");
    QTest::newRow("Close") << false;
    QTest::newRow("title bar") << true;
}

void TestScriptWindow::close_button_and_title_bar_hide_alike()
{
    QFETCH(bool, title_bar);
    create_binds();
    QVERIFY(QTest::qWaitForWindowExposed(Form2, patience));
    QTest::keyClicks(box(), "edited");
    const std::string edited = Form2->script();
    if (title_bar)
        Form2->close();
    else
        click(Form2, "Button1");
    QVERIFY(!Form2->isVisible());
    QVERIFY(Form1->isVisible());
    QCOMPARE(Form2->script(), edited); // kept while hidden, until the next "Create binds"
    create_binds();
    QVERIFY(Form2->isVisible());
    QCOMPARE(Form2->script().size(), 287u);
}

void TestScriptWindow::tab_moves_on_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
}

// A tab typed into the box would go with the script into autoexec.cfg: Tab and Shift+Tab leave
// the text alone and move the focus, here to "Close", the window's only other stop.
void TestScriptWindow::tab_moves_on()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    create_binds();
    QVERIFY(QTest::qWaitForWindowActive(Form2, patience));
    box()->setFocus();
    QTest::keyClick(box(), Qt::Key_End);
    const std::string before = Form2->script();
    QTest::keyClick(box(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(Form2->script(), before);
    QCOMPARE(QApplication::focusWidget(), control(Form2, "Button1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QApplication::focusWidget(), box());
    QCOMPARE(Form2->script(), before);
}

// Select all, then move the focus away: the box looks as if nothing were selected. Back in the
// box, the selection shows again.
void TestScriptWindow::selection_shown_only_with_the_focus()
{
    create_binds();
    QVERIFY(QTest::qWaitForWindowActive(Form2, patience));
    const QColor highlight = box()->palette().color(QPalette::Active, QPalette::Highlight);
    const auto highlighted = [highlight](const QImage &picture) {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                count += picture.pixelColor(x, y) == highlight;
        return count;
    };
    auto *close = control(Form2, "Button1");

    close->setFocus();
    const QImage unselected = box()->grab().toImage();
    box()->setFocus();
    QTest::keySequence(box(), QKeySequence::SelectAll);
    QVERIFY(box()->textCursor().hasSelection());
    QVERIFY(highlighted(box()->grab().toImage()) > 1000);

    close->setFocus();
    QVERIFY(box()->textCursor().hasSelection());
    QCOMPARE(box()->grab().toImage(), unselected);

    box()->setFocus();
    QVERIFY(highlighted(box()->grab().toImage()) > 1000);
}

QTEST_MAIN(TestScriptWindow)
#include "tst_script_window.moc"
