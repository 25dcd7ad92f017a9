#include "Unit4.h"

TForm4 *Form4 = nullptr;

TForm4::TForm4(QWidget *parent)
    : TForm(QRect(522, 247, 257, 299), parent)
{
    finish_controls();
}
