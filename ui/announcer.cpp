#include "announcer.h"

#include "accessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleValueInterface>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <chrono>

// From 6.8 the toolkit has announcements of its own (QAccessibleAnnouncementEvent): Orca 48 says
// their text as they come (scripts/default.py, on_announcement), and Qt hands them to Windows
// readers as notifications. The program says its texts that way where the toolkit can.
// Before, Orca, as Debian 12 ships it, speaks a notification whole when it appears, but not a
// changed name or description: Qt 6.4 sends those without their text. So each text is a
// notification of its own, shown once. The reader looks the text up only when it comes to the
// event, so a text is never changed in place, and its notification stays a while for a reader
// that is behind. The notifications sit in a status bar, the last child of the window, which the
// reader does not name before its messages. None of them is a widget: nothing on the screen
// changes.
// Readers on Windows take no notice of a notification that shows: there the toolkit turns a new
// value that is a text into an announcement of that text. So each notice also reports its text as
// its new value; it has a value, its text, so that the Linux bridge passes that report on as any
// other, and Orca lets it be, as it does every new value off the focus.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#define ORVANEL_TOOLKIT_ANNOUNCES 1
#else
#define ORVANEL_TOOLKIT_ANNOUNCES 0
#endif

namespace {

class TNotice : public QObject {
    Q_OBJECT

public:
    TNotice(const QString &text, QObject *parent)
        : QObject(parent)
        , text(text)
    {
    }

    const QString text;
};

class TStatusAccessible : public QAccessibleObject {
public:
    explicit TStatusAccessible(QObject *announcer)
        : QAccessibleObject(announcer)
    {
    }

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(object()->parent()); }
    int childCount() const override { return static_cast<int>(notices().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<TNotice *> shown = notices();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? static_cast<int>(notices().indexOf(qobject_cast<TNotice *>(child->object()))) : -1;
    }
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::StatusBar; }
    QAccessible::State state() const override { return {}; }

private:
    QList<TNotice *> notices() const { return object()->findChildren<TNotice *>(Qt::FindDirectChildrenOnly); }
};

class TNoticeAccessible : public QAccessibleObject, public QAccessibleValueInterface {
public:
    explicit TNoticeAccessible(TNotice *notice)
        : QAccessibleObject(notice)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface *>(this) : nullptr;
    }
    QVariant currentValue() const override { return notice_text(); }
    void setCurrentValue(const QVariant &) override { }
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return {}; }
    QVariant minimumStepSize() const override { return {}; }

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(object()->parent()); }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name || kind == QAccessible::Value ? notice_text() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QString notice_text() const { return static_cast<TNotice *>(object())->text; }
};

QAccessibleInterface *accessible(const QString &key, QObject *object)
{
    if (key == QLatin1String("TAnnouncer"))
        return new TStatusAccessible(object);
    if (key == QLatin1String("TNotice"))
        return new TNoticeAccessible(static_cast<TNotice *>(object));
    return nullptr;
}

#if !ORVANEL_TOOLKIT_ANNOUNCES
// Long enough for a reader that is far behind.
constexpr std::chrono::seconds notice_lifetime(10);
#endif

// While the program says a control's new value itself, that control's own reports of a new value
// stay back. The reports of everything else wait until the event at hand is handled and then go
// on, in order: the handler that takes them is put in place once for that while, not around each.
QSet<QObject *> held_controls;
QAccessible::UpdateHandler passed_to = nullptr; // none: the platform's own

struct TWaitingReport {
    QAccessible::Event type;
    QPointer<QObject> object;
    int child;
    QVariant value; // of a new value
    QAccessible::State changed; // of a changed state
};

QList<TWaitingReport> waiting;

// The reports that carry no more than a value or the states that changed, and can wait: the
// toolkit makes the others, about texts, tables and announcements, from classes of their own,
// and an object's end is told while the object still stands.
bool kept_whole(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::ObjectDestroyed:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TableModelChanged:
#if ORVANEL_TOOLKIT_ANNOUNCES
    case QAccessible::Announcement:
#endif
    case QAccessible::InvalidEvent:
        return false;
    default:
        return true;
    }
}

void pass_on(const TWaitingReport &report)
{
    if (!report.object)
        return;
    if (report.type == QAccessible::ValueChanged) {
        QAccessibleValueChangeEvent event(report.object, report.value);
        QAccessible::updateAccessibility(&event);
    } else if (report.type == QAccessible::StateChanged) {
        QAccessibleStateChangeEvent event(report.object, report.changed);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleEvent event(report.object, report.type);
        event.setChild(report.child);
        QAccessible::updateAccessibility(&event);
    }
}

void release_all();

void hold_back(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::ValueChanged && held_controls.contains(event->object()))
        return;
    if (!kept_whole(event->type()) || !event->object()) {
        // None comes while a value is held; should one come, the reports before it go first.
        release_all();
        QAccessible::updateAccessibility(event);
        return;
    }
    TWaitingReport report { event->type(), event->object(), event->child(), {}, {} };
    if (event->type() == QAccessible::ValueChanged)
        report.value = static_cast<QAccessibleValueChangeEvent *>(event)->value();
    else if (event->type() == QAccessible::StateChanged)
        report.changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
    waiting.append(report);
}

void release_all()
{
    if (held_controls.isEmpty())
        return;
    held_controls.clear();
    QAccessible::installUpdateHandler(passed_to);
    for (const TWaitingReport &report : std::exchange(waiting, {}))
        pass_on(report);
}

} // namespace

TAnnouncer::TAnnouncer(QWidget *window)
    : QObject(window)
    , window_(window)
{
    if (toolkit_announces())
        return;
    static const bool installed = [] {
        QAccessible::installFactory(accessible);
        return true;
    }();
    Q_UNUSED(installed);
    add_accessible_child(window, this);
}

bool TAnnouncer::toolkit_announces()
{
    return ORVANEL_TOOLKIT_ANNOUNCES;
}

TAnnouncer::~TAnnouncer()
{
    release_value_reports();
}

void TAnnouncer::announce(const QString &text)
{
    announce([text] { return text; });
}

void TAnnouncer::announce(std::function<QString()> text)
{
    // With no reader listening, nothing is made or said.
    if (!QAccessible::isActive())
        return;
    if (!pending())
        QMetaObject::invokeMethod(this, &TAnnouncer::send, Qt::QueuedConnection);
    pending_ = std::move(text);
}

void TAnnouncer::send()
{
    const QString text = std::exchange(pending_, nullptr)();
#if ORVANEL_TOOLKIT_ANNOUNCES
    // From the control the player is on: an event from the window itself has Orca 48 check that
    // window again as the active one at the next key (ax_utilities.py, can_be_active_window), and
    // the next change then goes unsaid.
    QWidget *focused = window_->focusWidget();
    QAccessibleAnnouncementEvent said(focused ? static_cast<QObject *>(focused) : window_, text);
    QAccessible::updateAccessibility(&said);
#else
    auto *notice = new TNotice(text, this);
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    QAccessibleValueChangeEvent said(notice, text);
    QAccessible::updateAccessibility(&said);
    QTimer::singleShot(notice_lifetime, notice, &QObject::deleteLater);
#endif
    emit announced(text);
}

void TAnnouncer::hold_value_reports(QObject *control)
{
    if (!QAccessible::isActive())
        return;
    if (held_controls.isEmpty()) {
        passed_to = QAccessible::installUpdateHandler(hold_back);
        QMetaObject::invokeMethod(this, &TAnnouncer::release_value_reports, Qt::QueuedConnection);
    }
    held_controls.insert(control);
}

void TAnnouncer::release_value_reports()
{
    release_all();
}

#include "announcer.moc"
