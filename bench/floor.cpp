// The least any Qt program can do to show a window of the main window's outer size: the same
// toolkit set-up, one bare widget, ended as soon as it is on screen.
#include "exposed.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Orvanel"));
    window.move(264, 82);
    window.resize(883, 640);
    window.show();
    QuitOnceExposed quit(&window);
    return application.exec();
}
