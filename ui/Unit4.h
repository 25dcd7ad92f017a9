// The About window: the program's name, its credit and licence, and the link to the distributor's
// web address that the main window has too, with a state of its own.
#pragma once

#include "form.h"

class TWebLink;

class TForm4 : public TForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm4)

public:
    explicit TForm4(QWidget *parent = nullptr);

protected:
    void FormMouseMove() override;

private:
    void Button1Click();
    void Label76Click();
    void Label76MouseMove();

    TWebLink *link;
};

extern TForm4 *Form4;
