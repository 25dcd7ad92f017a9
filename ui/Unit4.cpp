#include "Unit4.h"

#include "accessible.h"
#include "application.h"
#include "config.h"
#include "shell.h"
#include "web_link.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

TForm4 *Form4 = nullptr;

namespace {

const QRect design_frame(522, 247, 257, 299);

// "Distributed through", the address and a full stop make one line. The address is a setting of
// any length and the fallback font can run wider than the designed one, so the link and the full
// stop follow the text before them, and the window grows by as much as the line outruns its
// designed end.
const QString distributed_through = QStringLiteral("Distributed through");
constexpr int through_x = 22;
constexpr int design_link_x = 115;
constexpr int design_line_end = 238;

int link_x(int through_width)
{
    return std::max(design_link_x, through_x + through_width + 4);
}

int stop_x(int link_x, int link_width)
{
    return link_x + link_width;
}

QRect about_frame()
{
    const QFontMetrics metrics(form_font(11));
    const int line_end
        = stop_x(link_x(metrics.horizontalAdvance(distributed_through)), metrics.horizontalAdvance(web_address()))
        + metrics.horizontalAdvance(QStringLiteral("."));
    return design_frame.adjusted(0, 0, std::max(0, line_end - design_line_end), 0);
}

} // namespace

TForm4::TForm4(QWidget *parent)
    : TForm(about_frame(), parent)
{
    setAccessibleName(QStringLiteral("About Orvanel"));
    // The reader says the credit and the licence as the window opens.
    present_as_dialog(this);
    QLabel *Label1 = add_label(QStringLiteral("Label1"), QStringLiteral("Orvanel"), { 24, 24 });
    Label1->setFont(form_font(24, true));
    Label1->adjustSize();
    add_label(QStringLiteral("Label2"), QStringLiteral("Version " ORVANEL_VERSION ", by its developers"), { 80, 72 });
    QLabel *Label3 = add_label(QStringLiteral("Label3"), distributed_through, { through_x, 112 });

    QLabel *Label76 = add_label(QStringLiteral("Label76"), web_address(), { link_x(Label3->width()), 112 });
    Label76->setFont(form_font(11));
    Label76->adjustSize();
    link = new TWebLink(
        Label76, [this] { Label76MouseMove(); }, [this] { Label76Click(); });

    add_label(QStringLiteral("Label4"), QStringLiteral("Free software under the MIT License."), { 24, 152 });
    add_label(QStringLiteral("Label5"), QStringLiteral("It comes with no warranty."), { 48, 168 });
    add_label(QStringLiteral("Label6"), QStringLiteral("."), { stop_x(Label76->x(), Label76->width()), 112 });

    QPushButton *Button1 = add_button(QStringLiteral("Button1"), QStringLiteral("Close"), { 80, 216, 81, 25 });
    connect(Button1, &QPushButton::clicked, this, guarded(this, &TForm4::Button1Click));

    finish_controls();
}

void TForm4::Button1Click()
{
    hide();
}

void TForm4::FormMouseMove()
{
    link->leave();
}

void TForm4::Label76MouseMove()
{
    link->hover();
}

void TForm4::Label76Click()
{
    link->open();
}
