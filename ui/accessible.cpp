/*
 * Keeps a table from widget to accessible role and description, and an accessibility factory that
 * consults it. The two public functions at the end both go through describe(), which installs the
 * factory on first use, records the widget and drops an interface the toolkit made too early. When
 * an interface is next asked for, accessible() picks the class by the recorded role. A slider's
 * description is fetched from the table at each request, so it is current without being pushed.
 */
#include "accessible.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QHash>
#include <QSlider>

namespace {

struct TDescribed {
    QAccessible::Role role;
    // Empty for a dialog, which has no description of its own; calling an empty function would
    // throw, so description_of() tests it first.
    std::function<QString()> description;
};

QHash<const QObject *, TDescribed> &described()
{
    static QHash<const QObject *, TDescribed> table;
    return table;
}

QString description_of(const QObject *object)
{
    const auto found = described().constFind(object);
    return found == described().cend() || !found->description ? QString() : found->description();
}

class TDialogAccessible : public QAccessibleWidget {
public:
    explicit TDialogAccessible(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Dialog)
    {
    }
};

// What the toolkit's own slider reports: its position as its value, within its range.
class TSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TSliderAccessible(QSlider *slider)
        : QAccessibleWidget(slider, QAccessible::Slider)
    {
        addControllingSignal(QStringLiteral("valueChanged(int)"));
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The value interface is the second base, so its address differs from the object's; the
        // cast has to happen before the type is lost in void *.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return QString::number(slider()->value());
        if (kind == QAccessible::Description)
            return description_of(object());
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return slider()->value(); }
    // QSlider clamps the value to its range and emits valueChanged if it changed, so the program
    // hears of it like any other change.
    void setCurrentValue(const QVariant &value) override { slider()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return slider()->maximum(); }
    QVariant minimumValue() const override { return slider()->minimum(); }
    QVariant minimumStepSize() const override { return slider()->singleStep(); }

private:
    QSlider *slider() const { return static_cast<QSlider *>(object()); }
};

QAccessibleInterface *accessible(const QString &, QObject *object)
{
    const auto found = described().constFind(object);
    // Null lets the toolkit go on to its other factories, so a widget not in the table keeps its
    // usual interface.
    if (found == described().cend())
        return nullptr;
    // A widget on its way out is asked for too, once it is no slider any more.
    if (auto *slider = qobject_cast<QSlider *>(object); slider && found->role == QAccessible::Slider)
        return new TSliderAccessible(slider);
    if (auto *window = qobject_cast<QWidget *>(object); window && found->role == QAccessible::Dialog)
        return new TDialogAccessible(window);
    return nullptr;
}

void describe(QWidget *widget, TDescribed how)
{
    static const bool installed = [] {
        QAccessible::installFactory(accessible);
        return true;
    }();
    Q_UNUSED(installed);
    described().insert(widget, std::move(how));
    // Without this, a later object allocated at the same address would inherit the entry. The
    // pointer serves only as a key here, as the widget is already being destroyed.
    QObject::connect(widget, &QObject::destroyed, [widget] { described().remove(widget); });
    // The toolkit may have made the widget's interface already, when something was set on it:
    // that one goes, and the next to ask gets the program's.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
    // An interface of the program's own stays, since a slider's reads the new description from the
    // table anyway.
    if (made && !dynamic_cast<TSliderAccessible *>(made) && !dynamic_cast<TDialogAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

void describe_slider(QSlider *slider, std::function<QString()> description)
{
    describe(slider, { QAccessible::Slider, std::move(description) });
}

void present_as_dialog(QWidget *window)
{
    describe(window, { QAccessible::Dialog, nullptr });
}
