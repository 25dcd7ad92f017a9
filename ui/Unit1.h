// The main editor window: both builds' sliders and rank lists, the points left, the side
// switch and the program's buttons. The rules live in TBuildModel; this window forwards its
// events to it and shows what it reports.
#pragma once

#include "form.h"
#include "model/build_model.h"

#include <QString>

#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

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

    TBuildModel model;
    QLabel *Label72;

protected:
    void FormPaint(QPainter &painter) override;
    void FormMouseMove() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TrackBarChange(QSlider *slider);
    void ComboBox1Change(int index);
    void ComboBox2Change(int index);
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
    void describe_points_left(TSide side);

    QLabel *label(int number) const { return labels[static_cast<std::size_t>(number)]; }
    QSlider *slider(TSide side, TPowerSlot slot) const;

    std::array<QLabel *, 93> labels {}; // by design number; 78 to 82 do not exist
    std::array<QSlider *, 26> trackbars {}; // TrackBar1 to TrackBar26
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QCheckBox *CheckBox1;

    std::string lforces_;
    std::string dforces_;
    int light_clicks = 0;
    int dark_clicks = 0;
    std::array<bool, 2> saber_rows_enabled {}; // Light, Dark: as shown, locked at the start
    int slider_changes = 0; // slider changes being handled, nested ones included
    std::array<QString, slot_count> level_costs_; // what each slot's levels cost, for screen readers
    std::array<QString, 2> described_points; // Light, Dark: the points left the descriptions carry
};

extern TForm1 *Form1;
