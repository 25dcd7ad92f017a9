// The key chooser: the game's key names, one of which the bind script binds.
#pragma once

#include "form.h"

class TForm3 : public TForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm3)

public:
    explicit TForm3(QWidget *parent = nullptr);
};

extern TForm3 *Form3;
