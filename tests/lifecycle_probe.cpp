// The program's start and end as main runs them, for tst_lifecycle to watch from outside:
//   lifecycle_probe exit|close-main|close-secondary|failure
// It prints what it saw on standard output.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "application.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// A handler that fails, as none of the program's should.
class Failing : public QObject {
protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QObject::event(e);
    }
};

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
                    Form1, [] { QTest::mouseClick(Form1->findChild<QPushButton *>("Button6"), Qt::LeftButton); },
                    Qt::QueuedConnection);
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
            } else if (scenario == u"failure") {
                QTimer::singleShot(50, [] {
                    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                    if (box) {
                        say("error box: " + box->windowTitle() + ": " + box->text());
                        box->accept();
                    }
                });
                QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
                QTimer::singleShot(100, [] {
                    say("loop goes on");
                    Form1->close();
                });
            }
        });
        rc = application.exec();
        say("loop ended");
    }
    say("windows destroyed");
    return rc;
}
