// Orvanel: plans a Light and a Dark force-power build for JK2 and writes the bind script that
// switches between them.
#include "Unit1.h"
#include "application.h"

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TWindowSet windows;
    Form1->show();
    return application.exec();
}
