// The key chooser: the game's key names, one of which the bind script binds. Confirming a key
// hands it to the main window's build model and its "Current Key: " label.
#pragma once

#include "form.h"

class QListWidget;
class TAnnouncer;

class TForm3 : public TForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm3)

public:
    explicit TForm3(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void Button1Click();
    void ListBox1DblClick();
    void confirm();

    QListWidget *ListBox1;
    TAnnouncer *announcer;
};

extern TForm3 *Form3;
