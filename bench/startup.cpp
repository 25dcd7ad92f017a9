// The program's start as main runs it, ended as soon as the main window is on screen.
#include "Unit1.h"
#include "application.h"
#include "exposed.h"

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TWindowSet windows;
    Form1->show();
    QuitOnceExposed quit(Form1);
    return application.exec();
}
