// The voucher browser.
#include "vouchers/voucher_browser_dialog.h"

#include "db/tdata.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "print/voucher_reports.h"
#include "report/report_preview_dialog.h"
#include "vouchers/voucher_editor_dialog.h"
#include "vouchers/voucher_header.h"
#include "vouchers/voucher_list.h"
#include "widgets/db_grid.h"
#include "widgets/db_navigator.h"
#include "widgets/dialog_kit.h"
#include "widgets/edit_checks.h"
#include "widgets/form_layout.h"
#include "widgets/partner_details.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Both widgets become children of the page through its layout, and the page goes to the tab widget
// it is added to. The grid takes all spare height.
QWidget* gridPage(DBGrid* grid, DBNavigator* navigator) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grid, 1);
    layout->addWidget(navigator, 0, Qt::AlignLeft);
    return page;
}
}  // namespace

// Builds the widgets, lays them out, connects them and only then loads the lines and the partner
// of the current voucher. The header query is opened before the rowChanged connection exists, so
// that first load has to be an explicit follow().
TForm8::TForm8(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Könyvelés"));

    Label19 = makeLabel(this, QStringLiteral("Bszám:"), QStringLiteral("Label19"));
    Edit1 = makeEdit(this, QStringLiteral("Edit1"), 8, QStringLiteral("Kezdö betükre rákeres"));
    Edit1->setFixedWidth(110);
    // Collection vouchers have letters in their numbers (CS2612): the search takes any text.
    Button4 = makeButton(this, QStringLiteral("Button4"), QStringLiteral("Keres"),
                         QStringLiteral("Keresés inditása"));
    // Tells the order of the list or the outcome of the last search. It starts empty and is filled
    // by FormShow, a title click, a search or a saved edit.
    Label18 = makeLabel(this, QString(), QStringLiteral("Label18"));
    QFont bold = Label18->font();
    bold.setBold(true);
    Label18->setFont(bold);

    vouchers::openHeaders(data_);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setQuery(
        data_.ZQ10,
        {{QStringLiteral("fBszam"), QStringLiteral("Bizonylat"), 80},
         {QStringLiteral("fTkelt"), QStringLiteral("Teljesítés"), 85, ColumnSpec::Form::Date},
         {QStringLiteral("fKkelt"), QStringLiteral("Kiegyenlités"), 85, ColumnSpec::Form::Date},
         {QStringLiteral("fEredeti"), QStringLiteral("Eredeti"), 160},
         {QStringLiteral("fSzoveg"), QStringLiteral("Szöveg"), 240},
         {QStringLiteral("fRkelt"), QStringLiteral("Rögzités"), 85, ColumnSpec::Form::Date},
         // Ten years of a large cooperative pass a million vouchers: seven digits.
         {QStringLiteral("fID"), QStringLiteral("ID"), 70}});
    DBGrid1->setMinimumSize(850, 250);
    // Both navigators get movement buttons only, so vouchers are added, changed and deleted
    // through the dialog's own buttons, where the checks are made.
    const auto moves = DBNavigator::Buttons(DBNavigator::First | DBNavigator::Prior |
                                            DBNavigator::Next | DBNavigator::Last);
    DBNavigator1 = new DBNavigator(this, moves);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setQuery(&data_.ZQ10);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(gridPage(DBGrid1, DBNavigator1), QStringLiteral("Fejsor"));

    DBGrid2 = new DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setQuery(
        data_.ZQ20,
        {{QStringLiteral("tBszam"), QStringLiteral("Bizonylat"), 80},
         {QStringLiteral("toKod"), QStringLiteral("Oszlopkód"), 75},
         {QStringLiteral("oMegn"), QStringLiteral("Megnevezés"), 250},
         {QStringLiteral("tFosszeg"), QStringLiteral("F.összeg"), 115, ColumnSpec::Form::Money2},
         {QStringLiteral("tAosszeg"), QStringLiteral("A.összeg"), 115, ColumnSpec::Form::Money2},
         {QStringLiteral("tPkod"), QStringLiteral("Partner"), 70}});
    DBGrid2->setMinimumSize(850, 170);
    DBNavigator2 = new DBNavigator(this, moves);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setQuery(&data_.ZQ20);

    // Created without a parent; the tab widget takes it over in addTab.
    partnerPage_ = new PartnerDetails(data_.ZQ30, 5);
    partnerPage_->setObjectName(QStringLiteral("TabSheet3"));
    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->addTab(gridPage(DBGrid2, DBNavigator2), QStringLiteral("Kontirsor"));
    PageControl2->addTab(partnerPage_, QStringLiteral("Partner"));

    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("Új"),
                         QStringLiteral("Új számla készítése"));
    Button3 = makeButton(this, QStringLiteral("Button3"), QStringLiteral("Módosít"),
                         QStringLiteral("Nyomtatás előtti módosítás."));
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Töröl"));
    Button6 = makeButton(this, QStringLiteral("Button6"), QStringLiteral("Nyomtat"),
                         QStringLiteral("Számla nyomtatása."));
    Button5 = makeButton(this, QStringLiteral("Button5"), QStringLiteral("Mégsem"),
                         QStringLiteral("Kilépés"));

    auto* search = new QHBoxLayout;
    search->addWidget(Label19);
    search->addWidget(Edit1);
    search->addWidget(Button4);
    search->addSpacing(24);
    search->addWidget(Label18, 1);
    auto* lists = new QVBoxLayout;
    lists->addWidget(PageControl1, 3);
    lists->addWidget(PageControl2, 2);
    auto* middle = new QHBoxLayout;
    middle->addLayout(lists, 1);
    middle->addLayout(forms::splitColumn({Button2, Button3, Button1, Button6}, {Button5}));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addLayout(middle, 1);
    forms::setTabOrder(
        this, {Edit1, Button4, DBGrid1, DBGrid2, Button2, Button3, Button1, Button6, Button5});

    connect(Button4, &QPushButton::clicked, this, &TForm8::Button4Click);
    connect(Button2, &QPushButton::clicked, this, &TForm8::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm8::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &TForm8::Button1Click);
    connect(Button6, &QPushButton::clicked, this, &TForm8::Button6Click);
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
    // The lines and the partner always belong to the voucher the list shows as current, however
    // the row moved (mouse, keys, navigator, search, sort); "Töröl" acts on that same voucher.
    connect(&data_.ZQ10, &Query::rowChanged, this, [this] {
        // Comparing with followed_ spares a reload when the signal comes but the voucher is the
        // same. While editing_ is set the handler stays quiet, and afterEditor catches up once the
        // editor has closed.
        if (!editing_ && vouchers::currentNumber(data_) != followed_) follow();
    });
    connect(DBGrid1, &DBGrid::titleClicked, this, [this](int, const QString& field, bool downward) {
        DBGrid1TitleClick(field, downward);
    });
    new EnterAsTab(this);

    follow();
    // Left in the shared hand-over record for FormShow, which reads it each time the dialog is
    // shown.
    handOver().VoucherOrderCaption = vouchers::numberOrderCaption();
    finishFixedDialog(this);
}

// Qt calls this at every showing, not just the first, so the list is opened again and the title
// mark, caption and lower tabs are set to match it.
void TForm8::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TForm8::FormShow() {
    vouchers::openHeaders(data_);
    DBGrid1->markSorted(QStringLiteral("fBszam"));
    Label18->setText(handOver().VoucherOrderCaption);
    follow();
}

// followed_ is set before the lines and the partner are loaded, so a rowChanged that arrives
// during the load finds the numbers equal and does not start another one. Callers use this
// directly when a reload is wanted even though the number has not changed.
void TForm8::follow() {
    followed_ = vouchers::currentNumber(data_);
    vouchers::followCurrent(data_);
}

QString TForm8::partnerText(const QString& field) const {
    return partnerPage_->text(field);
}

// An empty caption from sortByTitle leaves the label and the sort mark as they were. follow() runs
// in both cases, as the current row may have moved.
void TForm8::DBGrid1TitleClick(const QString& field, bool downward) {
    const QString caption = vouchers::sortByTitle(data_, field, downward);
    if (!caption.isEmpty()) {
        Label18->setText(caption);
        DBGrid1->markSorted(field, downward);
    }
    follow();
}

void TForm8::Button4Click() {
    Label18->setText(vouchers::searchNumber(data_, Edit1->text()));
    // The mark is put back on the number column, whichever title the list was sorted by before the
    // search.
    DBGrid1->markSorted(QStringLiteral("fBszam"));
    follow();
}

void TForm8::Button2Click() {
    // The mode is handed over before the editor is constructed, so it is already in place for the
    // constructor and prepareNew.
    handOver().DialogMode = vouchers::kNewVoucher;
    // Declared before the editor and so released after it: row changes are ignored until the
    // editor is destroyed, and the old value returns on every way out.
    const QScopedValueRollback<bool> editing(editing_, true);
    TForm9 editor(this, data_, messages_);
    editor.prepareNew();
    afterEditor(runModal(editor));
}

// A voucher of the closed period is told before the editor opens or the question is asked.
bool TForm8::refuseClosed() {
    // An empty text means the voucher may be changed. On true the user has already been told why
    // not, so the caller just returns.
    const QString closed = vouchers::closedRefusal(data_, vouchers::currentNumber(data_));
    if (closed.isEmpty()) return false;
    messages_.message(closed);
    return true;
}

void TForm8::Button3Click() {
    // With no current row there is no number to check against the closed period; the click then
    // goes on to loadCurrent, which decides whether there is anything to edit.
    if (data_.ZQ10.row() >= 0 && refuseClosed()) return;
    handOver().DialogMode = vouchers::kChangeVoucher;
    const QScopedValueRollback<bool> editing(editing_, true);
    TForm9 editor(this, data_, messages_);
    // If loading fails, the editor is never shown and afterEditor is not called, so caption, mark
    // and lines stay as they are.
    if (!editor.loadCurrent()) return;
    afterEditor(runModal(editor));
}

void TForm8::afterEditor(int result) {
    // A saved voucher comes back in a list by number, positioned on it; in every case the lines
    // shown are those of the voucher the list shows as current.
    if (result == QDialog::Accepted) {
        Label18->setText(vouchers::numberOrderCaption());
        DBGrid1->markSorted(QStringLiteral("fBszam"));
    }
    // Called directly because editing_ is still set here and the rowChanged handler would skip the
    // update. It also runs after a cancelled edit.
    follow();
}

// The steps go from cheap to final: a current row, an open period, the user's yes to a question
// naming the voucher, then the removal. editing_ is not set here, so if the removal makes another
// voucher current and rowChanged is sent, the handler loads its lines and partner.
void TForm8::Button1Click() {
    if (data_.ZQ10.row() < 0 || refuseClosed()) return;
    if (!messages_.ask(vouchers::deleteQuestion(vouchers::currentNumber(data_)))) return;
    vouchers::removeCurrent(data_, messages_);
}

void TForm8::Button6Click() {
    if (data_.ZQ10.row() < 0) return;
    // The lines printed are those of the voucher printed, even after moving with the keys.
    follow();
    // The totals are taken after follow() and before the report is built, since voucherReport
    // receives them ready-made.
    const vouchers::PrintTotals sums = vouchers::printTotals(data_);
    showReport(this, data_, vouchers::voucherReport(sums));
}
