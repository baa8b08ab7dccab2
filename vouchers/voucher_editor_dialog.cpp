// The voucher editor.
#include "vouchers/voucher_editor_dialog.h"

#include "db/tdata.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "values/formats.h"
#include "vouchers/voucher_line_dialog.h"
#include "widgets/date_box.h"
#include "widgets/db_grid.h"
#include "widgets/db_navigator.h"
#include "widgets/dialog_kit.h"
#include "widgets/edit_checks.h"
#include "widgets/form_layout.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

// The draft is not created here. Until prepareNew(), loadCurrent() or the first showing has made
// it, the line buttons and showTotals() have nothing to work on.
TForm9::TForm9(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(handOver().DialogMode);

    // With ClickFocus the Tab key passes these boxes by, yet their text can still be selected and
    // copied with the mouse.
    auto readOnly = [this](const char* name, int width) {
        QLineEdit* e = makeEdit(this, QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        e->setFixedWidth(width);
        return e;
    };
    Edit4 = readOnly("Edit4", 100);
    Edit8 = readOnly("Edit8", 70);

    Edit1 = makeEdit(this, QStringLiteral("Edit1"), 45);
    Edit2 = makeEdit(this, QStringLiteral("Edit2"), 45);
    for (QLineEdit* e : {Edit1, Edit2}) e->setMinimumWidth(340);
    Edit3 = makeDateBox(this, QStringLiteral("Edit3"));
    Edit6 = makeDateBox(this, QStringLiteral("Edit6"));
    Edit7 = readOnly("Edit7", 100);
    installDateFilter(Edit7);

    auto* headerPage = new QWidget;
    headerPage->setObjectName(QStringLiteral("TabSheet1"));
    auto* headerForm = new QGridLayout(headerPage);
    headerForm->addWidget(new QLabel(QStringLiteral("Eredeti:")), 0, 0);
    headerForm->addWidget(Edit1, 0, 1, 1, 3);
    headerForm->addWidget(new QLabel(QStringLiteral("Szöveg:")), 1, 0);
    headerForm->addWidget(Edit2, 1, 1, 1, 3);
    headerForm->addWidget(new QLabel(QStringLiteral("Telj.kelt:")), 2, 0);
    headerForm->addWidget(Edit3, 2, 1);
    headerForm->addWidget(new QLabel(QStringLiteral("Kiegy.kelt:")), 2, 2, Qt::AlignRight);
    headerForm->addWidget(Edit6, 2, 3, Qt::AlignLeft);
    headerForm->addWidget(new QLabel(QStringLiteral("Rögz. kelt:")), 3, 0);
    headerForm->addWidget(Edit7, 3, 1);
    headerForm->setColumnStretch(3, 1);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(headerPage, QStringLiteral("Fejsor"));

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The columns oMegn, pCim and pTulajnev are not in the draft table; they come from the joins
    // in Draft::openLines(). Dropping a join or renaming a column there has to be followed here.
    DBGrid1->setQuery(
        data_.ZQ20,
        {{QStringLiteral("tBszam"), QStringLiteral("Bizonylat"), 70},
         {QStringLiteral("toKod"), QStringLiteral("Oszlopkód"), 70},
         {QStringLiteral("oMegn"), QStringLiteral("Megnevezés"), 210},
         {QStringLiteral("tFosszeg"), QStringLiteral("Felső összeg"), 105,
          ColumnSpec::Form::Money2},
         {QStringLiteral("tAosszeg"), QStringLiteral("Alsó összeg"), 105, ColumnSpec::Form::Money2},
         {QStringLiteral("tPkod"), QStringLiteral("Partnerkód"), 75},
         {QStringLiteral("pCim"), QStringLiteral("Cim"), 150},
         {QStringLiteral("pTulajnev"), QStringLiteral("Tulaj.neve"), 150}});
    DBGrid1->setMinimumSize(960, 220);
    DBNavigator1 =
        new DBNavigator(this, DBNavigator::Buttons(DBNavigator::First | DBNavigator::Prior |
                                                   DBNavigator::Next | DBNavigator::Last));
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    // Grid and navigator share ZQ20, so moving in either one changes the current row, which is the
    // row that Button6 deletes. The navigator gets only the four moving buttons; lines are added,
    // changed and deleted through the draft.
    DBNavigator1->setQuery(&data_.ZQ20);
    Edit5 = readOnly("Edit5", 130);
    Edit9 = readOnly("Edit9", 130);
    for (QLineEdit* e : {Edit5, Edit9}) e->setAlignment(Qt::AlignRight);

    auto* linesPage = new QWidget;
    linesPage->setObjectName(QStringLiteral("TabSheet2"));
    auto* linesLayout = new QVBoxLayout(linesPage);
    linesLayout->addWidget(DBGrid1, 1);
    // The navigator shares the free space with the gap before the totals.
    auto* under = new QHBoxLayout;
    under->addWidget(DBNavigator1);
    under->addStretch();
    under->addWidget(new QLabel(QStringLiteral("Bizonylat összesen:")));
    under->addWidget(Edit5);
    under->addWidget(Edit9);
    linesLayout->addLayout(under);
    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->addTab(linesPage, QStringLiteral("Kontirsor"));

    Button4 = makeButton(this, QStringLiteral("Button4"), QStringLiteral("Új"),
                         QStringLiteral("Új tételsor ablak megnyitása"));
    Button5 = makeButton(this, QStringLiteral("Button5"), QStringLiteral("Módosít"),
                         QStringLiteral("A megjelölt sort a megnyiló ablakban módosithatja"));
    Button6 = makeButton(this, QStringLiteral("Button6"), QStringLiteral("Töröl"),
                         QStringLiteral("A kiválasztott sor törlése"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("OK"),
                         QStringLiteral("Adat letárolás. Ablak bezárás."));
    Button3 = makeButton(this, QStringLiteral("Button3"), QStringLiteral("Mégsem"),
                         QStringLiteral("Kilépés letárolás nélkül"));

    QHBoxLayout* top = forms::fieldRow({new QLabel(QStringLiteral("Bizonylatszám:")), Edit4,
                                        forms::Gap{16}, new QLabel(QStringLiteral("ID")), Edit8});
    auto* linesRow = new QHBoxLayout;
    linesRow->addWidget(PageControl2, 1);
    linesRow->addLayout(forms::splitColumn({Button4, Button5, Button6}));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1);
    layout->addLayout(linesRow, 1);
    layout->addLayout(forms::splitRow({}, {Button2, Button3}));
    // The read-only boxes for number, ID, recording date and totals are left out of the order.
    forms::setTabOrder(
        this, {Edit1, Edit2, Edit3, Edit6, Button4, Button5, Button6, DBGrid1, Button2, Button3});

    // Both dates are told on leaving when they name no day. A good performance date is proposed
    // as the settlement date, which decides the voucher's year, so only while that box is empty
    // or still holds what was proposed; leaving the settlement date goes on to the lines.
    DateExitCheck::install(Edit3, messages_, [this] {
        // Example: both boxes hold 2010.10.01. Changing the performance date to 2010.09.28 moves
        // the settlement date along. Once 2010.10.15 is typed as settlement, it no longer equals
        // the followed text, and later performance dates leave it alone. Emptying the box lets it
        // follow again.
        if (!Edit6->text().trimmed().isEmpty() && Edit6->text() != followedSettlement_) return;
        followedSettlement_ = Edit3->text();
        Edit6->setText(followedSettlement_);
    });
    DateExitCheck::install(Edit6, messages_, [this] {
        if (!saving_) Button4->setFocus();
    });
    connect(Button4, &QPushButton::clicked, this, &TForm9::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm9::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TForm9::Button6Click);
    connect(Button2, &QPushButton::clicked, this, &TForm9::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    new EnterAsTab(this);
    finishFixedDialog(this);
}

// draft_ is a member, so it is destroyed before the QDialog base deletes the child widgets: ZQ20
// is closed and the temporary table dropped while the grid still exists. The TData must outlive
// the dialog for this.
TForm9::~TForm9() = default;

// The mode is read from the shared hand-over at every call, not remembered, so DialogMode has to
// keep its value until OK is pressed. The line editor has its own LineDialogMode for that reason.
// Any text other than kNewVoucher counts as change mode.
bool TForm9::newMode() const {
    return handOver().DialogMode == vouchers::kNewVoucher;
}

// The order matters: the Draft constructor copies whatever lines are stored under the number, so
// leftovers must be deleted first or they would turn up in the new voucher. Edit8 stays empty, as
// the voucher has no ID yet.
void TForm9::prepareNew() {
    const QString number = vouchers::offeredNumber(data_);
    Edit4->setText(number);
    vouchers::cleanAbandonedLines(data_, messages_, number);
    draft_ = std::make_unique<vouchers::Draft>(data_, number);
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{Edit3, Edit6, Edit7})
        e->setText(fmt::today());
    // The settlement box holds exactly this text, so it follows the performance date from the
    // start.
    followedSettlement_ = fmt::today();
}

// A failed read returns before any box or the draft is touched.
bool TForm9::loadCurrent() {
    setWindowTitle(handOver().DialogMode);
    const auto h = vouchers::loadCurrent(data_);
    if (!h) {
        messages_.message(
            QStringLiteral("Hiba az fejsor módosítás Edit-ben való megjelenitésekor!"));
        return false;
    }
    Edit8->setText(h->id);
    Edit1->setText(h->original);
    Edit2->setText(h->text);
    Edit4->setText(h->number);
    Edit3->setText(h->performed);
    Edit6->setText(h->settled);
    Edit7->setText(h->recorded);
    // Equal dates, say 2010.09.30 twice, let the settlement go on following. Different dates leave
    // the marker empty, which no filled box can match, so a stored settlement date is not
    // overwritten when the performance box is left.
    followedSettlement_ = h->performed == h->settled ? h->settled : QString();
    draft_ = std::make_unique<vouchers::Draft>(data_, h->number);
    draft_->openLines();
    return true;
}

// Qt sends a show event also when a minimised window is restored, so FormShow() has to bear being
// repeated. It keeps an existing draft with its unsaved lines and only reopens the list.
void TForm9::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TForm9::FormShow() {
    setWindowTitle(handOver().DialogMode);
    // This serves a dialog shown without prepareNew() or loadCurrent(): the draft then starts from
    // the number in Edit4.
    if (!draft_) draft_ = std::make_unique<vouchers::Draft>(data_, Edit4->text());
    draft_->openLines();
    data_.ZQ20.last();
    showTotals();
    Edit1->setFocus();
}

// The sums come from the draft table, not from the rows in the grid, so they can be larger than
// what is listed. Nothing refreshes them by itself: each change of the draft must be followed by
// this call.
void TForm9::showTotals() {
    const vouchers::Totals t = draft_->totals();
    Edit5->setText(t.upper);
    Edit9->setText(t.lower);
}

// The values are matched by position: id, number, original, text, performed, settled, recorded.
// They are all texts, so swapping two of them would still compile and would store them in the
// wrong columns.
vouchers::Header TForm9::header() const {
    return {Edit8->text(), Edit4->text(), Edit1->text(), Edit2->text(),
            Edit3->text(), Edit6->text(), Edit7->text()};
}

// The mode is set before the line editor is built. The result of runModal() is not needed: after a
// cancelled line the totals simply come out the same.
void TForm9::Button4Click() {
    handOver().LineDialogMode = vouchers::kNewLine;
    {
        TForm10 line(this, data_, messages_, *draft_);
        runModal(line);
    }
    showTotals();
}

void TForm9::Button5Click() {
    handOver().LineDialogMode = vouchers::kChangeLine;
    {
        TForm10 line(this, data_, messages_, *draft_);
        // Without a line to load the editor is not shown, and the totals on screen still hold.
        if (!line.loadCurrent()) return;
        runModal(line);
    }
    showTotals();
}

void TForm9::Button6Click() {
    draft_->deleteCurrentLine(messages_);
    showTotals();
}

void TForm9::Button2Click() {
    // The focus a refusal gives is final: leaving the settlement date does not move it on.
    const QScopedValueRollback<bool> saving(saving_, true);
    const Saved<QString> saved = draft_->save(messages_, header(), newMode());
    if (saved.closesEditor()) {
        accept();
        return;
    }
    // The names are those that checkHeader(), checkOpenPeriod() and checkBalance() put into their
    // refusals. A check with a new field name needs an entry here for the focus to find its box.
    // Missing lines lead to the button for a new line, a wrong balance to the one for changing a
    // line.
    sendBack(this, saved.refusal,
             {{"original", Edit1},
              {"text", Edit2},
              {"performed", Edit3},
              {"settled", Edit6},
              {"lines", Button4},
              {"balance", Button5}});
}
