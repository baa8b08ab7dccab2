// The dunning letter dialog.
#include "letters/dunning_dialog.h"

#include "db/tdata.h"
#include "letters/dunning_letters.h"
#include "patterns/user_messages.h"
#include "print/letter_reports.h"
#include "report/report_preview_dialog.h"
#include "statements/stairwell_ranges.h"
#include "statements/work_ledger.h"
#include "values/formats.h"
#include "widgets/date_box.h"
#include "widgets/dialog_kit.h"
#include "widgets/edit_checks.h"
#include "widgets/form_layout.h"
#include "widgets/partner_range.h"
#include "widgets/statement_inputs.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace statements;

// Lets the user choose partners and dates and prints their dunning letters. The constructor builds
// both pages, wires the checks and ends with FormShow, which fills in the defaults. Button7Click
// turns the ticked stairwells, or else the typed codes, into ranges, settles the end date with
// debtEnd, has prepareDunningLetters fill the work ledger and opens the preview over the same
// data_. proposedEnd_ links FormShow, the letter date's exit check and Button7Click: while Edit4
// still shows that text, the end of the range follows the letter date.
TForm27::TForm27(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form27"));
    setWindowTitle(QStringLiteral("Felszólítás"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* range = new QWidget;
    auto* group = new QWidget;
    PageControl1->addTab(range, QStringLiteral("tól-ig"));
    PageControl1->addTab(group, QStringLiteral("Csoportos"));

    range_ = new PartnerRangeGroup(this, data_, messages_);
    // The group hands the new widgets back through these pointer addresses, so Button1, Edit1 and
    // the rest may not be used before this call.
    QGridLayout* partners = range_->makeBoxes(range,
                                              {.button = {&Button1, "Button1"},
                                               .edit = {&Edit1, "Edit1"},
                                               .name = {&Label1, "Label1"},
                                               .address = {&Label2, "Label2"}},
                                              {.button = {&Button2, "Button2"},
                                               .edit = {&Edit2, "Edit2"},
                                               .name = {&Label5, "Label5"},
                                               .address = {&Label9, "Label9"}},
                                              300);
    Label6 = makeLabel(range, QStringLiteral("Dátumtól:"), QStringLiteral("Label6"));
    Edit3 = makeDateBox(range, QStringLiteral("Edit3"));
    Label7 = makeLabel(range, QStringLiteral("-tól"), QStringLiteral("Label7"));
    Label12 = makeLabel(range, QStringLiteral("Dátumig:"), QStringLiteral("Label12"));
    Edit4 = makeDateBox(range, QStringLiteral("Edit4"));
    Label8 = makeLabel(range, QStringLiteral("-ig"), QStringLiteral("Label8"));
    Label10 = makeLabel(range, QStringLiteral("Iktatószám:"), QStringLiteral("Label10"));
    Edit6 = makeEdit(range, QStringLiteral("Edit6"));
    Label11 = makeLabel(range, QStringLiteral("Helységnév:"), QStringLiteral("Label11"));
    Edit7 = makeEdit(range, QStringLiteral("Edit7"));
    Label4 = makeLabel(range, QStringLiteral("Levél kelte:"), QStringLiteral("Label4"));
    Edit5 = makeDateBox(range, QStringLiteral("Edit5"));
    for (QLineEdit* e : {Edit6, Edit7}) e->setFixedWidth(200);

    QHBoxLayout* dates =
        forms::fieldRow({Label6, Edit3, Label7, forms::Gap{16}, Label12, Edit4, Label8});
    auto* letter = new QGridLayout;
    letter->addWidget(Label10, 0, 0);
    letter->addWidget(Edit6, 0, 1);
    letter->addWidget(Label11, 1, 0);
    letter->addWidget(Edit7, 1, 1);
    letter->addWidget(Label4, 2, 0);
    letter->addWidget(Edit5, 2, 1);
    letter->setColumnStretch(2, 1);
    auto* rangeLayout = new QVBoxLayout(range);
    rangeLayout->addLayout(partners);
    rangeLayout->addLayout(dates);
    rangeLayout->addSpacing(8);
    rangeLayout->addLayout(letter);
    rangeLayout->addStretch(1);

    Label3 =
        makeLabel(group, QStringLiteral("Kipipált tételek nyomtatása"), QStringLiteral("Label3"));
    CheckListBox1 = range_->makeList(group, {}, {&Button4, "Button4"}, {&Button5, "Button5"});
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(CheckListBox1, 1);
    listRow->addLayout(forms::splitColumn({Button4, Button5}));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(Label3);
    groupLayout->addLayout(listRow, 1);

    Button7 = makeButton(this, QStringLiteral("Button7"), QStringLiteral("Nyomtat"),
                         QStringLiteral("Megjelölt tömb folyószámla nyomtatóra"));
    Button8 = makeButton(this, QStringLiteral("Button8"), QStringLiteral("Mégsem"),
                         QStringLiteral("Kilépés"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(forms::splitRow({}, {Button7, Button8}));

    // Takes the cancel button, so Button8 has to exist by now.
    range_->checkCodes(Button8);
    installDateBox(Edit3, messages_);
    installDateBox(Edit4, messages_);
    // The letter date decides what is due: the end of the range follows it until it is changed.
    DateExitCheck::install(Edit5, messages_, [this] {
        // A text other than the last proposal was typed by the user and stays. With letter date
        // and end both at 10 May, moving the letter to 20 May moves the end too; an end typed as
        // 31 May is left alone.
        if (Edit4->text() != proposedEnd_) return;
        // The proposal is renewed together with the box; otherwise the next change of the letter
        // date would find them different and stop following.
        proposedEnd_ = Edit5->text();
        Edit4->setText(proposedEnd_);
    });
    new EnterAsTab(this);
    CheckListBox1->onMouseUp = [this] { CheckListBox1MouseUp(); };
    connect(Button7, &QPushButton::clicked, this, &TForm27::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &QDialog::reject);
    forms::setTabOrder(this, {Button1, Edit1, Button2, Edit2, Edit3, Edit4, Edit6, Edit7, Edit5,
                              Button7, Button8});
    finishFixedDialog(this);
    // Comes last because it writes into the boxes and the stairwell list made above.
    FormShow();
}

// Does not call FormShow, so a dialog hidden and shown again keeps what was entered.
void TForm27::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    finishFixedDialog(this);
    Edit1->setFocus();
}

void TForm27::FormShow() {
    const QString today = fmt::today();
    // Just the start of the default range is used; the end comes from today's date below.
    const DateRange range = defaultDateRange(QDate::currentDate());
    Edit3->setText(range.from.text());
    // Nothing dated after the letter is due in it.
    proposedEnd_ = today;
    // Box and proposal must get the same text, or the exit check would take the default for a
    // typed end.
    Edit4->setText(proposedEnd_);
    Edit5->setText(today);
    Edit6->clear();
    Edit7->setText(letters::defaultPlace(QDir::currentPath()));
    range_->clearDetails();
    range_->loadStairwells(ListOrder::FileOrder);
}

// Shows the ticked range on the first page. Button7Click reads the ticks itself, so printing does
// not depend on this having run.
void TForm27::CheckListBox1MouseUp() {
    range_->fillFromCheckedLines();
}

// Checks the partners and the letter date before anything touches the work ledger, so a refused
// input leaves the previous run's rows in place.
void TForm27::Button7Click() {
    QVector<PartnerRange> ranges;
    // Ticked lines take precedence over typed codes. With 100 to 119 and 140 to 159 ticked, both
    // ranges get letters, while the boxes end up showing the last one, 140 to 159.
    for (const QString& line : checkedLines(CheckListBox1)) {
        ranges << rangeOfLine(line);
        Edit1->setText(ranges.last().from);
        Edit2->setText(ranges.last().to);
    }
    // With no stairwell checked the letters go to the range typed on the first page, whose
    // codes must name partners.
    if (ranges.isEmpty()) {
        ranges << PartnerRange{Edit1->text(), Edit2->text()};
        // The keys tie a refusal to the box it concerns; a refusal ends the run here.
        if (sendBack(this, checkPartnerRange(data_, messages_, ranges.first()),
                     {{"fromPartner", Edit1}, {"toPartner", Edit2}}))
            return;
    }
    // Runs before the text is read, so the check, the end date and the printed letter work from
    // the same text.
    Edit5->showDate();
    if (!fmt::isDate(Edit5->text())) {
        sendBack(
            this,
            Refusal::told(messages_, QStringLiteral("letterDate"), DateExitCheck::messageText()),
            {{"letterDate", Edit5}});
        return;
    }
    // The box shows the end the letters count to.
    const EnteredDate end = letters::debtEnd(EnteredDate::fromText(Edit4->text()),
                                             EnteredDate::fromText(Edit5->text()));
    if (end.text() != Edit4->text()) {
        // A rewritten end counts as a proposal again, so it follows the next change of the letter
        // date.
        Edit4->setText(end.text());
        proposedEnd_ = end.text();
    }
    // Just the refusal is looked at: the letter rows stay open in data_, which the preview is
    // given.
    if (letters::prepareDunningLetters(data_, messages_, ranges,
                                       EnteredDate::fromText(Edit3->text()), end)
            .refusal)
        return;
    // The letter states the same end the ledger was filled to, not the text first entered.
    showReport(this, data_,
               letters::dunningReport({end.text(), Edit5->text(), Edit6->text(), Edit7->text()},
                                      QDir::currentPath()));
}
