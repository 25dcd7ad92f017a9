// The program's frame: the application object with its safety net, the program's message box,
// the window set and the way "Exit" ends the program.
#pragma once

#include <QApplication>

#include <concepts>
#include <exception>
#include <memory>

class TForm1;
class TForm2;
class TForm3;
class TForm4;

class TApplication : public QApplication {
    Q_OBJECT

public:
    // Every argument is ignored: the toolkit sees the program's name alone, and the program's
    // choice of display on a Wayland session. The caller's argv stays as it was.
    TApplication(int argc, char **argv);

    // A failure escaping a handler is shown in an error box and the loop goes on; once the
    // program is ending, no further event reaches anything.
    bool notify(QObject *receiver, QEvent *event) override;
};

// Shows a failure that escaped a handler of the receiver in the toolkit's error box; the program
// goes on.
void show_failure(QObject *receiver, std::exception_ptr failure);

// A handler as it is connected to a control's signal, with the safety net at its boundary: no
// exception may cross the toolkit's signal and slot connection, so a failure escaping the handler
// is caught here and shown, and the signal's sender goes on as after any handler.
template <std::invocable Handler> auto guarded(QObject *receiver, Handler handler)
{
    return [receiver, handler = std::move(handler)] {
        std::exception_ptr failure;
        try {
            handler();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            show_failure(receiver, failure);
    };
}

template <typename Receiver, typename... Args> auto guarded(Receiver *receiver, void (Receiver::*handler)(Args...))
{
    return [receiver, handler](
               Args... args) { guarded(receiver, [receiver, handler, &args...] { (receiver->*handler)(args...); })(); };
}

// Ends the program from inside a handler: the event loop handles no further event and returns
// 0. Only the loop of a TApplication drops the remaining events.
void end_program();

// The title the program never sets: the program file's name without its folder, cut at its
// first dot, every letter after the first in lower case.
QString application_title(const QString &program_file);
QString application_title();

// The program's one kind of message: the text, one OK button, the application's title as
// caption, modal, centred on the screen where the desktop lets a program place its windows. It
// belongs to the owner, the window it is raised from, and the desktop keeps it above that window.
void message_box(QWidget *owner, const QString &text);

// The four windows, made in order and reachable through Form1 to Form4 while they live.
class TWindowSet {
public:
    TWindowSet();
    ~TWindowSet();
    TWindowSet(const TWindowSet &) = delete;
    TWindowSet &operator=(const TWindowSet &) = delete;

private:
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TForm3> form3;
    std::unique_ptr<TForm4> form4;
};
