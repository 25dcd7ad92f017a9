// The program's start and end as main runs them, for tst_lifecycle, tst_footprint and
// tst_command_line to watch from outside:
//   lifecycle_probe exit|close-main|close-secondary|failure|failing-button|session|options [ARGUMENT...]
// It prints what it saw on standard output. Arguments after the scenario go to the application
// object as they would from the command line.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "application.h"
#include "gui_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The About window, as a failure would leave it: showing it fails, and with it "About"'s handler.
class FailingAbout : public TForm4 {
public:
    void setVisible(bool visible) override
    {
        if (visible)
            throw std::runtime_error("About failed");
        TForm4::setVisible(visible);
    }
};

// An event handler that fails, as none of the program's should.
class Failing : public QObject {
protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QObject::event(e);
    }
};

void press(QWidget *window, const char *control, Qt::Key key, int times)
{
    auto *target = window->findChild<QWidget *>(QLatin1String(control));
    for (int i = 0; i < times; ++i)
        QTest::keyClick(target, key);
}

// A whole session as a player has it, ended by "Exit": Light Jump 3, Saber Attack 2 and Saber
// Defend 1 at Jedi Knight; Dark Grip 3 and Lightning 3 at Initiate, which overspends; the fourth
// key of the chooser; visualization on; the About window opened and closed; "Create binds", its
// warning answered, and the script printed line by line.
void session()
{
    press(Form1, "TrackBar1", Qt::Key_Right, 2);
    press(Form1, "TrackBar11", Qt::Key_Right, 2);
    press(Form1, "TrackBar12", Qt::Key_Right, 1);
    press(Form1, "ComboBox1", Qt::Key_Up, 1);
    click(Form1, "Button3");
    press(Form1, "TrackBar19", Qt::Key_Right, 3);
    press(Form1, "TrackBar21", Qt::Key_Right, 3);
    press(Form1, "ComboBox2", Qt::Key_Up, 6);
    click(Form1, "Button5");
    press(Form3, "ListBox1", Qt::Key_Down, 3);
    click(Form3, "Button1");
    click(Form1, "CheckBox1");
    click(Form1, "Button7");
    click(Form4, "Button1");

    ModalAnswerer answerer([](QMessageBox *box) { say("warning: " + box->text()); });
    click(Form1, "Button1");
    for (const QString &line : QString::fromStdString(Form2->script()).split(QStringLiteral("\r\n")))
        say("script: " + line);
    click(Form1, "Button6");
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    const QString scenario = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    Failing failing;
    int rc = 0;
    {
        TWindowSet windows;
        Form1->show();
        QTimer::singleShot(0, [&] {
            if (scenario == u"exit") {
                Form2->show();
                Form3->show();
                // Two events in the queue, handled in one pass: the click, then one that must
                // never run.
                QMetaObject::invokeMethod(
                    Form1, [] { click(Form1, "Button6"); }, Qt::QueuedConnection);
                QMetaObject::invokeMethod(
                    Form1, [] { say("event handled after Exit"); }, Qt::QueuedConnection);
            } else if (scenario == u"close-main") {
                Form3->show();
                Form4->show();
                Form1->close();
            } else if (scenario == u"close-secondary") {
                Form3->show();
                Form3->close();
                Form2->show();
                Form2->close();
                say(QStringLiteral("main shown %1, key chooser shown %2, script shown %3")
                        .arg(Form1->isVisible())
                        .arg(Form3->isVisible())
                        .arg(Form2->isVisible()));
                Form1->close();
            } else if (scenario == u"session") {
                session();
            } else if (scenario == u"options") {
                // How the program stands and looks, whatever followed the scenario on the
                // command line.
                say(QStringLiteral("arguments: %1").arg(QCoreApplication::arguments().size()));
                say(QStringLiteral("layout: %1")
                        .arg(QGuiApplication::isRightToLeft() ? QStringLiteral("right to left")
                                                              : QStringLiteral("left to right")));
                const QList<QWidget *> controls = Form1->findChildren<QWidget *>();
                say(QStringLiteral("mirrored controls: %1")
                        .arg(std::count_if(controls.cbegin(), controls.cend(),
                            [](const QWidget *control) { return control->isRightToLeft(); })));
#if QT_CONFIG(style_stylesheet) // Qt for Windows is built without style sheets
                say(QStringLiteral("style sheet: \"%1\"").arg(application.styleSheet()));
#endif
                const QRect frame = Form1->windowHandle()->frameGeometry();
                say(QStringLiteral("main window: %1,%2 %3x%4")
                        .arg(frame.x())
                        .arg(frame.y())
                        .arg(frame.width())
                        .arg(frame.height()));
                const QImage picture = Form1->grab().toImage();
                say(QStringLiteral("picture: ")
                    + QCryptographicHash::hash(
                        QByteArrayView(picture.constBits(), picture.sizeInBytes()), QCryptographicHash::Sha1)
                          .toHex());
                Form1->close();
            } else if (scenario == u"failing-button") {
                // "About"'s handler fails within its button's clicked signal; the button's other
                // handlers still run, its error box is answered, and the loop goes on.
                auto *answerer = new ModalAnswerer(
                    [](QMessageBox *box) { say("error box: " + box->windowTitle() + ": " + box->text()); });
                answerer->setParent(Form1);
                auto *about = control<QPushButton>(Form1, "Button7");
                QObject::connect(about, &QPushButton::clicked, [] { say("next handler of About"); });
                FailingAbout failing_about;
                TForm4 *shown_about = std::exchange(Form4, &failing_about);
                QTest::mouseClick(about, Qt::LeftButton);
                Form4 = shown_about;
                say(QStringLiteral("About button down %1").arg(about->isDown()));
                QTest::mouseClick(control<QPushButton>(Form1, "Button4"), Qt::LeftButton);
                say(QStringLiteral("loop goes on: %1").arg(Form1->findChild<QLabel *>("Label66")->text()));
                Form1->close();
            } else if (scenario == u"failure") {
                // The error box is answered once it shows; once it is gone, the loop goes on.
                auto *answerer = new ModalAnswerer(
                    [](QMessageBox *box) { say("error box: " + box->windowTitle() + ": " + box->text()); });
                answerer->setParent(Form1);
                auto *after_box = new QTimer(Form1);
                QObject::connect(after_box, &QTimer::timeout, [answerer, after_box] {
                    if (answerer->boxes.empty() || QApplication::activeModalWidget())
                        return;
                    after_box->stop();
                    say("loop goes on");
                    Form1->close();
                });
                after_box->start(10);
                QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
            }
        });
        rc = application.exec();
        say("loop ended");
    }
    say("windows destroyed");
    return rc;
}
