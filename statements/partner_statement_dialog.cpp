// The partner statement dialog.
#include "statements/partner_statement_dialog.h"

#include "db/tdata.h"
#include "print/statement_reports.h"
#include "report/report_preview_dialog.h"
#include "statements/work_ledger.h"
#include "widgets/date_box.h"
#include "widgets/db_grid.h"
#include "widgets/db_navigator.h"
#include "widgets/dialog_kit.h"
#include "widgets/edit_checks.h"
#include "widgets/form_layout.h"
#include "widgets/statement_inputs.h"
#include "widgets/window_geometry.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace statements;

namespace {

// The first text of each entry is a column of the SELECT in openStatementRows, which joins munka,
// oszlopkod and partner. A column renamed there has to be renamed here too.
QVector<ColumnSpec> statementColumns() {
    using F = ColumnSpec::Form;
    return {
        {QStringLiteral("mBszam"), QStringLiteral("Bizonylat"), 70, F::Text},
        {QStringLiteral("mKkelt"), QStringLiteral("Dátum"), 78, F::Date},
        {QStringLiteral("moKod"), QStringLiteral("Oszlopkód"), 64, F::Text},
        {QStringLiteral("oMegn"), QStringLiteral("Megnevezés"), 220, F::Text},
        {QStringLiteral("mFosszeg"), QStringLiteral("Előírás"), 80, F::Whole},
        {QStringLiteral("mAosszeg"), QStringLiteral("Befizetés"), 80, F::Whole},
        {QStringLiteral("mPkod"), QStringLiteral("Partnerkód"), 70, F::Text},
        {QStringLiteral("pCim"), QStringLiteral("Cim"), 160, F::Text},
        {QStringLiteral("pTulajnev"), QStringLiteral("Tulaj.neve"), 160, F::Text},
        {QStringLiteral("pCsoportos"), QStringLiteral("Csoportos"), 64, F::Text},
        {QStringLiteral("pm2"), QStringLiteral("m2"), 56, F::Plain},
    };
}

}  // namespace

// Builds the widgets, lays them out, ties the grid and the inputs to the data and ends with
// FormShow. That order matters: FormShow uses partner_ and the three total boxes, so it can only
// run once they all exist.
TForm21::TForm21(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form21"));
    setWindowTitle(QStringLiteral("Partner folyószámla"));

    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Partner"));
    Edit1 = makeEdit(this, QStringLiteral("Edit1"), 6);
    Label1 = makeLabel(this, {}, QStringLiteral("Label1"));
    Label2 = makeLabel(this, {}, QStringLiteral("Label2"));
    Label3 = makeLabel(this, {}, QStringLiteral("Label3"));
    Label4 = makeLabel(this, {}, QStringLiteral("Label4"));
    Label6 = makeLabel(this, QStringLiteral("Dátum:"), QStringLiteral("Label6"));
    Label7 = makeLabel(this, QStringLiteral("-tól"), QStringLiteral("Label7"));
    Label8 = makeLabel(this, QStringLiteral("-ig"), QStringLiteral("Label8"));
    Edit3 = makeDateBox(this, QStringLiteral("Edit3"));
    Edit4 = makeDateBox(this, QStringLiteral("Edit4"));
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBNavigator1 = new DBNavigator(
        this, DBNavigator::First | DBNavigator::Prior | DBNavigator::Next | DBNavigator::Last);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    Edit5 = makeEdit(this, QStringLiteral("Edit5"));
    Edit6 = makeEdit(this, QStringLiteral("Edit6"));
    Edit7 = makeEdit(this, QStringLiteral("Edit7"));
    QFont bold = Edit7->font();
    bold.setBold(true);
    Edit7->setFont(bold);
    // The totals are output only; they are filled by Button3Click and emptied by Edit1Change and
    // FormShow.
    for (QLineEdit* e : {Edit5, Edit6, Edit7}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(110);
    }
    Button3 = makeButton(this, QStringLiteral("Button3"), QStringLiteral("Lekérdez"),
                         QStringLiteral("Folyószámla készítés"));
    Button4 = makeButton(this, QStringLiteral("Button4"), QStringLiteral("Nyomtat"),
                         QStringLiteral("Folyószámla nyomtatóra"));
    Button6 = makeButton(this, QStringLiteral("Button6"), QStringLiteral("Mégsem"),
                         QStringLiteral("Kilépés"));
    Edit1->setFixedWidth(80);

    auto* top = new QGridLayout;
    top->addWidget(Button1, 0, 0);
    top->addWidget(Edit1, 0, 1);
    top->addWidget(Label1, 0, 2);
    top->addWidget(Label3, 0, 3);
    top->addWidget(Label2, 1, 2);
    top->addWidget(Label4, 1, 3);
    top->setColumnStretch(2, 1);
    QHBoxLayout* dates = forms::splitRow({Label6, Edit3, Label7, forms::Gap{12}, Edit4, Label8},
                                         {Button3, Button4, Button6});
    QHBoxLayout* totals =
        forms::splitRow({DBNavigator1}, {makeLabel(this, QStringLiteral("Előírás:")), Edit5,
                                         makeLabel(this, QStringLiteral("Befizetés:")), Edit6,
                                         makeLabel(this, QStringLiteral("Egyenleg:")), Edit7});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(dates);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(totals);

    partner_ = new PartnerCodeInput(this, data_, messages_, Button1, Edit1,
                                    {Label1, Label2, Label3, Label4}, Button6);
    installDateBox(Edit3, messages_);
    installDateBox(Edit4, messages_, Button3);
    new EnterAsTab(this);
    // Grid and navigator are attached once to the one shared query. Each run reopens that same
    // query, so nothing has to be attached again after Button3Click.
    DBGrid1->setQuery(statementRows(data_), statementColumns());
    DBNavigator1->setQuery(&statementRows(data_));
    connect(Button3, &QPushButton::clicked, this, &TForm21::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm21::Button4Click);
    connect(Button6, &QPushButton::clicked, this, &QDialog::reject);
    // The list type is spelled out because Edit1 and the date boxes have different pointer types.
    // All three inputs lead to the same slot, so changing the partner or either date withdraws the
    // figures.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{Edit1, Edit3, Edit4})
        connect(e, &QLineEdit::textChanged, this, &TForm21::Edit1Change);
    forms::setTabOrder(this, {Button1, Edit1, Edit3, Edit4, Button3, Button4, Button6, DBGrid1});
    windows::place(this, windows::Sizing::Resizable, QSize(980, 560));
    FormShow();
}

// Only the focus is set here; the inputs and the listing are reset by FormShow, which the
// constructor calls and this event does not.
void TForm21::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Edit1->setFocus();
}

// Puts the dialog back to its starting state: no partner, the whole current year and an empty
// listing. On any day in May, for instance, the dates become 1 January and 31 December of that
// year.
void TForm21::FormShow() {
    const DateRange range = defaultDateRange(QDate::currentDate());
    // The inputs are set before the listing is opened. Changing their text runs Edit1Change, which
    // closes the statement query; done the other way round, it would close the listing just
    // opened.
    Edit1->clear();
    Edit3->setText(range.from.text());
    Edit4->setText(range.to.text());
    partner_->clearLabels();
    // The empty listing on show: a failed clear is only told, as the next run clears again.
    RunReport clearing(messages_);
    // The report is never closed here, so a failure shows the message of the step alone, without
    // the closing text about a stopped run.
    clearWorkLedger(data_, clearing);
    openStatementRows(data_);
    Edit5->clear();
    Edit6->clear();
    Edit7->clear();
    Button4->setEnabled(false);
}

// The colour is set in both cases, so that the red of an earlier debt does not stay on a later
// balance. The normal colour comes from the dialog's palette, not from the box, which may be red
// already.
void TForm21::setBalanceColour(bool negative) {
    QPalette p = Edit7->palette();
    p.setColor(QPalette::Text, negative ? Qt::red : palette().color(QPalette::Text));
    Edit7->setPalette(p);
}

// Runs the statement with the inputs as they stand, then shows the totals and keeps the result for
// printing. The rows need no handling here, as the grid already reads the query that the run
// opens.
void TForm21::Button3Click() {
    const PartnerStatement s =
        runPartnerStatement(data_, messages_, Edit1->text(), EnteredDate::fromText(Edit3->text()),
                            EnteredDate::fromText(Edit4->text()));
    // A failed run may have emptied or partly filled the ledger, so the old figures and rows are
    // withdrawn. A refusal over the inputs skips this, because it happens before the ledger is
    // changed.
    if (s.refusal.failed) Edit1Change();  // no figures from half a ledger
    // The keys must be the field names that runPartnerStatement puts in its refusals: dates out of
    // order lead to the first date box, an unknown code to the partner box.
    if (sendBack(this, s.refusal, {{"partner", Edit1}, {"from", Edit3}})) return;
    {
        // Filling the boxes is not a change of the inputs.
        const QSignalBlocker b5(Edit5), b6(Edit6), b7(Edit7);
        Edit5->setText(s.dueText());
        Edit6->setText(s.paidText());
        Edit7->setText(s.balanceFigure());
    }
    // Zero is not negative and keeps the normal colour, in line with balanceText. Due 5000 and
    // paid 4500 give -500, shown in red.
    setBalanceColour(s.balance() < Money());
    // The copy holds the totals and the partner's data, but its rows member still points to the
    // shared query. It is therefore good for printing only while that query holds this run's rows.
    last_ = s;
    lastPartner_ = Edit1->text();
    Button3->setFocus();
    // This is the one place where printing is enabled, after last_ and lastPartner_ have both been
    // set.
    Button4->setEnabled(true);
}

// The dates are read from the boxes, not from the stored run. They still match it, since a change
// of either box disables this button until the next successful run.
void TForm21::Button4Click() {
    showReport(this, data_,
               partnerStatementReport(last_, lastPartner_, Edit3->text(), Edit4->text(),
                                      QDir::currentPath()));
}

// Empties the totals and closes the shared query, which ends the listing in the grid. The munka
// rows and last_ stay as they are; the next run replaces them.
void TForm21::Edit1Change() {
    Edit5->clear();
    Edit6->clear();
    Edit7->clear();
    statementRows(data_).close();
    // A print would show the last run's rows under the new inputs.
    Button4->setEnabled(false);
}
