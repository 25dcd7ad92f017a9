// The script window: the bind script in an editable box, for the player to copy into the
// game's autoexec.cfg.
#pragma once

#include "form.h"

#include <string>

class QPlainTextEdit;

class TForm2 : public TForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm2)

public:
    explicit TForm2(QWidget *parent = nullptr);

    // The box's whole text, line breaks as CR LF.
    void set_script(const std::string &script);
    std::string script() const;

private:
    void Button1Click();

    QPlainTextEdit *RichEdit1;
};

extern TForm2 *Form2;
