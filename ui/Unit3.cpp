#include "Unit3.h"

#include "Unit1.h"
#include "model/keys.h"

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

TForm3 *Form3 = nullptr;

namespace {

// A list that always holds exactly one selected key: the player moves the selection but cannot
// clear it (a Ctrl+click, Ctrl+Space or a click below the last row would), so confirming always
// finds a key. A left double-click is reported once the list has selected the row under the
// pointer.
class TKeyList : public QListWidget {
    Q_OBJECT

public:
    using QListWidget::QListWidget;

signals:
    void double_clicked();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex &index, const QEvent *event = nullptr) const override
    {
        const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
        if (!index.isValid() || command.testAnyFlags(QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
            return QItemSelectionModel::NoUpdate;
        return command;
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QListWidget::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton)
            emit double_clicked();
    }
};

// Each row is as high as the window font's line, as in the designed list.
constexpr int row_height = 13;

} // namespace

TForm3::TForm3(QWidget *parent)
    : TForm(QRect(511, 254, 214, 449), parent)
{
    setAccessibleName(QStringLiteral("Orvanel key chooser"));
    // The title bar keeps its system menu and close box but has no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);

    auto *list = new TKeyList(surface());
    ListBox1 = list;
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setAccessibleName(QStringLiteral("Key"));
    ListBox1->setGeometry(16, 24, 177, 345);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setSortingEnabled(false);
    ListBox1->setUniformItemSizes(true);
    connect(list, &TKeyList::double_clicked, this, &TForm3::ListBox1DblClick);

    // Neither the default button nor a cancel button: Enter in the list and Escape do nothing.
    QPushButton *Button1 = add_button(QStringLiteral("Button1"), QStringLiteral("Ok"), { 64, 384, 81, 25 });
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    setTabOrder(ListBox1, Button1);

    FormCreate();
    finish_controls();
}

// The list is filled once, here; showing the window again keeps its selection and scroll place.
void TForm3::FormCreate()
{
    for (std::string_view key : key_names) {
        auto *item = new QListWidgetItem(QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size())));
        item->setSizeHint(QSize(0, row_height));
        ListBox1->addItem(item);
    }
    ListBox1->setCurrentRow(0);
    describe_bind_key();
}

void TForm3::Button1Click()
{
    confirm();
}

void TForm3::ListBox1DblClick()
{
    confirm();
}

// Only the key and its label change; a script already shown keeps its text until the next
// "Create binds".
void TForm3::confirm()
{
    hide();
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    if (selected.isEmpty()) // the list never lets the selection go; nothing to take
        return;
    Form1->model.bind_key = selected.first()->text().toLatin1().toStdString();
    Form1->show_bind_key();
    describe_bind_key();
}

// The reader says the key the script binds when the list comes into focus; the list's selection
// may be another, one the player moved to but did not confirm.
void TForm3::describe_bind_key()
{
    ListBox1->setAccessibleDescription(Form1->Label72->text());
}

#include "Unit3.moc"
