#include "Unit2.h"

#include "accessible.h"
#include "application.h"

#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocumentFragment>

TForm2 *Form2 = nullptr;

namespace {

// The box holds lines; the script's line ends are CR LF, in the game's own way, both when the
// program reads the box and when the player copies from it.
QString with_crlf(QString text)
{
    return text.replace(u'\n', QLatin1String("\r\n"));
}

// Plain text only: a copy gives the lines themselves and nothing more, and a paste or a drop takes
// the text that is there and nothing else. Where nothing is copied or selected on the desktop, the
// toolkit hands a paste data of no format at all, which its own insertion (Qt 6.4) does not survive;
// that data has no text, so it pastes nothing.
class TScriptEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    QMimeData *createMimeDataFromSelection() const override
    {
        auto *data = new QMimeData;
        data->setText(with_crlf(textCursor().selection().toPlainText()));
        return data;
    }

    bool canInsertFromMimeData(const QMimeData *source) const override
    {
        return source && source->hasText() && !source->text().isEmpty();
    }

    void insertFromMimeData(const QMimeData *source) override
    {
        if (canInsertFromMimeData(source)) {
            insertPlainText(source->text());
            ensureCursorVisible();
        }
    }
};

} // namespace

TForm2::TForm2(QWidget *parent)
    : TForm(QRect(192, 107, 485, 256), parent)
{
    setAccessibleName(QStringLiteral("Orvanel bind script"));
    // The reader says what to do with the script as the window opens, before the box with it.
    present_as_dialog(this);
    add_label(QStringLiteral("Label1"),
        QStringLiteral("Paste this text into your autoexec.cfg in the base folder of your JK2 installation. "),
        { 48, 160 });
    QPushButton *Button1 = add_button(QStringLiteral("Button1"), QStringLiteral("Close"), { 184, 192, 89, 25 });
    connect(Button1, &QPushButton::clicked, this, guarded(this, &TForm2::Button1Click));

    RichEdit1 = new TScriptEdit(QStringLiteral("RichEdit1"), surface());
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setAccessibleName(QStringLiteral("Bind script"));
    RichEdit1->setGeometry(32, 24, 409, 121);
    RichEdit1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    RichEdit1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on, as in the window's other controls: a tab typed into the script would go
    // with it into autoexec.cfg.
    RichEdit1->setTabChangesFocus(true);
    // The selection shows only while the box has the keyboard focus; elsewhere the toolkit
    // would paint it in the inactive colours.
    QPalette unfocused_selection = RichEdit1->palette();
    unfocused_selection.setColor(QPalette::Inactive, QPalette::Highlight, Qt::transparent);
    unfocused_selection.setColor(
        QPalette::Inactive, QPalette::HighlightedText, unfocused_selection.color(QPalette::Inactive, QPalette::Text));
    RichEdit1->setPalette(unfocused_selection);
    setTabOrder(Button1, RichEdit1);

    finish_controls();
}

void TForm2::set_script(const std::string &script)
{
    RichEdit1->setPlainText(ansi_text(script));
}

std::string TForm2::script() const
{
    return ansi_bytes(with_crlf(RichEdit1->toPlainText()));
}

void TForm2::Button1Click()
{
    hide();
}
