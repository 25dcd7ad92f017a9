// The key chooser: the game's key names, one of which the bind script binds. Confirming a key
// tells it to whoever listens; the program's window set hands it to the main window.
#pragma once

#include "form.h"

#include <string>

class QListWidget;
class TAnnouncer;

class TForm3 : public TForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm3)

public:
    explicit TForm3(QWidget *parent = nullptr);

signals:
    // The player confirmed a key: its name as the bind script writes it.
    void key_chosen(const std::string &key);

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
    QString chosen_key; // the key last confirmed, which the script binds; at first the first row
};

extern TForm3 *Form3;
