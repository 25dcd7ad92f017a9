// What the program's four windows share: the caption, the designed place and size, the font and
// the button-face surface that holds every control at fixed places, with scroll bars when the
// window is made smaller than the controls' extent.
#pragma once

#include <QFont>
#include <QWidget>

#include <string>
#include <string_view>

class QLabel;
class QPushButton;
class QScreen;
class QScrollArea;

// The program's texts are single-byte, Latin-1: shown as the toolkit's text, and taken back byte
// for byte.
QString ansi_text(std::string_view bytes);
std::string ansi_bytes(const QString &text);

// The window font at the given character height, "MS Sans Serif" where it exists, else the
// nearest sans-serif.
QFont form_font(int pixel_height, bool bold = false);

// The frame and title bar that the desktop last put around one of the program's windows; none
// until a window manager has framed one (and never on a display without one).
QMargins desktop_frame_margins();

// The frame and title bar around a shown window, once the desktop has told them; none before.
QMargins frame_margins(const QWidget *window);

// Where a window stands, as frames: outer places and sizes, frame and title bar included. No
// window is ever larger than the work area of its screen (the screen less its taskbars, panels
// and docks), and none stands outside it, so that its title bar and every control can be reached;
// where the window is smaller than its controls, its scroll bars reach the rest.

// The frame a window designed at `design` is shown in, under the frame and title bar `frame` the
// desktop puts around it: at its designed place and size, except that the window's own area is
// never smaller than the one the design allows for inside its frame (a taller title bar makes the
// window taller), and that the whole frame is kept inside `work_area`.
QRect shown_frame(QRect design, QMargins frame, QRect work_area);

// The frame moved left or up (or right or down) just enough to lie inside the work area; where
// it is wider or taller than the work area, it takes the work area's width or height, at its left
// or top edge.
QRect fitted_frame(QRect frame, QRect work_area);

// A frame of this size centred in the work area, and kept inside it.
QRect centred_frame(QSize outer, QRect work_area);

// The work area of a screen (none without one), and of the screen that holds the point, else of the
// primary screen.
QRect work_area(const QScreen *screen);
QRect work_area_at(QPoint place);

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
    void place(QMargins frame);
    void keep_on_screen(QRect outer);
    void watch_screen();
    void screen_changed();
    void fit_screen();
    QRect designed_frame(QMargins frame) const;
    QMargins known_frame() const;

    QScrollArea *scroll_area_ = nullptr;
    QWidget *surface_ = nullptr;
    QRect design_outer; // place and size, frame and title bar included
    bool frame_fitted = false;
    bool screen_watched = false;
};
