// The least any Qt program can do to show a window of the main window's outer size: the same
// toolkit set-up, one bare widget, ended as soon as it is on screen. "floor text" puts one line
// of text in it, the least that loads the toolkit's fonts.
#include "exposed.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Orvanel"));
    if (argc > 1 && QByteArrayView(argv[1]) == "text")
        new QLabel(QStringLiteral("Points left: 100"), &window);
    window.move(264, 82);
    window.resize(883, 640);
    window.show();
    QuitOnceExposed quit(&window);
    return application.exec();
}
