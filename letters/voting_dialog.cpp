// The voting sheet dialog.
#include "letters/voting_dialog.h"

#include "db/tdata.h"
#include "patterns/user_messages.h"
#include "print/letter_reports.h"
#include "report/report_preview_dialog.h"
#include "statements/stairwell_ranges.h"
#include "statements/work_ledger.h"
#include "widgets/code_boxes.h"
#include "widgets/dialog_kit.h"
#include "widgets/edit_checks.h"
#include "widgets/form_layout.h"
#include "widgets/partner_range.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Lets the user write the three text blocks of a voting sheet, set the font size and height of
// each, choose the partner range and open the preview. The constructor builds the pages, connects
// the handlers and calls FormShow for the defaults. Bars write into their boxes, and ticks in the
// stairwell list are copied into the code boxes, so the boxes hold the values that count.
// Button3Click takes them once through sheet(), checks the range, opens the partner query and
// shows the report. filling_ keeps the loading of the list from being taken for ticks by the user.
struct Scale {
    int min, max, step;
};

// A size or height: its label, box and bar in a grid row, the bar's range beside it. Moving the
// bar writes its position into the box; the box is not written back to the bar.
QSlider* scaleRow(QWidget* page, QGridLayout* g, int row, QLabel* label, QLineEdit* edit,
                  const char* barName, Scale s) {
    auto* bar = new QSlider(Qt::Horizontal, page);
    bar->setObjectName(QString::fromLatin1(barName));
    // Set before the signal is connected: a new bar stands at 0, and raising its minimum to 20
    // moves it to 20, which would otherwise be written into the box.
    bar->setRange(s.min, s.max);
    bar->setSingleStep(s.step);
    bar->setPageStep(s.step);
    bar->setMinimumWidth(160);
    edit->setFixedWidth(50);
    QObject::connect(bar, &QSlider::valueChanged, edit,
                     [edit](int v) { edit->setText(QString::number(v)); });
    // One scale takes two grid rows, the label above and the box and bar below. Callers therefore
    // pass rows 0 and 2, and row 4 is free for the font note.
    g->addWidget(label, row, 0, 1, 4);
    g->addWidget(edit, row + 1, 0);
    g->addWidget(makeLabel(page, QString::number(s.min)), row + 1, 1);
    g->addWidget(bar, row + 1, 2);
    g->addWidget(makeLabel(page, QString::number(s.max)), row + 1, 3);
    return bar;
}

// Made without a parent; the tab set it is added to takes it over. Tab moves on to the next field
// instead of being typed into the text.
QPlainTextEdit* memo(const char* name) {
    auto* m = new QPlainTextEdit;
    m->setObjectName(QString::fromLatin1(name));
    m->setTabChangesFocus(true);
    return m;
}

}  // namespace

// Creates the widgets first, connects them next and loads the defaults last, since FormShow needs
// the boxes, the bars and the list to exist.
TForm26::TForm26(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form26"));
    setWindowTitle(QStringLiteral("Lista készítés"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* settings = new QWidget;
    auto* names = new QWidget;
    PageControl1->addTab(settings, QStringLiteral("Beállítás"));
    PageControl1->addTab(names, QStringLiteral("Nevek"));

    // One tab set per block: its text, and its size and height.
    struct BlockWidgets {
        QTabWidget* tabs;
        QWidget* sizes;
        QGridLayout* grid;
    };
    // Puts the text on the first tab and an empty settings page on the second. The page is
    // returned with its grid because the labels and boxes made by the caller need it as their
    // parent.
    auto block = [](const char* tabsName, const QString& title, QPlainTextEdit* text) {
        auto* tabs = new QTabWidget;
        tabs->setObjectName(QString::fromLatin1(tabsName));
        tabs->addTab(text, title);
        auto* sizes = new QWidget;
        tabs->addTab(sizes, QStringLiteral("Beállítás"));
        return BlockWidgets{tabs, sizes, new QGridLayout(sizes)};
    };

    Memo1 = memo("Memo1");
    const BlockWidgets title = block("PageControl2", QStringLiteral("Cimsor"), Memo1);
    Label1 = makeLabel(title.sizes, QStringLiteral("Betűméret"), QStringLiteral("Label1"));
    Edit1 = makeEdit(title.sizes, QStringLiteral("Edit1"));
    // The numbers are the bar's minimum, maximum and step: from 30 one step up gives 42.
    TrackBar1 = scaleRow(title.sizes, title.grid, 0, Label1, Edit1, "TrackBar1", {10, 72, 12});
    Label4 = makeLabel(title.sizes, QStringLiteral("Cimsor magasság:"), QStringLiteral("Label4"));
    Edit2 = makeEdit(title.sizes, QStringLiteral("Edit2"));
    TrackBar2 = scaleRow(title.sizes, title.grid, 2, Label4, Edit2, "TrackBar2", {20, 200, 50});
    title.grid->addWidget(
        makeLabel(title.sizes, QStringLiteral("Betű: Ariel félkövér középre igazitva")), 4, 0, 1,
        4);
    PageControl2 = title.tabs;

    Memo2 = memo("Memo2");
    // Long lines stay on one line and are reached by scrolling, so the line breaks seen here are
    // the ones in the text.
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const BlockWidgets body = block("PageControl3", QStringLiteral("Szövegrész"), Memo2);
    Label7 = makeLabel(body.sizes, QStringLiteral("Betűméret"), QStringLiteral("Label7"));
    Edit3 = makeEdit(body.sizes, QStringLiteral("Edit3"));
    TrackBar3 = scaleRow(body.sizes, body.grid, 0, Label7, Edit3, "TrackBar3", {8, 72, 5});
    Label8 =
        makeLabel(body.sizes, QStringLiteral("Szövegrész magasság:"), QStringLiteral("Label8"));
    Edit4 = makeEdit(body.sizes, QStringLiteral("Edit4"));
    TrackBar4 = scaleRow(body.sizes, body.grid, 2, Label8, Edit4, "TrackBar4", {20, 200, 80});
    body.grid->addWidget(makeLabel(body.sizes, QStringLiteral("Betű: Ariel normál balra igazitva")),
                         4, 0, 1, 4);
    PageControl3 = body.tabs;

    Memo3 = memo("Memo3");
    const BlockWidgets answer = block("PageControl4", QStringLiteral("Válasz"), Memo3);
    Label15 = makeLabel(answer.sizes, QStringLiteral("Betűméret"), QStringLiteral("Label15"));
    Edit5 = makeEdit(answer.sizes, QStringLiteral("Edit5"));
    TrackBar5 = scaleRow(answer.sizes, answer.grid, 0, Label15, Edit5, "TrackBar5", {10, 72, 12});
    Label21 =
        makeLabel(answer.sizes, QStringLiteral("Cimsor magasság:"), QStringLiteral("Label21"));
    Edit6 = makeEdit(answer.sizes, QStringLiteral("Edit6"));
    TrackBar6 = scaleRow(answer.sizes, answer.grid, 2, Label21, Edit6, "TrackBar6", {20, 200, 25});
    answer.grid->addWidget(
        makeLabel(answer.sizes, QStringLiteral("Betű: Ariel félkövér jobbra igazitva")), 4, 0, 1,
        4);
    PageControl4 = answer.tabs;

    Button3 = makeButton(settings, QStringLiteral("Button3"), QStringLiteral("Nyomtat"),
                         QStringLiteral("OTP -s fálj beolvasása"));
    Button1 = makeButton(settings, QStringLiteral("Button1"), QStringLiteral("Mégsem"),
                         QStringLiteral("Kilépés"));
    auto* blocks = new QHBoxLayout;
    for (QTabWidget* t : {PageControl2, PageControl3, PageControl4}) blocks->addWidget(t);
    auto* settingsLayout = new QVBoxLayout(settings);
    settingsLayout->addLayout(blocks, 1);
    settingsLayout->addLayout(forms::splitRow({}, {Button3, Button1}));

    range_ = new PartnerRangeGroup(this, data_, messages_);
    // Button2, Edit7 and the other members named here are set by this call and may not be used
    // before it.
    QGridLayout* partners = range_->makeBoxes(names,
                                              {.button = {&Button2, "Button2"},
                                               .edit = {&Edit7, "Edit7"},
                                               .name = {&Label22, "Label22"},
                                               .address = {&Label23, "Label23"}},
                                              {.button = {&Button4, "Button4"},
                                               .edit = {&Edit8, "Edit8"},
                                               .name = {&Label24, "Label24"},
                                               .address = {&Label25, "Label25"}},
                                              300);
    Label26 =
        makeLabel(names, QStringLiteral("Csak egy sort válasszon ki! "), QStringLiteral("Label26"));
    CheckListBox1 = range_->makeList(names, QStringLiteral("Kiválasztás klikkre"));
    auto* namesLayout = new QVBoxLayout(names);
    namesLayout->addLayout(partners);
    namesLayout->addWidget(Label26);
    namesLayout->addWidget(CheckListBox1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    // Needs the cancel button, which was made with the first page.
    range_->checkCodes(Button1);
    new EnterAsTab(this);
    // A tick by mouse is followed by the release over the list, which fills the range once.
    connect(CheckListBox1, &QListWidget::itemChanged, this, [this] {
        // Handles ticks made without the mouse, such as by the space bar. Changes during loading
        // are skipped, and those made by a mouse release are left to onMouseUp.
        if (!filling_ && !CheckListBox1->releasing()) CheckListBox1Fill();
    });
    CheckListBox1->onMouseUp = [this] { CheckListBox1Fill(); };
    new LeaveWatcher(CheckListBox1, [this] {
        // A leave reported while the dialog is hidden must not fill the range.
        if (isVisible()) CheckListBox1Fill();
    });
    connect(Button3, &QPushButton::clicked, this, &TForm26::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    finishFixedDialog(this);
    // The list's handler is already connected at this point, which is why FormShow raises filling_
    // while it loads.
    FormShow();
}

// Leaves the contents alone: texts, sizes and ticks survive hiding and showing the dialog.
void TForm26::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    finishFixedDialog(this);
}

// Puts the default texts, sizes and heights back, clears the partner details and reloads the
// stairwell list.
void TForm26::FormShow() {
    const letters::VotingSheet d = letters::VotingSheet::defaults();
    Memo1->setPlainText(d.title.text);
    Memo2->setPlainText(d.body.text);
    Memo3->setPlainText(d.answer.text);
    const std::pair<QSlider*, QLineEdit*> scales[] = {{TrackBar1, Edit1}, {TrackBar2, Edit2},
                                                      {TrackBar3, Edit3}, {TrackBar4, Edit4},
                                                      {TrackBar5, Edit5}, {TrackBar6, Edit6}};
    // Runs parallel to scales, size before height for title, body and answer; a change of order in
    // one array must be made in the other.
    const int values[] = {d.title.fontSize, d.title.height,    d.body.fontSize,
                          d.body.height,    d.answer.fontSize, d.answer.height};
    for (int i = 0; i < 6; ++i) {
        scales[i].first->setValue(values[i]);
        // Written even though moving the bar fills the box as well: a bar already at the value
        // sends no signal, and one whose range ends at 200 would turn 300 into 200. The box gets
        // the exact default either way.
        scales[i].second->setText(QString::number(values[i]));
    }
    range_->clearDetails();
    // Loading can change items and so raise itemChanged; without the flag the range would be
    // filled from a half-loaded list.
    filling_ = true;
    range_->loadStairwells(statements::ListOrder::FileOrder);
    filling_ = false;
}

// Shared by ticks without the mouse, mouse releases and leaving the list, so it may run more than
// once for the same selection.
void TForm26::CheckListBox1Fill() {
    range_->fillFromCheckedLines();
}

// Takes the range from the two code boxes, not from the list; ticks count through what
// CheckListBox1Fill has copied there.
letters::VotingSheet TForm26::sheet() const {
    using letters::wholeNumber;
    letters::VotingSheet s;
    s.from = Edit7->text();
    s.to = Edit8->text();
    // Sizes are read from the boxes because a typed number does not move the bar, whose position
    // may be out of date.
    s.title = {Memo1->toPlainText(), wholeNumber(Edit1->text()), wholeNumber(Edit2->text())};
    s.body = {Memo2->toPlainText(), wholeNumber(Edit3->text()), wholeNumber(Edit4->text())};
    s.answer = {Memo3->toPlainText(), wholeNumber(Edit5->text()), wholeNumber(Edit6->text())};
    return s;
}

void TForm26::Button3Click() {
    // Taken once, so the check, the query and the report use the same values; the report keeps its
    // own copy for adjusting the template.
    const letters::VotingSheet s = sheet();
    // A refused range stops here, before the partner query is reopened; the keys name the box each
    // refusal belongs to.
    if (sendBack(this, statements::checkPartnerRange(data_, messages_, {s.from, s.to}),
                 {{"fromPartner", Edit7}, {"toPartner", Edit8}}))
        return;
    // Must come before the preview, because the report prints the rows of this partner query.
    letters::openVotingPartners(data_, s.from, s.to);
    showReport(this, data_, letters::votingReport(s));
}
