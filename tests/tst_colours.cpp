// The windows' colours on a dark desktop scheme, set before the program starts and another one
// while it runs: every text keeps at least the contrast its design colour has on a light button
// face, against the face it is drawn on.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "application.h"
#include "gui_helpers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// The light button face the design's colours are drawn for, the classic one, and the text box's white.
const QColor design_face(212, 208, 200);
const QColor white(255, 255, 255);

// A desktop's dark scheme: light text on a dark surface, dark boxes.
QPalette dark_scheme(QColor surface, QColor text)
{
    QPalette palette(text, surface, surface.lighter(130), surface.darker(130), surface.darker(110), text, Qt::white,
        surface.darker(150), surface);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    return palette;
}

double luminance(QColor colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(QColor a, QColor b)
{
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// The colour the widget's background is filled with: its own where it fills it, else its parent's.
QColor surface_under(const QWidget *widget)
{
    while (!widget->autoFillBackground() && !widget->isWindow())
        widget = widget->parentWidget();
    return widget->palette().color(widget->backgroundRole());
}

// The design's colour of each label's text: the titles blue and red, the grey caption font and
// the saber rows greyed as they start, all others the window text, black.
QColor design_colour(const QLabel *label)
{
    if (label->window() != Form1)
        return black;
    const int number = label->objectName().mid(5).toInt();
    if (number == 75)
        return blue;
    if (number == 74)
        return red;
    if (number == 77 || (number >= 56 && number <= 65) || (number >= 83 && number <= 92))
        return grey;
    return black;
}

struct Text {
    QString name;
    QColor colour;
    QColor face;
    double designed; // the contrast the design gives it
};

// Every text of the four windows: the colour it is drawn in, on what.
QList<Text> texts()
{
    QList<Text> found;
    for (int number = 1; number <= 4; ++number) {
        const QWidget *window = form(number);
        const auto name = [window](const QWidget *widget) {
            return QStringLiteral("%1 %2").arg(window->metaObject()->className(), widget->objectName());
        };
        for (const QLabel *label : window->findChildren<QLabel *>()) {
            found.push_back({ name(label), label->palette().color(QPalette::WindowText), surface_under(label),
                contrast(design_colour(label), design_face) });
        }
        for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            // A check box's text stands on the window, a push button's on its own face.
            const bool push = button->inherits("QPushButton");
            found.push_back({ name(button), button->palette().color(push ? QPalette::ButtonText : QPalette::WindowText),
                push ? button->palette().color(QPalette::Button) : surface_under(button),
                contrast(black, design_face) });
        }
        for (const QComboBox *ranks : window->findChildren<QComboBox *>()) {
            found.push_back({ name(ranks), ranks->palette().color(QPalette::ButtonText),
                ranks->palette().color(QPalette::Button), contrast(black, design_face) });
        }
        for (const QAbstractScrollArea *box : window->findChildren<QAbstractScrollArea *>()) {
            if (!qobject_cast<const QListWidget *>(box) && !qobject_cast<const QPlainTextEdit *>(box))
                continue;
            found.push_back({ name(box), box->palette().color(QPalette::Text), box->palette().color(QPalette::Base),
                contrast(black, white) });
        }
    }
    return found;
}

// The texts drawn with less contrast than designed.
QStringList too_faint()
{
    QStringList faint;
    for (const Text &text : texts()) {
        const double shown = contrast(text.colour, text.face);
        if (shown < text.designed - 1e-9) {
            faint << QStringLiteral("%1: %2 on %3, %4:1 where the design has %5:1")
                         .arg(text.name, text.colour.name(), text.face.name())
                         .arg(shown, 0, 'f', 2)
                         .arg(text.designed, 0, 'f', 2);
        }
    }
    return faint;
}

} // namespace

class TestColours : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dark_desktop_at_start();
    void scheme_changed_while_running_data();
    void scheme_changed_while_running();

private:
    std::unique_ptr<TWindowSet> windows;
};

void TestColours::init()
{
    QVERIFY(show_main_window(windows));
    for (int number = 2; number <= 4; ++number)
        form(number)->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form4, patience));
}

void TestColours::cleanup()
{
    windows.reset();
}

void TestColours::dark_desktop_at_start()
{
    QVERIFY(texts().size() > 100);
    const QStringList faint = too_faint();
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(u'\n')));
}

void TestColours::scheme_changed_while_running_data()
{
    QTest::addColumn<QPalette>("scheme");
    QTest::newRow("darker") << dark_scheme(QColor(30, 30, 32), QColor(200, 200, 200));
    QTest::newRow("black and white") << dark_scheme(Qt::black, Qt::white);
}

void TestColours::scheme_changed_while_running()
{
    QFETCH(QPalette, scheme);
    // As a desktop's settings tool gives the running program its new scheme.
    QApplication::setPalette(scheme);
    QCoreApplication::processEvents();
    const QStringList faint = too_faint();
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(u'\n')));
    // The link as the pointer is over it, in its other colour.
    QLabel *link = control<QLabel>(Form1, "Label76");
    QTest::mouseMove(Form1->surface(), QPoint(860, 500));
    QTest::mouseMove(link, QPoint(5, 5));
    QCOMPARE(text_colour(link), blue);
    QVERIFY(contrast(text_colour(link), surface_under(link)) >= contrast(blue, design_face));
}

// As main has it: the program's own application object, started while the desktop's scheme is dark.
int main(int argc, char *argv[])
{
    QApplication::setPalette(dark_scheme(QColor(66, 66, 69), QColor(220, 220, 220)));
    TApplication application(argc, argv);
    TestColours test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_colours.moc"
