// What the program's four windows share: the caption, the designed place and size, the font and
// the button-face surface that holds every control at fixed places, with scroll bars when the
// window is made smaller than the controls' extent.
#pragma once

#include <QFont>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

// The window font at the given character height, "MS Sans Serif" where it exists, else the
// nearest sans-serif.
QFont form_font(int pixel_height, bool bold = false);

// The frame and title bar that the desktop last put around one of the program's windows; none
// until a window manager has framed one (and never on a display without one).
QMargins desktop_frame_margins();

// The frame and title bar around a shown window, once the desktop has told them; none before.
QMargins frame_margins(const QWidget *window);

class TForm : public QWidget {
    Q_OBJECT

public:
    // The designed place and outer size, frame and title bar included.
    explicit TForm(QRect design_frame, QWidget *parent = nullptr);

    QWidget *surface() const { return surface_; }
    QScrollArea *scroll_area() const { return scroll_area_; }

protected:
    QLabel *add_label(const QString &name, const QString &text, QPoint place);
    QPushButton *add_button(const QString &name, const QString &text, QRect place);
    void set_text_colour(QWidget *widget, QColor colour);
    // A font and colour of the label's own; the label keeps fitting its text.
    void style_label(QLabel *label, const QFont &font, QColor colour);

    // The window's own events: painting its surface and the pointer moving over the bare surface,
    // not over one of its controls.
    virtual void FormPaint(QPainter &) { }
    virtual void FormMouseMove() { }

    // Call once all controls are made: sizes the surface to the designed window's inner area or
    // the controls' extent, if larger, and keeps pointer moves over the controls from reaching
    // the surface as moves over the bare window. Labels show the window's pointer, the other
    // controls their own.
    void finish_controls();

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit_frame(QMargins frame);
    QRect framed_geometry(QMargins frame) const;

    QScrollArea *scroll_area_;
    QWidget *surface_;
    QRect design_outer; // place and size, frame and title bar included
    bool frame_fitted = false;
};
