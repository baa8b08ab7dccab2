// The journal-ledger dialog: the date boxes with their check, the build, the grid over the listing,
// print.
#include "ledger/journal_ledger_dialog.h"

#include "db/tdata.h"
#include "ledger/journal_ledger.h"
#include "print/ledger_reports.h"
#include "report/report_preview_dialog.h"
#include "values/formats.h"
#include "widgets/date_box.h"
#include "widgets/db_grid.h"
#include "widgets/db_navigator.h"
#include "widgets/dialog_kit.h"
#include "widgets/edit_checks.h"
#include "widgets/form_layout.h"
#include "widgets/gui_messages.h"
#include "widgets/window_geometry.h"

#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QVector<ColumnSpec> gridColumns() {
    using F = ColumnSpec::Form;
    QVector<ColumnSpec> c{
        {QStringLiteral("nBszam"), QStringLiteral("Bizonylat"), 70, F::Text},
        {QStringLiteral("nTkelt"), QStringLiteral("Teljesités"), 78, F::Date},
        {QStringLiteral("nKkelt"), QStringLiteral("Kiegyenlités"), 78, F::Date},
        {QStringLiteral("nEredeti"), QStringLiteral("Eredeti"), 160, F::Text},
        {QStringLiteral("nSzoveg"), QStringLiteral("Szöveg"), 280, F::Text},
    };
    // The heading is the field name without its leading "n": nF1 appears as F1. Taking the columns
    // from ledgerColumns() keeps the grid in step with the fields the build writes.
    for (const ledger::LedgerColumn& col : ledger::ledgerColumns())
        c.append({col.field, col.field.mid(1), 78, F::Plain});
    c.append({QStringLiteral("nPkod"), QStringLiteral("Partner"), 60, F::Text});
    // For a voucher row this is the key of its header; total rows carry keys above the last
    // voucher's.
    c.append({QStringLiteral("nID"), QStringLiteral("ID"), 60, F::Plain});
    return c;
}

}  // namespace

TForm11::TForm11(QWidget* parent, TData& data, UserMessages& messages)
    : TForm11(parent, data, &messages) {}

TForm11::TForm11(QWidget* parent, TData& data) : TForm11(parent, data, nullptr) {}

// Both public forms end here. With a null pointer the dialog creates and owns a GuiMessages;
// otherwise it uses the caller's object, which must outlive the dialog. messages_ may refer to
// what ownMessages_ holds, so ownMessages_ has to be initialised first, and that order is set by
// the class declaration, not by this list.
TForm11::TForm11(QWidget* parent, TData& data, UserMessages* messages)
    : QDialog(parent),
      ownMessages_(messages ? nullptr : std::make_unique<GuiMessages>(this)),
      data_(data),
      messages_(messages ? *messages : *ownMessages_) {
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("Vaduzivevudo"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Label1 = new QLabel(QStringLiteral("Dátum:"), this);
    Edit1 = makeDateBox(this, QStringLiteral("Edit1"));
    Label2 = new QLabel(QStringLiteral("-tól"), this);
    Edit2 = makeDateBox(this, QStringLiteral("Edit2"));
    Label3 = new QLabel(QStringLiteral("-ig"), this);
    Button2 = new QPushButton(QStringLiteral("OK"), this);
    Button3 = new QPushButton(QStringLiteral("Nyomtatás"), this);
    Button5 = new QPushButton(QStringLiteral("Mégsem"), this);
    DBGrid1 = new DBGrid(this);
    DBNavigator1 = new DBNavigator(
        this, DBNavigator::First | DBNavigator::Prior | DBNavigator::Next | DBNavigator::Last);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3->setObjectName(QStringLiteral("Label3"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3->setObjectName(QStringLiteral("Button3"));
    Button5->setObjectName(QStringLiteral("Button5"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));

    Button2->setToolTip(QStringLiteral("Feladás és lekérdezés"));
    Button3->setToolTip(QStringLiteral("A naplófőkönyv nyomtatása"));
    Button5->setToolTip(QStringLiteral("Kilépés"));
    // Enter in a date box presses nothing: only the buttons themselves run.
    for (QPushButton* b : {Button2, Button3, Button5}) {
        // Qt turns autoDefault on for a push button inside a dialog, so it has to be switched off
        // explicitly for each one.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(90);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(forms::splitRow({Label1, Edit1, Label2, forms::Gap{12}, Edit2, Label3},
                                      {Button2, Button3, Button5}));
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(DBNavigator1);

    // The grid and the navigator are tied once to the same query object that buildJournalLedger
    // closes and reopens, so a new build needs no new binding here.
    DBGrid1->setQuery(ledger::ledgerListing(data_), gridColumns());
    DBNavigator1->setQuery(&ledger::ledgerListing(data_));
    DateExitCheck::install(Edit1, messages_);
    DateExitCheck::install(Edit2, messages_);
    connect(Button2, &QPushButton::clicked, this, &TForm11::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm11::Button3Click);
    connect(Button5, &QPushButton::clicked, this, &TForm11::Button5Click);
    forms::setTabOrder(this, {Edit1, Edit2, Button2, Button3, Button5, DBGrid1});
    windows::place(this, windows::Sizing::Resizable, QSize(1000, 600));
}

// Defined in this file because deleting the owned GuiMessages needs its complete type, which
// gui_messages.h provides here.
TForm11::~TForm11() = default;

void TForm11::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
    Edit1->setFocus();
}

// Proposes the whole current year, for example 2024.01.01 to 2024.12.31. Both dates share a year,
// as the build requires.
void TForm11::FormShow() {
    const QString year = fmt::today().left(4);
    Edit1->setText(year + QStringLiteral(".01.01"));
    Edit2->setText(year + QStringLiteral(".12.31"));
}

void TForm11::Button2Click() {
    const ledger::LedgerResult result =
        ledger::buildJournalLedger(data_, messages_, EnteredDate::fromText(Edit1->text()),
                                   EnteredDate::fromText(Edit2->text()));
    // The names must match the field names that the build puts into a refusal, "start" and "end";
    // they lead to the box to correct. A refused build has not touched the old listing, so the
    // grid goes on showing it.
    if (sendBack(this, result.refusal, {{"start", Edit1}, {"end", Edit2}})) return;
    // Recorded only after a build that was not refused: these two texts say which dates the open
    // listing belongs to, and Button3Click relies on that.
    listedFrom_ = Edit1->text();
    listedTo_ = Edit2->text();
    DBGrid1->setFocus();
}

void TForm11::Button3Click() {
    // Prints the listing as it stands only if it is open and was built for exactly the texts now
    // in the boxes. Otherwise the print would show rows of other dates than the ones on screen.
    if (!ledger::ledgerListing(data_).isOpen() || listedFrom_ != Edit1->text() ||
        listedTo_ != Edit2->text()) {
        // Emptied to serve as a signal: Button2Click returns nothing, but it fills this text again
        // when the build succeeds. After a refusal it stays empty, so the next print attempt
        // builds again even if the earlier dates are typed back.
        listedFrom_.clear();
        Button2Click();
        if (listedFrom_.isEmpty()) return;  // refused: its message is shown
    }
    // At this point the recorded dates describe the open listing, whether it was just built or
    // left from an earlier press.
    showReport(this, data_,
               ledger::journalLedgerReport(listedFrom_, listedTo_, QDir::currentPath()));
}

void TForm11::Button5Click() {
    reject();
}
