// Saves pictures of the real windows, for looking at the layout and for the README:
//   screenshots FOLDER
// Run it under a display as large as the windows (1280x1024 will do), or on the offscreen platform
// with a screen that size: QT_QPA_PLATFORM=offscreen:configfile=tests/offscreen.json.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "application.h"
#include "gui_helpers.h"

#include <QDir>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {

void save(QWidget *window, const QDir &folder, const QString &file)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window, patience))
        qFatal("window not shown");
    if (!window->grab().save(folder.filePath(file)))
        qFatal("cannot write %s", qPrintable(folder.filePath(file)));
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    if (argc != 2)
        qFatal("usage: screenshots FOLDER");
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    TWindowSet windows;

    // A plan under way on both sides, within both budgets.
    for (auto [number, level] :
        { std::pair { 1, 2 }, { 2, 2 }, { 4, 1 }, { 7, 3 }, { 11, 2 }, { 12, 1 }, { 15, 3 }, { 21, 2 } })
        Form1->findChild<QSlider *>(QStringLiteral("TrackBar%1").arg(number))->setValue(level);

    save(Form1, folder, QStringLiteral("main-light.png"));
    click(Form1, "Button3");
    save(Form1, folder, QStringLiteral("main-dark.png"));
    click(Form1, "Button2");
    click(Form1, "Button1");
    save(Form2, folder, QStringLiteral("script.png"));
    save(Form3, folder, QStringLiteral("key-chooser.png"));
    save(Form4, folder, QStringLiteral("about.png"));
    return 0;
}
