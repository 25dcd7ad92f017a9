#include "form.h"

#include "accessible.h"
#include "window_frame.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

QString ansi_text(std::string_view bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ansi_bytes(const QString &text)
{
    return text.toLatin1().toStdString();
}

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
    // Windows' own face of that name is a bitmap font of a few sizes, which Qt 6.8 takes at its
    // nearest size, larger than the designed one: an outline face of the same widths is drawn.
    font.setStyleHint(QFont::SansSerif, QFont::ForceOutline);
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
    const QMargins frame = system_frame_margins(window->windowHandle());
    const bool told = frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0
        && (frame.left() > 0 || frame.top() > 0);
    return told ? frame : QMargins();
}

TForm::TForm(QRect design_frame, QWidget *parent)
    : QWidget(parent)
    , design_outer(design_frame)
{
    // Before anything is set on the window, which would have the toolkit make its accessible side.
    present_window(this);
    scroll_area_ = new QScrollArea(this);
    surface_ = new QWidget;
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

QRect shown_frame(QRect design, QMargins frame, QRect work_area)
{
    // A frame larger than the designed one (a taller title bar, as on GNOME and KDE) would leave
    // less room than the controls were laid out for: the window then grows past its designed
    // outer size, from its designed place, rather than cut controls off behind scroll bars.
    const QSize inner = design.size().shrunkBy(frame).expandedTo(design.size().shrunkBy(design_frame_margins));
    return fitted_frame(QRect(design.topLeft(), inner.grownBy(frame)), work_area);
}

QRect fitted_frame(QRect frame, QRect work_area)
{
    if (work_area.isEmpty())
        return frame;
    const auto fit = [](int place, int length, int area_place, int area_length) {
        return length >= area_length ? area_place : std::clamp(place, area_place, area_place + area_length - length);
    };
    const int width = std::min(frame.width(), work_area.width());
    const int height = std::min(frame.height(), work_area.height());
    return QRect(fit(frame.x(), width, work_area.x(), work_area.width()),
        fit(frame.y(), height, work_area.y(), work_area.height()), width, height);
}

QRect centred_frame(QSize outer, QRect work_area)
{
    const QPoint place(work_area.x() + (work_area.width() - outer.width()) / 2,
        work_area.y() + (work_area.height() - outer.height()) / 2);
    return fitted_frame(QRect(place, outer), work_area);
}

QRect work_area(const QScreen *screen)
{
    if (!screen)
        return {};
    // At a fractional display scale the toolkit rounds the work area's edges and the frame's
    // margins to whole units, each its own way, and a frame fitted exactly could end a pixel past
    // the work area: it is fitted one unit inside instead.
    const qreal scale = screen->devicePixelRatio();
    const int rounding = scale == std::floor(scale) ? 0 : 1;
    return screen->availableGeometry() - QMargins(rounding, rounding, rounding, rounding);
}

QRect work_area_at(QPoint place)
{
    const QScreen *screen = QGuiApplication::screenAt(place);
    return work_area(screen ? screen : QGuiApplication::primaryScreen());
}

// The designed place and size count the frame and title bar. A window manager tells how large
// they are only once it has framed the window, after it is mapped; then the window's own area
// goes inside them, once, so the frame stands at the designed place with the designed outer
// size. Until then a window is opened for the frame the desktop gave the program's windows
// before, which is usually the one it gets, so it seldom has to change once shown. Either way
// the frame stays inside the work area of the screen the window opens on.
bool TForm::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    const bool normal = windowState() == Qt::WindowNoState;
    switch (event->type()) {
    case QEvent::Show:
        watch_screen();
        if (!frame_fitted)
            place(known_frame());
        else if (normal)
            keep_on_screen(geometry() + known_frame());
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        if (!frame_fitted && normal)
            fit_frame(frame_margins(this));
        break;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    case QEvent::DevicePixelRatioChange:
        // The screen's scale changed under the window (from 6.6 the toolkit says so): its work
        // area in the window's units changed with it.
        screen_changed();
        break;
#endif
    default:
        break;
    }
    return handled;
}

// Once the window has its native window, a move to another screen is seen there.
void TForm::watch_screen()
{
    if (screen_watched || !windowHandle())
        return;
    screen_watched = true;
    connect(windowHandle(), &QWindow::screenChanged, this, &TForm::screen_changed);
}

// Moved to a screen of another size or scale: once the move is done, a window larger than its
// new work area is fitted into it, so that no control is out of reach.
void TForm::screen_changed()
{
    if (frame_fitted && isVisible())
        QMetaObject::invokeMethod(this, &TForm::fit_screen, Qt::QueuedConnection);
}

// The frame to open the window in: as designed, on the screen that holds its designed place.
QRect TForm::designed_frame(QMargins frame) const
{
    return shown_frame(design_outer, frame, work_area_at(design_outer.topLeft()));
}

// Before the frame is known the window is placed by its outer frame, as designed, unless that
// would not fit its screen.
void TForm::place(QMargins frame)
{
    const QRect outer = designed_frame(frame);
    if (!frame.isNull()) {
        setGeometry(outer - frame);
    } else if (outer != design_outer) {
        move(outer.topLeft());
        resize(outer.size());
    }
}

// The window's own frame where the desktop has told it, else the one it gave the windows before.
QMargins TForm::known_frame() const
{
    const QMargins frame = frame_margins(this);
    return frame.isNull() ? last_frame_margins : frame;
}

void TForm::fit_frame(QMargins frame)
{
    if (frame.isNull())
        return;
    frame_fitted = true;
    last_frame_margins = frame;
    const QRect inner = designed_frame(frame) - frame;
    if (geometry() != inner)
        setGeometry(inner);
}

namespace {

// The screen that holds most of the frame; none where it is on no screen at all.
const QScreen *screen_holding(QRect frame)
{
    const QScreen *holder = nullptr;
    qint64 most = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry() & frame;
        if (qint64(common.width()) * common.height() > most) {
            most = qint64(common.width()) * common.height();
            holder = screen;
        }
    }
    return holder;
}

} // namespace

// The native window stands at its new place already; the widget can learn of it only later, once
// the toolkit has handled the move.
void TForm::fit_screen()
{
    if (!isVisible() || windowState() != Qt::WindowNoState)
        return;
    const QRect outer = windowHandle()->geometry() + known_frame();
    const QRect area = work_area(screen_holding(outer));
    if (outer.width() > area.width() || outer.height() > area.height())
        keep_on_screen(outer);
}

// A window shown again keeps the place it had, where the player may have moved it, as long as
// that is on a screen: within the work area of the screen that holds most of it. A window on no
// screen at all opens as it first did.
void TForm::keep_on_screen(QRect outer)
{
    const QMargins frame = known_frame();
    const QScreen *holder = screen_holding(outer);
    const QRect kept = holder ? fitted_frame(outer, work_area(holder)) : designed_frame(frame);
    if (kept != outer)
        setGeometry(kept - frame);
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
