#include "accessible.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QSlider>

namespace {

// Where the toolkit passes a control's own attributes to the reader (ORVANEL_ATTRIBUTES_READ), the
// readers that need them are given what they read instead of what the toolkit reports:
// - Orca 48 follows a slider's value with its share of the slider's range ("1 33 percent"),
//   whatever the value's text says (speech_generator.py, _generate_slider), unless the slider has
//   no value to take a share of (ax_value.py, get_value_as_percent). Orca 43 and 48 alike say the
//   text a control gives as its "valuetext" attribute first. So a slider gives its level as that
//   text and no value; elsewhere it reports its position as its value, as the toolkit does, which
//   those readers say as it is.
// - Orca 48 counts only the rows of a list that show, outside a drop-down list, unless the list
//   gives its size as its "setsize" attribute, and a row its place as "posinset" (ax_utilities.py,
//   get_set_size, get_set_members and get_position_in_set): the key list of 100 keys would be "a
//   list with 27 items". So such a list and its rows give them; elsewhere the toolkit's own list
//   is read, which readers count by its rows.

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
#if ORVANEL_ATTRIBUTES_READ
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
#if ORVANEL_ATTRIBUTES_READ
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

#if ORVANEL_ATTRIBUTES_READ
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

#if ORVANEL_ATTRIBUTES_READ
// A list's row as the toolkit's own list reports it, with its place among all the rows.
class TListRowAccessible : public QAccessibleInterface,
                           public QAccessibleActionInterface,
                           public QAccessibleAttributesInterface {
public:
    TListRowAccessible(QListView *list, int row)
        : list(list)
        , row(row)
    {
    }

    bool isValid() const override { return list && list->model() && index().isValid(); }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(list); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        if (type == QAccessible::AttributesInterface)
            return static_cast<QAccessibleAttributesInterface *>(this);
        return nullptr;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name) {
            const QString told = index().data(Qt::AccessibleTextRole).toString();
            return told.isEmpty() ? index().data(Qt::DisplayRole).toString() : told;
        }
        if (kind == QAccessible::Description)
            return index().data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override { }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        QRect place = list->visualRect(index());
        if (!place.isNull())
            place.translate(list->viewport()->mapTo(list, QPoint()) + list->mapToGlobal(QPoint()));
        return place;
    }

    // A row out of the list's sight is not shown; the one the list is on has the focus.
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        if (!QRect(list->mapToGlobal(QPoint()), list->size()).intersects(rect()))
            state.invisible = true;
        const QItemSelectionModel *selection = list->selectionModel();
        state.selected = selection && selection->isSelected(index());
        state.focused = selection && selection->currentIndex() == index();
        if (index().flags() & Qt::ItemIsSelectable)
            state.selectable = state.focusable = true;
        return state;
    }

    // Choosing a row, as the keys do.
    QStringList actionNames() const override { return { toggleAction() }; }
    void doAction(const QString &name) override
    {
        if (name == toggleAction() && isValid())
            list->setCurrentIndex(index());
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    QList<QAccessible::Attribute> attributeKeys() const override { return { QAccessible::Attribute::Custom }; }
    QVariant attributeValue(QAccessible::Attribute key) const override
    {
        if (key != QAccessible::Attribute::Custom || !isValid())
            return {};
        return QVariant::fromValue(QHash<QString, QString> {
            { QStringLiteral("posinset"), QString::number(row + 1) },
            { QStringLiteral("setsize"), QString::number(list->model()->rowCount(list->rootIndex())) } });
    }

    int row_number() const { return row; }

private:
    QModelIndex index() const { return list->model()->index(row, list->modelColumn(), list->rootIndex()); }

    QPointer<QListView> list;
    const int row;
};

// A list of one column, a row of which is always chosen, as the toolkit's own list reports it, and
// how many rows it holds.
class TListAccessible : public QAccessibleWidget,
                        public QAccessibleSelectionInterface,
                        public QAccessibleAttributesInterface {
public:
    explicit TListAccessible(QListView *list)
        : QAccessibleWidget(list, QAccessible::List)
    {
    }
    ~TListAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(rows))
            QAccessible::deleteAccessibleInterface(id);
    }
    TListAccessible(const TListAccessible &) = delete;
    TListAccessible &operator=(const TListAccessible &) = delete;

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::SelectionInterface)
            return static_cast<QAccessibleSelectionInterface *>(this);
        if (type == QAccessible::AttributesInterface)
            return static_cast<QAccessibleAttributesInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Its children are its rows, as the toolkit's list has them; not its scroll bars.
    int childCount() const override { return row_count(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= row_count())
            return nullptr;
        if (const auto made = rows.constFind(index); made != rows.cend())
            return QAccessible::accessibleInterface(*made);
        auto *row = new TListRowAccessible(list(), index);
        rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *row = dynamic_cast<const TListRowAccessible *>(child);
        return row && row->parent() == this ? row->row_number() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QModelIndex at = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        return at.isValid() ? child(at.row()) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = list()->currentIndex();
        return current.isValid() ? child(current.row()) : nullptr;
    }

    int selectedItemCount() const override { return int(selected_rows().size()); }
    QList<QAccessibleInterface *> selectedItems() const override
    {
        QList<QAccessibleInterface *> items;
        for (const QModelIndex &index : selected_rows())
            items << child(index.row());
        return items;
    }
    bool isSelected(QAccessibleInterface *item) const override
    {
        return item && indexOfChild(item) >= 0 && item->state().selected;
    }
    bool select(QAccessibleInterface *item) override
    {
        const int row = item ? indexOfChild(item) : -1;
        if (row < 0)
            return false;
        list()->setCurrentIndex(list()->model()->index(row, list()->modelColumn(), list()->rootIndex()));
        return true;
    }
    // A row stays chosen until another is.
    bool unselect(QAccessibleInterface *) override { return false; }
    bool selectAll() override { return false; }
    bool clear() override { return false; }

    QList<QAccessible::Attribute> attributeKeys() const override { return { QAccessible::Attribute::Custom }; }
    QVariant attributeValue(QAccessible::Attribute key) const override
    {
        if (key != QAccessible::Attribute::Custom)
            return {};
        return QVariant::fromValue(QHash<QString, QString> { { QStringLiteral("setsize"), QString::number(row_count()) } });
    }

private:
    QListView *list() const { return static_cast<QListView *>(object()); }
    int row_count() const { return list()->model() ? list()->model()->rowCount(list()->rootIndex()) : 0; }
    QModelIndexList selected_rows() const
    {
        const QItemSelectionModel *selection = list()->selectionModel();
        return selection ? selection->selectedRows(list()->modelColumn()) : QModelIndexList();
    }

    mutable QHash<int, QAccessible::Id> rows;
};
#endif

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
#if ORVANEL_ATTRIBUTES_READ
    if (auto *list = qobject_cast<QListView *>(object); list && how->role == QAccessible::List)
        return new TListAccessible(list);
#endif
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

void present_list(QListView *list)
{
    describe(list, QAccessible::List);
}
