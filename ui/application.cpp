#include "application.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "config.h"
#include "form.h"

#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <exception>

namespace {

bool ending = false;

// Where the desktop lets a program place its windows, a message box centred on the screen, its
// frame and title bar included. The toolkit's own placement guesses the frame and puts the box too
// high; this one places the box for the frame the desktop gives the program's windows, before it
// is first shown, and once the desktop has framed the box itself, centres it again if that frame
// turned out different. A Wayland compositor places every window itself, a dialog as it places
// dialogs for the window it belongs to.
class TMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // lays the box out for its text and buttons
        if (placeable)
            centre(desktop_frame_margins());
    }

    bool event(QEvent *event) override
    {
        const bool handled = QMessageBox::event(event);
        const bool placed = event->type() == QEvent::Move || event->type() == QEvent::WindowActivate;
        if (placeable && placed && !framed) {
            const QMargins frame = frame_margins(this);
            if (!frame.isNull()) {
                framed = true;
                if (frame != desktop_frame_margins())
                    centre(frame);
            }
        }
        return handled;
    }

private:
    void centre(QMargins frame)
    {
        const QScreen *shown_on = screen() ? screen() : QGuiApplication::primaryScreen();
        setGeometry(centred_frame(size().grownBy(frame), work_area(shown_on)) - frame);
    }

    const bool placeable = !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
    bool framed = false;
};

// The program takes no command line, but the toolkit reads its own options from the one it is
// given: a style sheet file, a mirrored layout, a window geometry and more. So it is given the
// program's name alone, and at most the display the program chooses, in storage that lasts as long
// as the application object.
int toolkit_argc = 0;
char no_name[] = "";
char platform_option[] = "-platform";
char x11[] = "xcb";
char *toolkit_argv[] = { nullptr, nullptr, nullptr, nullptr };

// Where there is an X11 display, the program takes it, on a Wayland session too, where XWayland
// serves it: there the windows stand at their designed places, while a Wayland compositor places
// every window itself; and a desktop without the toolkit's Wayland plugin then has the toolkit
// print nothing about looking for it. Without X11 the toolkit chooses, and the player's own choice
// of platform always wins.
bool prefer_x11()
{
#ifdef Q_OS_LINUX
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY");
#else
    return false;
#endif
}

int &toolkit_arguments(int argc, char **argv)
{
    toolkit_argv[0] = argc > 0 && argv[0] ? argv[0] : no_name;
    toolkit_argc = 1;
    if (prefer_x11()) {
        toolkit_argv[toolkit_argc++] = platform_option;
        toolkit_argv[toolkit_argc++] = x11;
    }
    return toolkit_argc;
}

void show_box(QWidget *owner, QMessageBox::Icon icon, const QString &text)
{
    TMessageBox box(icon, application_title(), text, QMessageBox::Ok, owner);
    box.exec();
}

// A failure's box belongs to the window whose handler failed, while that window is shown.
void error_box(QObject *receiver, const QString &text)
{
    auto *widget = qobject_cast<QWidget *>(receiver);
    QWidget *owner = widget && widget->window()->isVisible() ? widget->window() : QApplication::activeWindow();
    show_box(owner, QMessageBox::Critical, text);
}

} // namespace

TApplication::TApplication(int argc, char **argv)
    : QApplication(toolkit_arguments(argc, argv), toolkit_argv)
{
    // Ties the windows to the installed desktop entry, which is how Wayland finds their icon
    // and name.
    setDesktopFileName(QStringLiteral(ORVANEL_APP_ID));
    // Every window, message boxes included, shows the installed icon's pictures, built into the
    // program. They are not looked up in the desktop's icon theme: on X11 that search through
    // the theme's folders added about a quarter to the work of starting, for the same pictures.
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/48x48/orvanel.png"), QSize(48, 48));
    icon.addFile(QStringLiteral(":/icons/128x128/orvanel.png"), QSize(128, 128));
    setWindowIcon(icon);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // While the loop winds down after "Exit", nothing more is handled; the windows' own
    // destruction afterwards runs outside the loop and is left alone.
    if (ending && QThread::currentThread()->loopLevel() > 0)
        return true;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &failure) {
        error_box(receiver, QString::fromLocal8Bit(failure.what()));
    } catch (...) {
        error_box(receiver, QStringLiteral("Unknown error"));
    }
    return false;
}

void show_failure(QObject *receiver, std::exception_ptr failure)
{
    QString text = QStringLiteral("Unknown error");
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &escaped) {
        text = QString::fromLocal8Bit(escaped.what());
    } catch (...) {
    }
    error_box(receiver, text);
}

void end_program()
{
    ending = true;
    QCoreApplication::exit(0);
}

QString application_title(const QString &program_file)
{
    QString name = QFileInfo(program_file).fileName();
    name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    return name.left(1) + name.mid(1).toLower();
}

QString application_title()
{
    return application_title(QCoreApplication::applicationFilePath());
}

void message_box(QWidget *owner, const QString &text)
{
    show_box(owner, QMessageBox::NoIcon, text);
}

TWindowSet::TWindowSet()
{
    form1 = std::make_unique<TForm1>();
    Form1 = form1.get();
    form2 = std::make_unique<TForm2>();
    Form2 = form2.get();
    form3 = std::make_unique<TForm3>();
    Form3 = form3.get();
    form4 = std::make_unique<TForm4>();
    Form4 = form4.get();
    QObject::connect(Form3, &TForm3::key_chosen, Form1, guarded(Form1, &TForm1::set_bind_key));
    // Closing the main window ends the program even while one of these is shown; closing one
    // of them only hides it.
    for (QWidget *secondary :
        { static_cast<QWidget *>(Form2), static_cast<QWidget *>(Form3), static_cast<QWidget *>(Form4) })
        secondary->setAttribute(Qt::WA_QuitOnClose, false);
}

TWindowSet::~TWindowSet()
{
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr;
}
