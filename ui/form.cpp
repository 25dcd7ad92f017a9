#include "form.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

QFont form_font(int pixel_height, bool bold)
{
    // Where the designed face is missing, the nearest sans-serif of the same widths comes first.
    static const bool substituted = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
            { QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"), QStringLiteral("Arial"),
                QStringLiteral("Liberation Sans") });
        return true;
    }();
    Q_UNUSED(substituted);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixel_height);
    font.setBold(bold);
    return font;
}

namespace {

// The frame and title bar the designed outer sizes allow for.
constexpr QMargins design_frame_margins(4, 30, 4, 4);

QMargins last_frame_margins;

// A push button as on the classic desktop: Enter and keypad Enter press it while it has the
// focus, as Space does. It is no default button, so nothing else in its window takes Enter, and
// it keeps the size and look of a plain button.
class TButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            click();
        else
            QPushButton::keyPressEvent(event);
    }
};

} // namespace

QMargins desktop_frame_margins()
{
    return last_frame_margins;
}

QMargins frame_margins(const QWidget *window)
{
    if (!window->windowHandle())
        return {};
    // While a window manager is still framing the window, the toolkit can work the margins out
    // from a frame that is not yet sized for it, or that still holds the window at its corner: no
    // frame has a negative side, and every frame has a left border or a title bar.
    const QMargins frame = window->windowHandle()->frameMargins();
    const bool told = frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0
        && (frame.left() > 0 || frame.top() > 0);
    return told ? frame : QMargins();
}

TForm::TForm(QRect design_frame, QWidget *parent)
    : QWidget(parent)
    , scroll_area_(new QScrollArea(this))
    , surface_(new QWidget)
    , design_outer(design_frame)
{
    setWindowTitle(QStringLiteral("Orvanel"));
    setFont(form_font(11));
    scroll_area_->setFrameShape(QFrame::NoFrame);
    scroll_area_->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_area_);

    QPalette surface_palette = palette();
    surface_palette.setColor(QPalette::Window, surface_palette.color(QPalette::Button));
    surface_->setPalette(surface_palette);
    surface_->setAutoFillBackground(true);
    surface_->setMouseTracking(true);
    surface_->installEventFilter(this);
    scroll_area_->setWidget(surface_);
    // The window's bare surface is the controls' surface and, where the window is larger, the
    // area around it; the scroll bars are controls with the ordinary pointer.
    scroll_area_->viewport()->setMouseTracking(true);
    scroll_area_->viewport()->installEventFilter(this);
    scroll_area_->horizontalScrollBar()->setCursor(Qt::ArrowCursor);
    scroll_area_->verticalScrollBar()->setCursor(Qt::ArrowCursor);

    move(design_frame.topLeft());
    resize(design_frame.size());
}

QLabel *TForm::add_label(const QString &name, const QString &text, QPoint place)
{
    auto *label = new QLabel(text, surface_);
    label->setObjectName(name);
    label->move(place);
    label->adjustSize();
    return label;
}

QPushButton *TForm::add_button(const QString &name, const QString &text, QRect place)
{
    auto *button = new TButton(text, surface_);
    button->setObjectName(name);
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}

void TForm::set_text_colour(QWidget *widget, QColor colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void TForm::style_label(QLabel *label, const QFont &font, QColor colour)
{
    label->setFont(font);
    set_text_colour(label, colour);
    label->adjustSize();
}

void TForm::finish_controls()
{
    QRect extent;
    for (QWidget *control : surface_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // A face wider than the designed one must not cut a caption short.
        if (qobject_cast<QAbstractButton *>(control) && control->width() < control->sizeHint().width())
            control->resize(control->sizeHint().width(), control->height());
        control->setAttribute(Qt::WA_NoMousePropagation);
        if (!qobject_cast<QLabel *>(control))
            control->setCursor(Qt::ArrowCursor);
        extent |= control->geometry();
    }
    surface_->setFixedSize(
        design_outer.size().shrunkBy(design_frame_margins).expandedTo(QSize(extent.right() + 1, extent.bottom() + 1)));
}

// The designed place and size count the frame and title bar. A window manager tells how large
// they are only once it has framed the window, after it is mapped; then the window's own area
// goes inside them, once, so the frame stands at the designed place with the designed outer
// size. Until then a window is opened for the frame the desktop gave the program's windows
// before, which is usually the one it gets, so it seldom has to change once shown.
bool TForm::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        if (!frame_fitted && !last_frame_margins.isNull())
            setGeometry(framed_geometry(last_frame_margins));
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        if (!frame_fitted && windowState() == Qt::WindowNoState)
            fit_frame(frame_margins(this));
        break;
    default:
        break;
    }
    return handled;
}

void TForm::fit_frame(QMargins frame)
{
    if (frame.isNull())
        return;
    frame_fitted = true;
    last_frame_margins = frame;
    if (geometry() != framed_geometry(frame))
        setGeometry(framed_geometry(frame));
}

// A frame larger than the designed one (a taller title bar, as on GNOME and KDE) would leave
// less room than the controls were laid out for: the window then grows past its designed outer
// size, from its designed place, rather than cut controls off behind scroll bars.
QRect TForm::framed_geometry(QMargins frame) const
{
    const QRect inner = design_outer - frame;
    return QRect(inner.topLeft(), inner.size().expandedTo(design_outer.size().shrunkBy(design_frame_margins)));
}

bool TForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == surface_ && event->type() == QEvent::Paint) {
        QPainter painter(surface_);
        FormPaint(painter);
    } else if (watched == scroll_area_->viewport() && event->type() == QEvent::MouseMove) {
        // Over the surface too: a move there that no control takes reaches the viewport under it.
        FormMouseMove();
    }
    return QWidget::eventFilter(watched, event);
}
