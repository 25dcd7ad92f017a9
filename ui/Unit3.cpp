#include "Unit3.h"

#include "accessible.h"
#include "announcer.h"
#include "application.h"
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
    , announcer(new TAnnouncer(this))
{
    setAccessibleName(QStringLiteral("Orvanel key chooser"));
    // The title bar keeps its system menu and close box but has no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);

    auto *list = new TKeyList(surface());
    present_list(list);
    ListBox1 = list;
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setAccessibleName(QStringLiteral("Key"));
    ListBox1->setGeometry(16, 24, 177, 345);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setSortingEnabled(false);
    ListBox1->setUniformItemSizes(true);
    connect(list, &TKeyList::double_clicked, this, guarded(this, &TForm3::ListBox1DblClick));
    ListBox1->installEventFilter(this);

    // Neither the default button nor a cancel button: Enter in the list and Escape do nothing.
    QPushButton *Button1 = add_button(QStringLiteral("Button1"), QStringLiteral("Ok"), { 64, 384, 81, 25 });
    connect(Button1, &QPushButton::clicked, this, guarded(this, &TForm3::Button1Click));
    setTabOrder(ListBox1, Button1);

    FormCreate();
    finish_controls();
}

// The list is filled once, here; showing the window again keeps its selection and scroll place.
void TForm3::FormCreate()
{
    for (std::string_view key : key_names) {
        auto *item = new QListWidgetItem(ansi_text(key));
        item->setSizeHint(QSize(0, row_height));
        ListBox1->addItem(item);
    }
    ListBox1->setCurrentRow(0);
    chosen_key = ListBox1->currentItem()->text();
}

void TForm3::Button1Click()
{
    confirm();
}

void TForm3::ListBox1DblClick()
{
    confirm();
}

void TForm3::confirm()
{
    hide();
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    if (selected.isEmpty()) // the list never lets the selection go; nothing to take
        return;
    chosen_key = selected.first()->text();
    emit key_chosen(ansi_bytes(chosen_key));
}

// The chooser opens on its list, wherever the focus was when it was closed ("Ok", after a key was
// confirmed): the player goes on choosing from the row the list is on, and the reader says it.
void TForm3::showEvent(QShowEvent *event)
{
    TForm::showEvent(event);
    ListBox1->setFocus();
}

// The reader names the list as it comes into focus, as the chooser opens or the player comes back
// to it, but not the row it is on; that is said then, with the key the script binds, which is
// another row when the player moved but did not confirm. Both are read when they are said.
bool TForm3::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListBox1 && event->type() == QEvent::FocusIn) {
        announcer->announce([this] {
            const QListWidgetItem *row = ListBox1->currentItem();
            const QString selected = row ? row->text() : chosen_key;
            return selected
                + (selected == chosen_key ? QStringLiteral(", current key")
                                          : QStringLiteral(", current key ") + chosen_key);
        });
    }
    return TForm::eventFilter(watched, event);
}

#include "Unit3.moc"
