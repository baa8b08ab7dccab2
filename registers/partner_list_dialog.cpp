// The partner list.
#include "registers/partner_list_dialog.h"

#include "charges/stairwell_rates_dialog.h"
#include "db/tdata.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "print/register_reports.h"
#include "registers/partner_editor_dialog.h"
#include "registers/partner_register.h"
#include "report/report_preview_dialog.h"
#include "widgets/db_grid.h"
#include "widgets/db_navigator.h"
#include "widgets/dialog_kit.h"
#include "widgets/form_layout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Captions of the "Sor adata" page and the fields they show.
struct RowText {
    // Read as UTF-8, which keeps the accents. It is empty where the line continues the owner's
    // data above it.
    const char* caption;
    // A column name of ZQ30. It also ends the value label's object name, as in Row_pKod.
    const char* field;
    // Appended to the value as it stands, so it brings its own leading space: 54 becomes "54 m2".
    const char* unit;
};
// The order counts twice: it gives each entry its place in the grid and its index in rowLabels_,
// which showCurrentRow walks in step with this table.
const RowText kRowTexts[] = {
    {"Kód:", "pKod", ""},
    {"Cim:", "pCim", ""},
    {"Tulajdonos:", "pTulajnev", ""},
    {"", "pTulajcim", ""},
    {"", "pTulajTel", ""},
    {"", "pTulajEmail", ""},
    {"Csoportos: ", "pCsoportos", ""},
    {"Bank szla:", "pBank", ""},
    {"Bank neve:", "pBanknev", ""},
    {"Területe:", "pm2", " m2"},
    {"Lakók száma:", "pFo", " fő"},
    {"Felúj:", "pFeluj", ""},
    {"Üzem:", "pUzem", ""},
    {"LTP:", "pTart", ""},
};
}  // namespace

// Builds the list around ZQ30, the one query behind the grid, the navigator, the row page and the
// memo. Moving in the list makes the query signal showCurrentRow, which copies the current row
// into the labels. The buttons act on that same row, and the pick made with Button1 is the row
// ZQ30 stands on when the dialog is accepted.
TForm3::TForm3(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Partner"));

    Edit1 = makeEdit(this, QStringLiteral("Edit1"), 100, QStringLiteral("Kezdö betükre rákeres"));
    Button6 = makeButton(this, QStringLiteral("Button6"), QStringLiteral("Keres"),
                         QStringLiteral("Partner névre pozicionálja a listát."));
    Label6 = makeLabel(this, partners::kByCode, QStringLiteral("Label6"));
    QFont bold = Label6->font();
    bold.setBold(true);
    Label6->setFont(bold);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Opened before the grid is attached to it. FormShow opens it again when the dialog is shown,
    // so the order set here is only the first one.
    partners::openOrdered(data_, QStringLiteral("pKod"));
    DBGrid1->setQuery(data_.ZQ30, registers::gridColumns<partners::Fields>(partners::kColumns));
    DBGrid1->setMinimumSize(760, 300);
    DBNavigator1 =
        new DBNavigator(this, DBNavigator::Buttons(DBNavigator::First | DBNavigator::Prior |
                                                   DBNavigator::Next | DBNavigator::Last));
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setQuery(&data_.ZQ30);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* rowPage = new QWidget;
    auto* rowGrid = new QGridLayout(rowPage);
    int r = 0, c = 0;
    // Seven lines fill one pair of grid columns, so the 14 entries make two pairs. The tenth, pm2,
    // gets r = 2 and c = 1, which puts its caption in column 2 and its value in column 3. A
    // fifteenth entry would begin a third pair, whose value column is given no stretch below.
    for (const RowText& t : kRowTexts) {
        auto* caption = new QLabel(QString::fromUtf8(t.caption));
        auto* value = new QLabel;
        value->setObjectName(QStringLiteral("Row_") + QString::fromLatin1(t.field));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rowLabels_ << value;
        rowGrid->addWidget(caption, r, c * 2);
        rowGrid->addWidget(value, r, c * 2 + 1);
        if (++r == 7) {
            r = 0;
            ++c;
        }
    }
    rowGrid->setColumnStretch(1, 1);
    rowGrid->setColumnStretch(3, 1);
    PageControl1->addTab(rowPage, QStringLiteral("Sor adata"));
    Memo = new QPlainTextEdit;
    Memo->setObjectName(QStringLiteral("DBMemo1"));
    // The memo is only shown here; it is changed on the memo page of the partner editor.
    Memo->setReadOnly(true);
    PageControl1->addTab(Memo, QStringLiteral("Feljegyzés"));

    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Kiválaszt"),
                         QStringLiteral("Könyvelésnél van használatban."));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("Új"),
                         QStringLiteral("Új partner felvétele."));
    Button3 = makeButton(this, QStringLiteral("Button3"), QStringLiteral("Módosít"),
                         QStringLiteral("Partner módosítása."));
    Button4 = makeButton(this, QStringLiteral("Button4"), QStringLiteral("Töröl"),
                         QStringLiteral("Partner sor törlése."));
    Button7 = makeButton(this, QStringLiteral("Button7"), QStringLiteral("Nyomtat"),
                         QStringLiteral("Nyomtatás"));
    Button8 = makeButton(this, QStringLiteral("Button8"), QStringLiteral("Ft/m2"));
    Button5 = makeButton(this, QStringLiteral("Button5"), QStringLiteral("Mégsem"),
                         QStringLiteral("Kilépés"));
    connect(Button8, &QPushButton::clicked, this, [this] {
        // The mode is handed over before TForm13 is built. Button2Click and Button3Click set their
        // own mode first, so the value left here does not reach the partner editor.
        handOver().DialogMode = QStringLiteral("Alap előirás");
        TForm13 rates(this, data_, messages_);
        runModal(rates);
    });

    auto* search = new QHBoxLayout;
    search->addWidget(makeLabel(this, QStringLiteral("Név:"), QStringLiteral("Label20")));
    search->addWidget(Edit1, 1);
    search->addWidget(Button6);
    search->addSpacing(20);
    search->addWidget(Label6, 2);
    QVBoxLayout* buttons =
        forms::splitColumn({Button1, Button2, Button3, Button4, Button7, Button8}, {Button5});
    auto* middle = new QHBoxLayout;
    auto* gridColumn = new QVBoxLayout;
    gridColumn->addWidget(DBGrid1, 1);
    gridColumn->addWidget(DBNavigator1, 0, Qt::AlignLeft);
    middle->addLayout(gridColumn, 1);
    middle->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addLayout(middle, 1);
    layout->addWidget(PageControl1);

    // Both signals carry an argument that Edit1Change does not take; Qt drops it, and the slot
    // reads the box. The button repeats the search for an unchanged text, for example after the
    // list was sorted by another column.
    connect(Edit1, &QLineEdit::textChanged, this, &TForm3::Edit1Change);
    connect(Button6, &QPushButton::clicked, this, &TForm3::Edit1Change);
    connect(DBGrid1, &DBGrid::titleClicked, this, [this](int, const QString& field, bool downward) {
        DBGrid1TitleClick(field, downward);
    });
    // Connected once the labels and the memo box exist, as showCurrentRow writes to them. With
    // this dialog as the receiver, Qt ends both connections when it is destroyed, while ZQ30 lives
    // on in data_.
    connect(&data_.ZQ30, &Query::rowChanged, this, &TForm3::showCurrentRow);
    connect(&data_.ZQ30, &Query::reset, this, &TForm3::showCurrentRow);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm3::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm3::Button4Click);
    connect(Button7, &QPushButton::clicked, this,
            [this] { showReport(this, data_, partners::listReport()); });
    finishFixedDialog(this);
}

void TForm3::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TForm3::FormShow() {
    // The order matters: reopening the query starts a new result, so the partner handed over in
    // PartnerKey can be located only afterwards.
    partners::openOrdered(data_, QStringLiteral("pKod"));
    data_.ZQ30.locate(QStringLiteral("pKod"), handOver().PartnerKey);
    // An earlier showing may have left the caption and mark of a search or another sort, so both
    // are set back to match the order by code.
    Label6->setText(partners::kByCode);
    DBGrid1->markSorted(QStringLiteral("pKod"));
}

void TForm3::Edit1Change() {
    // The search replaces whatever order a title click had set, so the caption and the sort mark
    // move to the owner's name with it.
    partners::searchByOwner(data_, Edit1->text());
    Label6->setText(partners::kByOwner);
    DBGrid1->markSorted(QStringLiteral("pTulajnev"));
}

void TForm3::DBGrid1TitleClick(const QString& field, bool downward) {
    const QString caption = partners::sortByColumn(data_, field, downward);
    // An empty caption means the clicked column does not sort, so the label and the mark keep
    // describing the order still shown.
    if (caption.isEmpty()) return;
    Label6->setText(caption);
    DBGrid1->markSorted(field, downward);
}

// Runs on both rowChanged and reset, so the page follows a move within the list as well as a new
// result, and goes blank when there is no current row.
void TForm3::showCurrentRow() {
    const Query& q = data_.ZQ30;
    int i = 0;
    for (const RowText& t : kRowTexts) {
        const QString field = QString::fromLatin1(t.field);
        // The value is asked for only when there is a current row and the query has the field.
        // Otherwise the unit is left out too, so an empty list does not show a bare "m2".
        const bool has = q.row() >= 0 && q.fieldIndex(field) >= 0;
        rowLabels_[i++]->setText(has ? q.text(field) + QString::fromUtf8(t.unit) : QString());
    }
    Memo->setPlainText(q.row() >= 0 && q.fieldIndex(QStringLiteral("pMemo")) >= 0
                           ? q.text(QStringLiteral("pMemo"))
                           : QString());
}

void TForm3::Button2Click() {
    // Set before the editor is built, because its constructor chooses the title by the mode and
    // its OK handler reads it again to tell a new partner from a change.
    handOver().DialogMode = partners::kNewMode;
    TForm5 editor(this, data_, messages_);
    runModal(editor);
}

void TForm3::Button3Click() {
    if (data_.ZQ30.row() < 0) {
        messages_.message(
            QStringLiteral("Hiba a partner módosítás Edit-ben való megjelenitésekor!"));
        return;
    }
    // Taken from the current row before the editor opens, so that the notice and the lock below
    // are decided for the same partner.
    const QString code = data_.ZQ30.text(QStringLiteral("pKod"));
    // The notice depends on voucher lines and does not stop the edit. Whether the code may still
    // be changed is decided separately, by usageCount below.
    if (partners::voucherLineCount(data_, code) != 0) messages_.confirm(partners::kInUse);
    handOver().DialogMode = partners::kChangeMode;
    TForm5 editor(this, data_, messages_);
    // After a failed load the message has been shown, and the editor goes out of scope without
    // being run.
    if (!editor.loadCurrent()) return;
    editor.setCodeLocked(partners::usageCount(data_, code) != 0);
    runModal(editor);
}

void TForm3::Button4Click() {
    // Without a current row there is no partner to delete, so the click does nothing.
    if (data_.ZQ30.row() < 0) return;
    partners::remove(data_, messages_);
}
