#include "accessible.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QSlider>

namespace {

// Orca 48 follows a slider's value with its share of the slider's range ("1 33 percent"), whatever
// the value's text says (speech_generator.py, _generate_slider), unless the slider has no value to
// take a share of (ax_value.py, get_value_as_percent). Orca 43 and 48 alike say the text a control
// gives as its "valuetext" attribute first. Qt passes such attributes to the reader from 6.8 on
// Linux (atspiadaptor.cpp, getAttributes): there a slider gives its level as that text and no
// value. Elsewhere, and before 6.8, it reports its position as its value, as the toolkit does,
// which those readers say as it is.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) && defined(Q_OS_LINUX)
#define ORVANEL_LEVEL_AS_TEXT 1
#else
#define ORVANEL_LEVEL_AS_TEXT 0
#endif

struct TDescribed {
    QAccessible::Role role = QAccessible::Client;
    std::function<QString()> description;
    QPointer<QObject> child; // a window's child that is no widget
};

QHash<const QObject *, TDescribed> &described()
{
    static QHash<const QObject *, TDescribed> table;
    return table;
}

const TDescribed *described_as(const QObject *object)
{
    const auto found = described().constFind(object);
    return found == described().cend() ? nullptr : &*found;
}

class TWindowAccessible : public QAccessibleWidget {
public:
    explicit TWindowAccessible(QWidget *window)
        : QAccessibleWidget(window)
    {
    }

    // Whether it is a dialog is settled once the window is made, after the toolkit has made this.
    QAccessible::Role role() const override
    {
        const TDescribed *how = described_as(object());
        return how ? how->role : QAccessibleWidget::role();
    }

    int childCount() const override { return QAccessibleWidget::childCount() + (extra() ? 1 : 0); }
    QAccessibleInterface *child(int index) const override
    {
        if (extra() && index == QAccessibleWidget::childCount())
            return QAccessible::queryAccessibleInterface(extra());
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child && extra() && child->object() == extra())
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    QObject *extra() const
    {
        const TDescribed *how = described_as(object());
        return how ? how->child.data() : nullptr;
    }
};

// What the toolkit's own slider reports: its position, within its range, and the program's
// description.
class TSliderAccessible : public QAccessibleWidget,
#if ORVANEL_LEVEL_AS_TEXT
                          public QAccessibleAttributesInterface
#else
                          public QAccessibleValueInterface
#endif
{
public:
    explicit TSliderAccessible(QSlider *slider)
        : QAccessibleWidget(slider, QAccessible::Slider)
    {
        addControllingSignal(QStringLiteral("valueChanged(int)"));
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
#if ORVANEL_LEVEL_AS_TEXT
        if (type == QAccessible::AttributesInterface)
            return static_cast<QAccessibleAttributesInterface *>(this);
#else
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
#endif
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return level();
        if (kind == QAccessible::Description) {
            const TDescribed *how = described_as(object());
            return how && how->description ? how->description() : QString();
        }
        return QAccessibleWidget::text(kind);
    }

    // A reader can move a slider a step as the arrow keys do, with or without a value to set.
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (slider()->isEnabled())
            names << increaseAction() << decreaseAction();
        return names;
    }
    void doAction(const QString &name) override
    {
        if (slider()->isEnabled() && name == increaseAction())
            slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else if (slider()->isEnabled() && name == decreaseAction())
            slider()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else
            QAccessibleWidget::doAction(name);
    }

#if ORVANEL_LEVEL_AS_TEXT
    QList<QAccessible::Attribute> attributeKeys() const override { return { QAccessible::Attribute::Custom }; }
    QVariant attributeValue(QAccessible::Attribute key) const override
    {
        if (key != QAccessible::Attribute::Custom)
            return {};
        return QVariant::fromValue(QHash<QString, QString> { { QStringLiteral("valuetext"), level() } });
    }
#else
    QVariant currentValue() const override { return slider()->value(); }
    void setCurrentValue(const QVariant &value) override { slider()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return slider()->maximum(); }
    QVariant minimumValue() const override { return slider()->minimum(); }
    QVariant minimumStepSize() const override { return slider()->singleStep(); }
#endif

private:
    QSlider *slider() const { return static_cast<QSlider *>(object()); }
    QString level() const { return QString::number(slider()->value()); }
};

// Orca 48 keeps a control's description once read (through the accessibility library's cache),
// while a slider's description changes with every change the player makes to its side. So as a
// slider takes the focus, and before the toolkit tells the reader of the focus, the reader is told
// the description anew: off the focus, where Orca does not say it (ax_utilities_event.py,
// is_presentable_description_change), and then reads it as it stands.
class TDescriptionRefresher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && QAccessible::isActive()) {
            QAccessibleEvent refreshed(watched, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&refreshed);
        }
        return QObject::eventFilter(watched, event);
    }
};

QAccessibleInterface *accessible(const QString &, QObject *object)
{
    const TDescribed *how = described_as(object);
    if (!how)
        return nullptr;
    // A widget on its way out is asked for too, once it is no slider any more.
    if (auto *slider = qobject_cast<QSlider *>(object); slider && how->role == QAccessible::Slider)
        return new TSliderAccessible(slider);
    if (auto *window = qobject_cast<QWidget *>(object); window && window->isWindow())
        return new TWindowAccessible(window);
    return nullptr;
}

TDescribed &describe(QWidget *widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(accessible);
        return true;
    }();
    Q_UNUSED(installed);
    if (!described().contains(widget))
        QObject::connect(widget, &QObject::destroyed, [widget] { described().remove(widget); });
    TDescribed &how = described()[widget];
    how.role = role;
    return how;
}

} // namespace

void describe_slider(QSlider *slider, std::function<QString()> description)
{
    static TDescriptionRefresher refresher;
    describe(slider, QAccessible::Slider).description = std::move(description);
    slider->installEventFilter(&refresher);
}

void present_window(QWidget *window)
{
    // What the toolkit makes for a plain window.
    describe(window, QAccessible::Client);
}

void present_as_dialog(QWidget *window)
{
    describe(window, QAccessible::Dialog);
}

void add_accessible_child(QWidget *window, QObject *child)
{
    described()[window].child = child;
}
