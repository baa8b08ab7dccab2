// The block statement dialog.
#include "statements/block_statement_dialog.h"

#include "db/tdata.h"
#include "patterns/user_messages.h"
#include "print/statement_reports.h"
#include "report/report_preview_dialog.h"
#include "statements/work_ledger.h"
#include "values/formats.h"
#include "widgets/code_boxes.h"
#include "widgets/date_box.h"
#include "widgets/dialog_kit.h"
#include "widgets/edit_checks.h"
#include "widgets/form_layout.h"
#include "widgets/partner_range.h"
#include "widgets/statement_inputs.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace statements;

namespace {

// Lets the user query the account of one partner range on the first page, or print a report for
// the checked stairwells on the second. Both pages share the dates and column codes entered on the
// first. Button3Click checks the input, computes the figures and shows them; Button7Click has one
// line per checked stairwell written to the database, copies the last one back to the first page
// and opens the preview. The constructor builds and connects the widgets, then FormShow fills in
// the starting values. An edit to a partner or date box empties the figure boxes, so a handler
// must set those inputs before it shows figures.
QLineEdit* figureBox(QWidget* parent, const char* name) {
    QLineEdit* e = makeEdit(parent, QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(110);
    return e;
}

// A label and its box side by side in a grid row.
void row(QGridLayout* g, int r, QLabel* label, QWidget* box, QLabel* after = nullptr) {
    g->addWidget(label, r, 0);
    g->addWidget(box, r, 1);
    // The third column is used only by rows with a unit after the box, such as the m2 of the floor
    // area.
    if (after) g->addWidget(after, r, 2);
}

}  // namespace

// The order matters: the widgets must exist before they are laid out and connected, and FormShow
// comes last because it writes to the boxes, the labels and the stairwell list. The widgets get Qt
// parents, so no destructor code is needed for them here.
TForm22::TForm22(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form22"));
    setWindowTitle(QStringLiteral("Tömb folyószámla"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* single = new QWidget;
    auto* group = new QWidget;
    PageControl1->addTab(single, QStringLiteral("Egyedi"));
    PageControl1->addTab(group, QStringLiteral("Csoportos"));

    range_ = new PartnerRangeGroup(this, data_, messages_);
    // Fills the member pointers named in the braces, so Button1, Button2, Edit1, Edit2 and the
    // three labels must not be used before this call. The second partner gets an address label but
    // no name label. The returned grid is added to the page further down.
    QGridLayout* partners = range_->makeBoxes(single,
                                              {.button = {&Button1, "Button1"},
                                               .edit = {&Edit1, "Edit1"},
                                               .name = {&Label1, "Label1"},
                                               .address = {&Label2, "Label2"}},
                                              {.button = {&Button2, "Button2"},
                                               .edit = {&Edit2, "Edit2"},
                                               .address = {&Label9, "Label9"}},
                                              300);
    Label6 = makeLabel(single, QStringLiteral("Dátumtól:"), QStringLiteral("Label6"));
    Label7 = makeLabel(single, QStringLiteral("-tól"), QStringLiteral("Label7"));
    Edit3 = makeDateBox(single, QStringLiteral("Edit3"));
    Label12 = makeLabel(single, QStringLiteral("Dátumig"), QStringLiteral("Label12"));
    Label8 = makeLabel(single, QStringLiteral("-ig"), QStringLiteral("Label8"));
    Edit4 = makeDateBox(single, QStringLiteral("Edit4"));

    GroupBox1 = new QGroupBox(QStringLiteral("Előírás és teljesítés"), single);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // Edit14 and Edit15 hold the first and last code of the range and can be edited, unlike the
    // figure boxes below them. codes() reads them back at each query or print.
    Edit14 = makeEdit(GroupBox1, QStringLiteral("Edit14"), 6);
    Edit15 = makeEdit(GroupBox1, QStringLiteral("Edit15"), 6);
    Edit5 = figureBox(GroupBox1, "Edit5");
    Edit6 = figureBox(GroupBox1, "Edit6");
    Edit13 = figureBox(GroupBox1, "Edit13");
    auto* g1 = new QGridLayout(GroupBox1);
    g1->addWidget(makeLabel(GroupBox1, QStringLiteral("Oszlopkódja"), QStringLiteral("Label10")), 0,
                  0);
    // The two code boxes and their suffix labels share one nested row that spans two grid columns,
    // so they don't widen the column of the figure boxes alone.
    auto* codeRange = new QHBoxLayout;
    codeRange->addWidget(Edit14);
    codeRange->addWidget(makeLabel(GroupBox1, QStringLiteral("-tól"), QStringLiteral("Label11")));
    codeRange->addWidget(Edit15);
    codeRange->addWidget(makeLabel(GroupBox1, QStringLiteral("-ig"), QStringLiteral("Label19")));
    g1->addLayout(codeRange, 0, 1, 1, 2);
    row(g1, 1, makeLabel(GroupBox1, QStringLiteral("Előírás"), QStringLiteral("Label13")), Edit5);
    row(g1, 2, makeLabel(GroupBox1, QStringLiteral("Teljesítés"), QStringLiteral("Label14")),
        Edit6);
    row(g1, 3, makeLabel(GroupBox1, QStringLiteral("Egyenleg"), QStringLiteral("Label20")), Edit13);

    GroupBox2 = new QGroupBox(QStringLiteral("Üzemeltetés"), single);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    Edit16 = makeEdit(GroupBox2, QStringLiteral("Edit16"), 6);
    Edit7 = figureBox(GroupBox2, "Edit7");
    auto* g2 = new QGridLayout(GroupBox2);
    row(g2, 0, makeLabel(GroupBox2, QStringLiteral("Kódja"), QStringLiteral("Label21")), Edit16);
    row(g2, 1, makeLabel(GroupBox2, QStringLiteral("Összege"), QStringLiteral("Label15")), Edit7);

    GroupBox3 = new QGroupBox(QStringLiteral("Felújítás"), single);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    Edit17 = makeEdit(GroupBox3, QStringLiteral("Edit17"), 6);
    Edit8 = figureBox(GroupBox3, "Edit8");
    auto* g3 = new QGridLayout(GroupBox3);
    row(g3, 0, makeLabel(GroupBox3, QStringLiteral("Kódja"), QStringLiteral("Label22")), Edit17);
    row(g3, 1, makeLabel(GroupBox3, QStringLiteral("Összege"), QStringLiteral("Label16")), Edit8);
    for (QLineEdit* e : {Edit14, Edit15, Edit16, Edit17}) e->setFixedWidth(70);

    GroupBox4 = new QGroupBox(QStringLiteral("Tömb összesen"), single);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    // The box numbers don't follow the order on screen: Edit18 is the operating amount, Edit10 the
    // renovation amount and Edit9 the floor area. showFigures depends on this assignment.
    Edit18 = figureBox(GroupBox4, "Edit18");
    Edit10 = figureBox(GroupBox4, "Edit10");
    Edit9 = figureBox(GroupBox4, "Edit9");
    auto* g4 = new QGridLayout(GroupBox4);
    row(g4, 0, makeLabel(GroupBox4, QStringLiteral("Üzemelés"), QStringLiteral("Label3")), Edit18);
    row(g4, 1, makeLabel(GroupBox4, QStringLiteral("Felújítás"), QStringLiteral("Label18")),
        Edit10);
    row(g4, 2, makeLabel(GroupBox4, QStringLiteral("Területe"), QStringLiteral("Label17")), Edit9,
        makeLabel(GroupBox4, QStringLiteral("m2"), QStringLiteral("Label23")));

    Button3 = makeButton(single, QStringLiteral("Button3"), QStringLiteral("Lekérdez"),
                         QStringLiteral("Folyószámla készítés"));
    Button6 = makeButton(single, QStringLiteral("Button6"), QStringLiteral("Mégsem"),
                         QStringLiteral("Kilépés"));

    QHBoxLayout* dates =
        forms::fieldRow({Label6, Edit3, Label7, forms::Gap{16}, Label12, Edit4, Label8});
    auto* boxes = new QGridLayout;
    boxes->addWidget(GroupBox1, 0, 0, 2, 1);
    boxes->addWidget(GroupBox2, 0, 1);
    boxes->addWidget(GroupBox3, 1, 1);
    boxes->addWidget(GroupBox4, 0, 2, 2, 1);
    auto* singleLayout = new QVBoxLayout(single);
    singleLayout->addLayout(partners);
    singleLayout->addLayout(dates);
    singleLayout->addLayout(boxes);
    singleLayout->addLayout(forms::splitRow({}, {Button3, Button6}));

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(makeLabel(
        group, QStringLiteral("A partner kód kivételével mindent azt az egyedi lapon lévő "),
        QStringLiteral("Label4")));
    groupLayout->addWidget(
        makeLabel(group, QStringLiteral("adattal számolja"), QStringLiteral("Label24")));
    groupLayout->addWidget(
        makeLabel(group, QStringLiteral("Kipipált tételek nyomtatása"), QStringLiteral("Label25")));
    // Also creates Button4 and Button5, which the column beside the list needs a few lines below.
    CheckListBox1 = range_->makeList(group, QStringLiteral("Lépcsőházak tól-ig kódjai"),
                                     {&Button4, "Button4"}, {&Button5, "Button5"});
    Button7 = makeButton(group, QStringLiteral("Button7"), QStringLiteral("Nyomtat"),
                         QStringLiteral("Megjelölt tömb folyószámla nyomtatóra"));
    Button8 = makeButton(group, QStringLiteral("Button8"), QStringLiteral("Mégsem"));
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(CheckListBox1, 1);
    listRow->addLayout(forms::splitColumn({Button4, Button5}, {Button7, Button8}));
    groupLayout->addLayout(listRow, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    range_->checkCodes(Button6);
    installDateBox(Edit3, messages_);
    installDateBox(Edit4, messages_, Button3);
    // The lambda takes e by value, as the loop variable is gone by the time of a double click.
    // Each code box thus hands itself to pickColumnCode.
    for (QLineEdit* e : {Edit14, Edit15, Edit16, Edit17})
        new DoubleClickWatcher(e, [this, e] { pickColumnCode(this, data_, messages_, e); });
    new EnterAsTab(this);
    connect(Button3, &QPushButton::clicked, this, &TForm22::Button3Click);
    connect(Button7, &QPushButton::clicked, this, &TForm22::Button7Click);
    connect(Button6, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button8, &QPushButton::clicked, this, &QDialog::reject);
    // The list type is spelled out because Edit3 and Edit4 are DateBox pointers: a plain braced
    // list of mixed pointer types would not compile. The connection is made before FormShow runs,
    // so filling in the default dates there already calls Edit1Change, which finds only empty
    // figure boxes.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{Edit1, Edit2, Edit3, Edit4})
        connect(e, &QLineEdit::textChanged, this, &TForm22::Edit1Change);
    // The keyboard path runs from the partner boxes through the dates to the query button. The
    // four code boxes are not named in it, as they start out filled from the file or the defaults.
    forms::setTabOrder(this, {Button1, Edit1, Button2, Edit2, Edit3, Edit4, Button3, Button6});
    finishFixedDialog(this);
    FormShow();
}

void TForm22::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    finishFixedDialog(this);
    // Focus is set at each show event, so that entry starts at the first partner code. FormShow is
    // not called from here: showing the same dialog object again does not by itself reset the
    // dates or codes.
    Edit1->setFocus();
}

// Sets the starting state: default dates around today, empty partner labels, a sorted stairwell
// list and the column codes. The partner code boxes and the figure boxes are not set directly.
void TForm22::FormShow() {
    const DateRange range = defaultDateRange(QDate::currentDate());
    Edit3->setText(range.from.text());
    Edit4->setText(range.to.text());
    for (QLabel* l : {Label1, Label2, Label9}) l->clear();
    range_->loadStairwells(ListOrder::Sorted);
    // The file is looked for in the process's current folder. Passing messages_ means that a
    // missing or short file is announced while the dialog is still being constructed.
    const BlockCodes c = readBlockCodes(QDir::currentPath(), &messages_);
    Edit14->setText(c.first);
    Edit15->setText(c.last);
    Edit16->setText(c.operating);
    Edit17->setText(c.renovation);
}

BlockCodes TForm22::codes() const {
    // The values go in by position, so the order must stay that of BlockCodes: first, last,
    // operating, renovation. The texts are passed on as typed, and an emptied box gives an empty
    // code rather than the default.
    return {Edit14->text(), Edit15->text(), Edit16->text(), Edit17->text()};
}

void TForm22::showFigures(const BlockFigures& f) {
    const QSignalBlocker b1(Edit1), b2(Edit2);
    Edit5->setText(fmt::plain(f.charged));
    Edit6->setText(fmt::plain(f.paid));
    Edit13->setText(fmt::plain(f.balance()));
    Edit7->setText(fmt::plain(f.operatingCharged));
    Edit8->setText(fmt::plain(f.renovationCharged));
    Edit9->setText(fmt::plain(f.blockArea));
    Edit10->setText(fmt::plain(f.blockRenovation));
    Edit18->setText(fmt::plain(f.blockOperating));
    QPalette p = Edit13->palette();
    // The balance is paid minus charged, so 800 paid against 1000 charged gives -200 and is shown
    // in red. The other branch takes the dialog's own text colour, not that of Edit13, as the box
    // may still be red from an earlier result.
    p.setColor(QPalette::Text, f.balance() < Money() ? Qt::red : palette().color(QPalette::Text));
    Edit13->setPalette(p);
}

void TForm22::Button3Click() {
    const PartnerRange partners{Edit1->text(), Edit2->text()};
    const EnteredDate from = EnteredDate::fromText(Edit3->text());
    const EnteredDate to = EnteredDate::fromText(Edit4->text());
    // The names in the map must match the field names the refusals carry, as they tie a refusal to
    // its box. Reversed dates are refused on "from", so Edit4 needs no entry. On a refusal nothing
    // is computed and the boxes stay as they are.
    if (sendBack(this, checkBlockPage(data_, messages_, partners, from, to),
                 {{"fromPartner", Edit1}, {"toPartner", Edit2}, {"from", Edit3}}))
        return;
    showFigures(computeBlockFigures(data_, partners, from, to, codes()));
}

void TForm22::Button7Click() {
    QVector<PartnerRange> ranges;
    // Each checked line is turned back into a from and to code. These ranges replace Edit1 and
    // Edit2 for this run, while the dates and codes still come from the first page.
    for (const QString& line : checkedLines(CheckListBox1)) ranges << rangeOfLine(line);
    const BlockGroupRun group =
        writeBlockGroup(data_, messages_, ranges, EnteredDate::fromText(Edit3->text()),
                        EnteredDate::fromText(Edit4->text()), codes());
    // Without a checked line there is no last range, and copying the default one would blank the
    // partner boxes.
    if (!ranges.isEmpty()) {
        // The single page shows the last line, as a run of it would.
        Edit1->setText(group.last.range.from);
        Edit2->setText(group.last.range.to);
        // Must follow the two setText calls: a changed partner code fires Edit1Change, which would
        // wipe figures already shown. It also comes before the refusal test, so the last computed
        // range is visible even when no report follows.
        showFigures(group.last.figures);
    }
    // The reason has already been told by writeBlockGroup, so the handler just stops. Past this
    // point the group rows are open, as the report needs them to be.
    if (group.refusal) return;
    showReport(this, data_,
               blockReport(Edit3->text(), Edit4->text(), codes(), QDir::currentPath()));
}

void TForm22::Edit1Change() {
    // The shown figures belong to the inputs they were computed from, so a changed partner or date
    // makes them stale. Qt sends textChanged only when the text really differs, so setting the
    // same code again leaves them in place. The red of a negative balance is not reset here but by
    // the next showFigures.
    for (QLineEdit* e : {Edit5, Edit6, Edit13, Edit7, Edit8, Edit9, Edit10, Edit18}) e->clear();
}
