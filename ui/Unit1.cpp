#include "Unit1.h"

#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "accessible.h"
#include "announcer.h"
#include "application.h"
#include "script/binds.h"
#include "script/forces.h"
#include "shell.h"
#include "web_link.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTimer>

#include <algorithm>

TForm1 *Form1 = nullptr;

namespace {

const QColor blue(0, 0, 255);
const QColor red(255, 0, 0);
const QColor grey(128, 128, 128);

constexpr std::array<int, 3> column_x { 24, 272, 536 };
constexpr std::array<int, 4> cost_x { 56, 89, 121, 154 };

// The first of the five labels (title, four costs) of a slot's row on a side. Slots 12 and 13
// have a Dark copy of their rows; the other slots share one row between the sides.
int row_label(TSide side, TPowerSlot slot)
{
    return side == TSide::Dark && slot >= 12 ? 83 + 5 * (slot - 12) : 5 * slot - 4;
}

QString name(const char *kind, int number)
{
    return QStringLiteral("%1%2").arg(QLatin1String(kind)).arg(number);
}

QString side_name(TSide side)
{
    return side == TSide::Light ? QStringLiteral("Light Side") : QStringLiteral("Dark Side");
}

// What a screen reader says of a slot's slider besides its name: what each level costs over the
// one before, as the captions under the slider show it.
QString level_costs(TPowerSlot slot)
{
    return QStringLiteral("Level 1 costs %1, level 2 costs %2 more, level 3 costs %3 more.")
        .arg(level_step(slot, 1))
        .arg(level_step(slot, 2))
        .arg(level_step(slot, 3));
}

// The toolkit's own style draws a disabled slider just like an enabled one, so a locked saber
// slider would show its lock only through its grey captions. Disabled, a slider's outlines (drawn
// from the window colour) and its tick marks (drawn from the highlight) fade into the surface;
// the enabled look stays the style's.
QPalette slider_palette(QPalette palette)
{
    const QColor surface = palette.color(QPalette::Window);
    QColor faded = surface;
    faded.setAlpha(90);
    palette.setColor(QPalette::Disabled, QPalette::Window, faded);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, surface.darker(110));
    return palette;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : TForm(QRect(264, 82, 883, 640), parent)
    , model_(*this)
    , announcer(new TAnnouncer(this))
{
    // Every window's caption is "Orvanel"; a screen reader tells them apart by their names.
    setAccessibleName(QStringLiteral("Orvanel"));
    // The power grid: three columns of slots, each a title, a slider per side and the four
    // step captions under the slider's positions.
    const QPalette trackbar_palette = slider_palette(surface()->palette());
    for (TPowerSlot slot = 1; slot <= slot_count; ++slot) {
        const int x0 = column_x[static_cast<std::size_t>((slot - 1) / 5)];
        const int y0 = 32 + 96 * ((slot - 1) % 5);
        for (TSide side : { TSide::Light, TSide::Dark }) {
            const bool own_row = side == TSide::Light || slot >= 12;
            if (own_row || (slot >= 6 && slot <= 10)) {
                const int title = own_row ? row_label(side, slot) : slot + 61;
                labels[static_cast<std::size_t>(title)]
                    = add_label(name("Label", title), ansi_text(power_name(side, slot)), { x0, y0 });
                labels[static_cast<std::size_t>(title)]->setVisible(side == TSide::Light);
            }
            if (own_row) {
                for (int level = 0; level <= max_level; ++level) {
                    const int number = row_label(side, slot) + 1 + level;
                    labels[static_cast<std::size_t>(number)]
                        = add_label(name("Label", number), QString::number(level_step(slot, level)),
                            { x0 + cost_x[static_cast<std::size_t>(level)], y0 + 64 });
                    labels[static_cast<std::size_t>(number)]->setVisible(side == TSide::Light);
                }
            }
            const int number = side == TSide::Light ? slot : slot + 13;
            auto *trackbar = new QSlider(Qt::Horizontal, surface());
            // A screen reader presents the side's points left with the slider the player is on.
            describe_slider(
                trackbar, [this, side, slot] { return level_costs(slot) + u' ' + points_left_shown(side); });
            trackbar->setObjectName(name("TrackBar", number));
            trackbar->setAccessibleName(side_name(side) + u' ' + ansi_text(power_name(side, slot)));
            trackbar->setGeometry(x0 + 48, y0 + 24, 121, 25);
            trackbar->setPalette(trackbar_palette);
            trackbar->setRange(0, max_level);
            trackbar->setTickPosition(QSlider::TicksBelow);
            trackbar->setTickInterval(1);
            trackbar->setSingleStep(1);
            trackbar->setPageStep(1);
            trackbar->setValue(model_.build(side).level(slot));
            trackbar->setEnabled(slot < 12);
            trackbar->setVisible(side == TSide::Light);
            connect(trackbar, &QSlider::valueChanged, this,
                guarded(this, [=, this] { TrackBarChange(side, slot, trackbar); }));
            connect(trackbar, &QSlider::actionTriggered, this,
                guarded(this, [=, this] { TrackBarAction(side, trackbar); }));
            trackbar->installEventFilter(this);
            trackbars[static_cast<std::size_t>(number - 1)] = trackbar;
        }
    }

    auto *Label75 = add_label(QStringLiteral("Label75"), QStringLiteral("Light"), { 392, 8 });
    style_label(Label75, form_font(24), blue);
    auto *Label74 = add_label(QStringLiteral("Label74"), QStringLiteral("Dark"), { 392, 8 });
    style_label(Label74, form_font(24), red);
    Label74->hide();
    auto *Label77 = add_label(QStringLiteral("Label77"), QString(), { 160, 16 });
    set_text_colour(Label77, grey);
    Label77->hide();
    labels[74] = Label74;
    labels[75] = Label75;
    labels[77] = Label77;

    ComboBox1 = new QComboBox(surface());
    ComboBox2 = new QComboBox(surface());
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    for (TSide side : { TSide::Light, TSide::Dark }) {
        QComboBox *ranks = side == TSide::Light ? ComboBox1 : ComboBox2;
        ranks->setGeometry(592, 384, 121, 21);
        for (const TRankEntry &entry : rank_table)
            ranks->addItem(ansi_text(entry.caption));
        ranks->setCurrentIndex(default_rank_index);
        shown_ranks[side] = default_rank_index;
        // A screen reader names a drop-down list by its accessible name on some desktops and by
        // the label it belongs to on others (there the list's name is its chosen item). The rank
        // lists have no caption on screen, so each also has a hidden one, within its bounds.
        const QString name = side_name(side) + QStringLiteral(" rank");
        ranks->setAccessibleName(name);
        QLabel *caption = add_label(ranks->objectName() + QStringLiteral("Caption"), name, ranks->pos());
        caption->setBuddy(ranks);
        caption->hide();
        ranks->installEventFilter(this);
        // The program says each new rank itself, with the points left (rank_chosen); the list's own
        // report of it would have the reader read the whole list again.
        connect(ranks, &QComboBox::currentIndexChanged, this, [this, ranks] { announcer->hold_value_reports(ranks); });
    }
    ComboBox2->hide();
    // Only a choice by the player, with the mouse, the keys or the wheel, is a rank change.
    connect(ComboBox1, &QComboBox::activated, this, guarded(this, &TForm1::ComboBox1Change));
    connect(ComboBox2, &QComboBox::activated, this, guarded(this, &TForm1::ComboBox2Change));

    for (TSide side : { TSide::Light, TSide::Dark }) {
        const int number = side == TSide::Light ? 66 : 73;
        QLabel *points
            = add_label(name("Label", number), ansi_text(points_left_text(model_.points_left(side))), { 592, 416 });
        style_label(points, form_font(13, true), points->palette().color(QPalette::WindowText));
        labels[static_cast<std::size_t>(number)] = points;
    }
    label(73)->hide();

    QPushButton *Button2 = add_button(QStringLiteral("Button2"), QStringLiteral("Light Side"), { 32, 512, 89, 33 });
    QPushButton *Button3 = add_button(QStringLiteral("Button3"), QStringLiteral("Dark Side"), { 32, 560, 89, 33 });
    Button5 = add_button(QStringLiteral("Button5"), QStringLiteral("Select Key"), { 144, 512, 89, 33 });
    QPushButton *Button4 = add_button(QStringLiteral("Button4"), QStringLiteral("Reset all"), { 144, 560, 89, 33 });
    Label72 = add_label(QStringLiteral("Label72"), QString(), { 256, 528 });
    labels[72] = Label72;
    show_bind_key();

    CheckBox1 = new QCheckBox(QStringLiteral("Use visualization"), surface());
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(256, 568, 105, 17);
    CheckBox1->setToolTip(QStringLiteral("Visualize the selected force power by turning FPS on/off"));

    QPushButton *Button1 = add_button(QStringLiteral("Button1"), QStringLiteral("Create binds"), { 504, 512, 89, 33 });
    QPushButton *Button7 = add_button(QStringLiteral("Button7"), QStringLiteral("About"), { 640, 512, 81, 33 });
    QPushButton *Button6 = add_button(QStringLiteral("Button6"), QStringLiteral("Exit"), { 728, 512, 81, 33 });

    QLabel *Label76 = add_label(QStringLiteral("Label76"), web_address(), { 736, 576 });
    link = new TWebLink(
        Label76, [this] { Label76MouseMove(); }, [this] { Label76Click(); });
    labels[76] = Label76;
    for (QLabel *watched : { Label74, Label75 })
        watched->installEventFilter(this);

    connect(Button1, &QPushButton::clicked, this, guarded(this, &TForm1::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &TForm1::Button2aClick));
    connect(Button3, &QPushButton::clicked, this, guarded(this, &TForm1::Button3Click));
    connect(Button4, &QPushButton::clicked, this, guarded(this, &TForm1::Button4Click));
    connect(Button5, &QPushButton::clicked, this, guarded(this, &TForm1::Button5Click));
    connect(Button6, &QPushButton::clicked, this, guarded(this, &TForm1::Button6Click));
    connect(Button7, &QPushButton::clicked, this, guarded(this, &TForm1::Button7Click));

    QList<QWidget *> order(trackbars.begin(), trackbars.begin() + 13);
    order << ComboBox1 << Button1 << Button2 << Button3 << Button4 << CheckBox1 << Button5;
    order << QList<QWidget *>(trackbars.begin() + 13, trackbars.end());
    order << ComboBox2 << Button6 << Button7;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Both sides start with their saber rows locked, without a recompute.
    for (TSide side : { TSide::Light, TSide::Dark })
        for (int number = row_label(side, 12); number < row_label(side, 12) + 10; ++number)
            label(number)->setPalette(label(77)->palette());

    finish_controls();
}

QSlider *TForm1::slider(TSide side, TPowerSlot slot) const
{
    return trackbars[static_cast<std::size_t>(side == TSide::Light ? slot - 1 : slot + 12)];
}

// The Dark side is shown exactly when its slot 6 title is.
TSide TForm1::shown_side() const
{
    return label(67)->isHidden() ? TSide::Light : TSide::Dark;
}

QString TForm1::points_left_shown(TSide side) const
{
    return label(side == TSide::Light ? 66 : 73)->text();
}

void TForm1::show_points_left(TSide side, const std::string &shown)
{
    points_pending[side] = ansi_text(shown);
    if (changes_settling == 0)
        settle_points_left(side);
}

// Within a change, nested changes may show a side several times before they settle: the label
// takes the last text once the outermost change is done, so that it is fitted to its text once
// and a screen reader is told of one new text, not of each step on the way.
void TForm1::settle_points_left(TSide side)
{
    QLabel *points = label(side == TSide::Light ? 66 : 73);
    QString &pending = points_pending[side];
    if (pending.isNull())
        return;
    points->setText(std::exchange(pending, QString()));
    points->adjustSize();
}

// Runs a change of the builds, with the changes nested in it, and shows the points left once.
void TForm1::settle_changes(const std::function<void()> &change)
{
    ++changes_settling;
    const auto settle = qScopeGuard([this] {
        if (--changes_settling == 0) {
            for (TSide side : { TSide::Light, TSide::Dark })
                settle_points_left(side);
        }
    });
    change();
}

void TForm1::show_level(TSide side, TPowerSlot slot, int level)
{
    // The program moves this slider, not the player: what the move means is said in one phrase of
    // the program's, not by each slider it moves.
    announcer->hold_value_reports(slider(side, slot));
    // A slider reports a real change of position at once, through its change handler.
    slider(side, slot)->setValue(std::clamp(level, 0, max_level));
}

void TForm1::show_saber_rows(TSide side, bool enabled)
{
    // Every slider move shows both sides' saber rows again; setting ten labels' palettes costs
    // more than all the rest of the move, so rows already shown this way are left as they are.
    bool &shown = saber_rows_enabled[side];
    if (shown == enabled)
        return;
    shown = enabled;
    slider(side, 12)->setEnabled(enabled);
    slider(side, 13)->setEnabled(enabled);
    const QPalette &caption = label(enabled ? 7 : 77)->palette();
    for (int number = row_label(side, 12); number < row_label(side, 12) + 10; ++number)
        label(number)->setPalette(caption);
}

void TForm1::show_side(TSide side)
{
    const bool light = side == TSide::Light;
    label(66)->setVisible(light);
    label(73)->setVisible(!light);
    for (int offset = 0; offset < 10; ++offset) {
        label(row_label(TSide::Light, 12) + offset)->setVisible(light);
        label(row_label(TSide::Dark, 12) + offset)->setVisible(!light);
    }
    label(75)->setVisible(light);
    label(74)->setVisible(!light);
    ComboBox1->setVisible(light);
    ComboBox2->setVisible(!light);
    for (TPowerSlot slot = 6; slot <= 10; ++slot) {
        label(row_label(TSide::Light, slot))->setVisible(light);
        label(slot + 61)->setVisible(!light);
    }
    for (TPowerSlot slot = 1; slot <= slot_count; ++slot) {
        slider(TSide::Light, slot)->setVisible(light);
        slider(TSide::Dark, slot)->setVisible(!light);
    }
    // The indicator line takes the new side's colour at once.
    surface()->repaint(0, 0, surface()->width(), 8);
}

void TForm1::set_bind_key(const std::string &key)
{
    model_.bind_key = key;
    show_bind_key();
}

void TForm1::show_bind_key()
{
    Label72->setText(QStringLiteral("Current Key: ") + ansi_text(model_.bind_key));
    Label72->adjustSize();
    // Back from the key chooser, the focus is on "Select Key" again: the reader says the key with it.
    Button5->setAccessibleDescription(Label72->text());
}

void TForm1::FormPaint(QPainter &painter)
{
    painter.setPen(QPen(shown_side() == TSide::Light ? blue : red, 2));
    painter.drawLine(5, 5, 870, 5);
}

void TForm1::FormMouseMove()
{
    link->leave();
}

void TForm1::Label76MouseMove()
{
    link->hover();
}

void TForm1::Label76Click()
{
    link->open();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == label(75))
            Label75DblClick();
        else if (watched == label(74))
            Label74DblClick();
    } else if (event->type() == QEvent::FocusIn && qobject_cast<QSlider *>(watched)) {
        // Known until the event that brought the focus is handled.
        newly_focused = static_cast<QSlider *>(watched);
        QTimer::singleShot(0, this, [this] { newly_focused = nullptr; });
    } else if (event->type() == QEvent::FocusIn && (watched == ComboBox1 || watched == ComboBox2)) {
        // The reader names a rank list, but not the rank it shows; the points left come with it.
        // Both are read when they are said: back from the drop-down list, the focus returns before
        // the chosen rank is taken.
        const auto *ranks = static_cast<QComboBox *>(watched);
        const TSide side = ranks == ComboBox1 ? TSide::Light : TSide::Dark;
        announcer->announce(
            [this, ranks, side] { return ranks->currentText() + QStringLiteral(". ") + points_left_shown(side); });
    }
    return TForm::eventFilter(watched, event);
}

// Every slider reports here, with the side and slot it was made for: TrackBar n is Light slot n,
// TrackBar n + 13 Dark slot n (the Dark Pull slider, TrackBar16, reports slot 3).
void TForm1::TrackBarChange(TSide side, TPowerSlot slot, const QSlider *trackbar)
{
    settle_changes([this, side, slot, trackbar] { model_.level_changed(side, slot, trackbar->value()); });
}

// A player's move of a slider: by key, wheel, click or drag. Once the move has settled, the reader
// hears the new level and what it changed.
void TForm1::TrackBarAction(TSide side, QSlider *trackbar)
{
    if (!QAccessible::isActive())
        return;
    // Orca 43 says a focused slider's new value only when it differs from the last value it said,
    // whichever slider that was; the level is said here instead, every time.
    announcer->hold_value_reports(trackbar);
    const TSliderMove move { trackbar->value(), saber_rows_enabled[side],
        trackbar->hasFocus() && newly_focused != trackbar };
    QTimer::singleShot(0, this, guarded(this, [=, this] { announce_level(side, trackbar, move); }));
}

void TForm1::announce_level(TSide side, const QSlider *trackbar, TSliderMove before)
{
    if (trackbar->value() == before.level)
        return;
    // The wheel moves a slider without the focus; a click brings the focus with it, which Orca
    // then takes in silence. Either way the reader has not named the slider.
    QString said
        = (before.focused ? QStringLiteral("Level %1. ") : trackbar->accessibleName() + QStringLiteral(", level %1. "))
              .arg(trackbar->value());
    const bool saber_rows = saber_rows_enabled[side];
    if (saber_rows != before.saber_rows) {
        said += saber_rows ? QStringLiteral("Saber Defend and Saber Throw unlocked. ")
                           : QStringLiteral("Saber Defend and Saber Throw locked at 0. ");
    }
    announcer->announce(said + points_left_shown(side));
}

void TForm1::ComboBox1Change(int index)
{
    rank_chosen(TSide::Light, index);
}

void TForm1::ComboBox2Change(int index)
{
    rank_chosen(TSide::Dark, index);
}

void TForm1::rank_chosen(TSide side, int index)
{
    int &shown = shown_ranks[side];
    const bool changed = index != shown;
    shown = index;
    model_.rank_changed(side, index);
    // Choosing the rank already shown changes nothing to be told. A rank chosen in the drop-down
    // list comes with the focus back on the rank list: its rank is said then, and the reader reads
    // the points left with the list.
    if (changed && !announcer->pending()) {
        const QComboBox *ranks = side == TSide::Light ? ComboBox1 : ComboBox2;
        announcer->announce(ranks->currentText() + QStringLiteral(". ") + points_left_shown(side));
    }
}

void TForm1::update_forces()
{
    lforces_ = format_forces(TSide::Light, model_.lrank(), model_.build(TSide::Light).levels);
    dforces_ = format_forces(TSide::Dark, model_.drank(), model_.build(TSide::Dark).levels);
}

// "Create binds": the warnings, Light first, then the script in its window.
void TForm1::Button1Click()
{
    for (const std::string &warning : overspending_warnings(model_))
        message_box(this, ansi_text(warning));
    Form2->show();
    update_forces();
    Form2->set_script(create_binds(lforces_, dforces_, model_.bind_key, CheckBox1->isChecked()));
}

void TForm1::Button2aClick()
{
    show_side(TSide::Light);
    announcer->announce(QStringLiteral("Light Side shown"));
}

void TForm1::Button3Click()
{
    show_side(TSide::Dark);
    announcer->announce(QStringLiteral("Dark Side shown"));
}

void TForm1::Button4Click()
{
    settle_changes([this] { model_.reset_all(); });
    announcer->announce(QStringLiteral("All levels reset. ") + points_left_shown(shown_side()));
}

void TForm1::Button5Click()
{
    Form3->show();
}

void TForm1::Button6Click()
{
    end_program();
}

void TForm1::Button7Click()
{
    Form4->show();
}

void TForm1::Label75DblClick()
{
    count_double_click(light_clicks);
}

void TForm1::Label74DblClick()
{
    count_double_click(dark_clicks);
}

void TForm1::count_double_click(int &counter)
{
    ++counter;
    if (light_clicks > 2 && dark_clicks > 2)
        message_box(this, QStringLiteral("Stop clicking here already, it has no function."));
}
