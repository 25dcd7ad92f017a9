// The main editor window: both builds' sliders and rank lists, the points left, the side
// switch and the program's buttons. The rules live in TBuildModel; this window forwards its
// events to it and shows what it reports.
#pragma once

#include "form.h"
#include "model/build_model.h"

#include <QString>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class TAnnouncer;
class TWebLink;

class TForm1 : public TForm, public TDisplay {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm1)

public:
    explicit TForm1(QWidget *parent = nullptr);

    // Rebuilds both power strings from the builds as they stand.
    void update_forces();
    const std::string &lforces() const { return lforces_; }
    const std::string &dforces() const { return dforces_; }

    void show_points_left(TSide side, const std::string &text) override;
    void show_level(TSide side, TPowerSlot slot, int level) override;
    void show_saber_rows(TSide side, bool enabled) override;

    // Shows one side's build; the other side's controls hide, nothing is recomputed.
    void show_side(TSide side);
    // The key the script binds, as the key chooser confirmed it, and on the "Current Key: " label.
    void set_bind_key(const std::string &key);

    const TBuildModel &model() const { return model_; }

protected:
    void FormPaint(QPainter &painter) override;
    void FormMouseMove() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TrackBarChange(QSlider *slider);
    // A slider as a player's move of it found it.
    struct TSliderMove {
        int level;
        bool saber_rows; // its side's saber rows enabled
        bool focused; // it had the focus before the move
    };
    void TrackBarAction(QSlider *slider);
    void announce_level(QSlider *slider, TSliderMove before);
    void ComboBox1Change(int index);
    void ComboBox2Change(int index);
    void rank_chosen(TSide side, int index);
    void Button1Click();
    void Button2aClick();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Label74DblClick();
    void Label75DblClick();
    void Label76Click();
    void Label76MouseMove();
    void count_double_click(int &counter);
    void settle_points_left(TSide side);
    void settle_changes(const std::function<void()> &change);

    QLabel *label(int number) const { return labels[static_cast<std::size_t>(number)]; }
    QSlider *slider(TSide side, TPowerSlot slot) const;
    TSide slider_side(const QSlider *slider) const;
    TSide shown_side() const;
    QString points_left_shown(TSide side) const;
    void show_bind_key();

    TBuildModel model_;
    QLabel *Label72;
    std::array<QLabel *, 93> labels {}; // by design number; 78 to 82 do not exist
    std::array<QSlider *, 26> trackbars {}; // TrackBar1 to TrackBar26
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QCheckBox *CheckBox1;
    QPushButton *Button5;
    TAnnouncer *announcer;
    TWebLink *link;

    std::string lforces_;
    std::string dforces_;
    int light_clicks = 0;
    int dark_clicks = 0;
    std::array<bool, 2> saber_rows_enabled {}; // Light, Dark: as shown, locked at the start
    int changes_settling = 0; // changes of the builds being handled, nested ones included
    std::array<QString, 2> points_pending; // Light, Dark: points left to show once settled; null: none
    std::array<int, 2> shown_ranks {}; // Light, Dark: the rank lists' entries as last chosen
    QSlider *newly_focused = nullptr; // a slider that has just gained the focus
};

extern TForm1 *Form1;
