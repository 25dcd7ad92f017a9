// The About window.
#pragma once

#include "form.h"

class TForm4 : public TForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm4)

public:
    explicit TForm4(QWidget *parent = nullptr);
};

extern TForm4 *Form4;
