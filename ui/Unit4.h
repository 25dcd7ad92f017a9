// The About window: the program's name, its credit and licence, and a link to the distributor's
// web address with the same hover and click behaviour as the main window's, in a state of its own.
#pragma once

#include "form.h"

class QLabel;

class TForm4 : public TForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm4)

public:
    explicit TForm4(QWidget *parent = nullptr);

protected:
    void FormMouseMove() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Button1Click();
    void Label76Click();
    void Label76MouseMove();

    QLabel *Label76;
};

extern TForm4 *Form4;
