#include "Unit3.h"

TForm3 *Form3 = nullptr;

TForm3::TForm3(QWidget *parent)
    : TForm(QRect(511, 254, 214, 449), parent)
{
    finish_controls();
}
