// What a screen reader says right after the player changes something that no focused control
// reads out by itself: a slider's new level with the points left, a new rank, the side now shown.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

class TAnnouncer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAnnouncer)

public:
    explicit TAnnouncer(QWidget *window);
    ~TAnnouncer() override;

    // The text is said once the event at hand is handled. One action is said once: a later text
    // within the same event takes the place of an earlier one. With no screen reader listening,
    // nothing is made or said.
    void announce(const QString &text);
    // The same, with the text made when it is said.
    void announce(std::function<QString()> text);
    bool pending() const { return bool(pending_); }

    // Whether a text is said through the toolkit's own announcement, one report to the reader,
    // or else as a notice that shows and reports its text, two.
    static bool toolkit_announces();

    // For a control whose new value the program says itself, in a text of its own: until the
    // event at hand is handled, the control's own reports of a new value do not reach the reader,
    // which would say the value a second time.
    void hold_value_reports(QObject *control);

signals:
    void announced(const QString &text);

private:
    void send();
    void release_value_reports();

    QWidget *const window_;
    std::function<QString()> pending_;
};
