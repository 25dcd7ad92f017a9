#include "form.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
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

TForm::TForm(QRect design_frame, QWidget *parent)
    : QWidget(parent)
    , scroll_area_(new QScrollArea(this))
    , surface_(new QWidget)
    , design_outer_size(design_frame.size())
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
        design_outer_size.shrunkBy(design_frame_margins).expandedTo(QSize(extent.right() + 1, extent.bottom() + 1)));
}

// The designed size counts the frame and title bar; once the platform tells how large they
// are, the window's own area shrinks by them so the outer size is the designed one.
void TForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (sized || !windowHandle())
        return;
    sized = true;
    const QMargins frame = windowHandle()->frameMargins();
    if (!frame.isNull())
        resize(design_outer_size.shrunkBy(frame));
}

bool TForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == surface_) {
        if (event->type() == QEvent::Paint) {
            QPainter painter(surface_);
            FormPaint(painter);
        } else if (event->type() == QEvent::MouseMove) {
            FormMouseMove();
        }
    }
    return QWidget::eventFilter(watched, event);
}
