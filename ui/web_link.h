// A label that is a link to the distributor's web address: black, blue while the pointer is over
// it, with the pointing hand; a release of the left button inside it opens the address with the
// desktop's program for it. The window's handlers for the label call hover() and open(), and its
// handler for the pointer on the bare window calls leave().
#pragma once

#include <QObject>

#include <functional>

class QLabel;

class TWebLink : public QObject {
    Q_DISABLE_COPY_MOVE(TWebLink)

public:
    // moved and released are the window's handlers: the pointer moving over the label, and the
    // left button released inside it. The link lives as long as the label.
    TWebLink(QLabel *label, std::function<void()> moved, std::function<void()> released);

    // The hand goes on the whole window, so the labels around the link show it too until the
    // pointer next crosses the bare window.
    void hover();
    void leave();
    void open();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *label;
    std::function<void()> moved;
    std::function<void()> released;
};
