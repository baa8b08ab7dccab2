// The overpayment and arrears dialog.
#include "statements/arrears_dialog.h"

#include "db/tdata.h"
#include "print/statement_reports.h"
#include "report/report_preview_dialog.h"
#include "statements/work_ledger.h"
#include "widgets/date_box.h"
#include "widgets/dialog_kit.h"
#include "widgets/edit_checks.h"
#include "widgets/form_layout.h"
#include "widgets/partner_range.h"
#include "widgets/statement_inputs.h"
#include "widgets/window_geometry.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace statements;

// Lists overpayments, arrears or both for a range of partners over a period and shows the result
// as a report. The first tab runs one typed range; the second runs each ticked stairwell range in
// turn, with the dates and the kind of list still taken from the first tab. Both ways end in
// printList, which reads the partner codes and dates back from the edit fields, so these must hold
// the right range before it is called.
TForm24::TForm24(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form24"));
    setWindowTitle(QStringLiteral("Túlfizetés / Hátralék"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* single = new QWidget;
    auto* group = new QWidget;
    PageControl1->addTab(single, QStringLiteral("Egyedi"));
    PageControl1->addTab(group, QStringLiteral("Csoportos"));

    range_ = new PartnerRangeGroup(this, data_, messages_);
    // Takes the addresses of the member pointers and fills them in, so Button1, Edit1, Edit9 and
    // the rest can be used only after this call. The tab order and FormShow below rely on them.
    QGridLayout* grid = range_->makeBoxes(single,
                                          {.button = {&Button1, "Button1"},
                                           .edit = {&Edit1, "Edit1"},
                                           .name = {&Label1, "Label1"},
                                           .address = {&Label2, "Label2"},
                                           .area = {&Label3, "Label3"},
                                           .persons = {&Label4, "Label4"}},
                                          {.button = {&Button2, "Button2"},
                                           .edit = {&Edit9, "Edit9"},
                                           .name = {&Label5, "Label5"},
                                           .address = {&Label9, "Label9"},
                                           .area = {&Label10, "Label10"},
                                           .persons = {&Label11, "Label11"}},
                                          0);
    Label6 = makeLabel(single, QStringLiteral("Dátum:"), QStringLiteral("Label6"));
    Label7 = makeLabel(single, QStringLiteral("-tól"), QStringLiteral("Label7"));
    Label8 = makeLabel(single, QStringLiteral("-ig"), QStringLiteral("Label8"));
    Edit3 = makeDateBox(single, QStringLiteral("Edit3"));
    Edit4 = makeDateBox(single, QStringLiteral("Edit4"));
    GroupBox1 = new QGroupBox(QStringLiteral("Melyik lista ?"), single);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    RadioButton1 = new QRadioButton(QStringLiteral("Túlfizetés"), GroupBox1);
    RadioButton2 = new QRadioButton(QStringLiteral("Hátralék"), GroupBox1);
    RadioButton3 = new QRadioButton(QStringLiteral("Mindkettő"), GroupBox1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    // Arrears is the starting choice, and kind() falls back to the same value.
    RadioButton2->setChecked(true);
    Button4 = makeButton(single, QStringLiteral("Button4"), QStringLiteral("Nyomtat"),
                         QStringLiteral("Folyószámla nyomtatóra"));
    Button6 = makeButton(single, QStringLiteral("Button6"), QStringLiteral("Mégsem"),
                         QStringLiteral("Kilépés"));

    auto* radios = new QVBoxLayout(GroupBox1);
    radios->addWidget(RadioButton1);
    radios->addWidget(RadioButton2);
    radios->addWidget(RadioButton3);
    QHBoxLayout* bottom = forms::splitRow({GroupBox1}, {});
    bottom->addLayout(forms::splitColumn({}, {Button4, Button6}));
    auto* singleLayout = new QVBoxLayout(single);
    singleLayout->addLayout(grid);
    singleLayout->addLayout(
        forms::fieldRow({Label6, Edit3, Label7, forms::Gap{12}, Edit4, Label8}));
    singleLayout->addLayout(bottom);
    singleLayout->addStretch(1);

    Label12 = makeLabel(
        group, QStringLiteral("A partner kód kivételével mindent azt az egyedi lapon lévő "),
        QStringLiteral("Label12"));
    Label24 = makeLabel(group, QStringLiteral("adattal számolja"), QStringLiteral("Label24"));
    Label25 =
        makeLabel(group, QStringLiteral("Kipipált tételek nyomtatása"), QStringLiteral("Label25"));
    // Also creates Button3 and Button5 through the addresses passed, so it must come before the
    // row that lays them out.
    CheckListBox1 = range_->makeList(group, QStringLiteral("Lépcsőházak tól-ig kódjai"),
                                     {&Button3, "Button3"}, {&Button5, "Button5"});
    Button7 = makeButton(group, QStringLiteral("Button7"), QStringLiteral("Nyomtat"),
                         QStringLiteral("Megjelölt tömb folyószámla nyomtatóra"));
    Button8 = makeButton(group, QStringLiteral("Button8"), QStringLiteral("Mégsem"));
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(CheckListBox1, 1);
    listRow->addLayout(forms::splitColumn({Button3, Button5}, {Button7, Button8}));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(Label12);
    groupLayout->addWidget(Label24);
    groupLayout->addWidget(Label25);
    groupLayout->addLayout(listRow, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    range_->checkCodes(Button6);
    installDateBox(Edit3, messages_);
    installDateBox(Edit4, messages_, Button4);
    new EnterAsTab(this);
    connect(Button4, &QPushButton::clicked, this, &TForm24::Button4Click);
    connect(Button7, &QPushButton::clicked, this, &TForm24::Button7Click);
    connect(Button6, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button8, &QPushButton::clicked, this, &QDialog::reject);
    // Push buttons in a QDialog are auto-default, so Enter in an edit field could press one and
    // start a print. The loop must come after the last button is made, because findChildren sees
    // only those that exist by then.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    forms::setTabOrder(this, {Button1, Edit1, Button2, Edit9, Edit3, Edit4, Button4, Button6});
    windows::place(this, windows::Sizing::Resizable, QSize(640, 400));
    // Runs once per dialog object, not at each show: values the user typed survive hiding and
    // showing the same dialog again.
    FormShow();
}

// Sets only the focus, on the first partner code; the field contents are left to FormShow.
void TForm24::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Edit1->setFocus();
}

// Resets the partner codes and their details, fills in the default period for today's date and
// loads the stairwell list. It uses widgets from both tabs, so it can run only once the
// constructor has built them.
void TForm24::FormShow() {
    const DateRange range = defaultDateRange(QDate::currentDate());
    Edit1->clear();
    Edit9->clear();
    range_->clearDetails();
    Edit3->setText(range.from.text());
    Edit4->setText(range.to.text());
    range_->loadStairwells(ListOrder::Sorted);
}

// The radio buttons share one parent and so exclude each other; with the first and third ruled
// out, RadioButton2 needs no test. A button added later would count as arrears until it is tested
// here.
ArrearsKind TForm24::kind() const {
    if (RadioButton1->isChecked()) return ArrearsKind::Overpayment;
    if (RadioButton3->isChecked()) return ArrearsKind::Both;
    return ArrearsKind::Arrears;
}

// The partner codes and dates in the report come from the edit fields as typed, not from summary.
// They match the listed amounts only if the fields still hold what the summary was computed from.
void TForm24::printList(const ArrearsSummary& summary) {
    showReport(this, data_,
               arrearsReport(summary, {Edit1->text(), Edit9->text()}, Edit3->text(), Edit4->text(),
                             QDir::currentPath()));
}

void TForm24::Button4Click() {
    const auto s = runArrearsList(data_, messages_, {Edit1->text(), Edit9->text()},
                                  EnteredDate::fromText(Edit3->text()),
                                  EnteredDate::fromText(Edit4->text()), kind());
    // The pairs tie the field names used in a refusal to the edits on the form. Returning here
    // comes before *s is read, so a refused run prints nothing.
    if (sendBack(this, s.refusal, {{"fromPartner", Edit1}, {"toPartner", Edit9}, {"from", Edit3}}))
        return;
    printList(*s);
}

void TForm24::Button7Click() {
    // With nothing ticked the body does not run and no list is made. Each ticked line gives a list
    // of its own rather than one combined list.
    for (const QString& line : checkedLines(CheckListBox1)) {
        const PartnerRange range = rangeOfLine(line);
        // Written to the first tab's fields because printList takes the codes for the report from
        // there. The last range handled stays in them afterwards.
        Edit1->setText(range.from);
        Edit9->setText(range.to);
        // The dates and the kind are those of the first tab, read again for each line, so all
        // ranges use the same settings.
        const auto s =
            prepareArrearsList(data_, messages_, range, EnteredDate::fromText(Edit3->text()),
                               EnteredDate::fromText(Edit4->text()), kind());
        // One failed range ends the whole run: with three lines ticked and the second failing, the
        // first has already been shown and the third is not tried.
        if (!s) return;
        printList(*s);
    }
}
