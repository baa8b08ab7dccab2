// The year opening dialog.
#include "charges/year_opening_dialog.h"

#include "charges/opening_undo.h"
#include "charges/year_opening.h"
#include "db/tdata.h"
#include "values/formats.h"
#include "widgets/date_box.h"
#include "widgets/dialog_kit.h"
#include "widgets/form_layout.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Lays out the opening dialog in code and passes its work to the charges functions. Each show made
// by the program runs FormShow, which refills the boxes from the settings. Button7Click gathers
// the box texts into one OpeningInputs and, after the run, either sends the user back or fills the
// totals, while Button9Click takes the last opening back. Both then call showUndo, so the undo
// button follows the recorded openings and not a state kept here. The books and the messages are
// held by reference and must outlive the dialog.
TForm28::TForm28(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form28"));
    setWindowTitle(QStringLiteral("Nyitás"));
    // Pointers to the members, so that the loop can fill them: index i creates the box named
    // Edit(i+1), and index 1 is Edit2, the one date box.
    QLineEdit** edits[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8};
    for (int i = 0; i < 8; ++i) {
        const QString name = QStringLiteral("Edit%1").arg(i + 1);
        *edits[i] = i == 1 ? makeDateBox(this, name) : makeEdit(this, name);
        (*edits[i])->setFixedWidth(qMax(110, (*edits[i])->width()));
    }
    // Has to follow the loop above, because the list copies the pointers as they are at this
    // moment.
    for (QLineEdit* total : {Edit5, Edit6}) {
        total->setReadOnly(true);
        total->setAlignment(Qt::AlignRight);
    }
    QLabel* heading = makeLabel(this, QStringLiteral("Nyitó adatok"), QStringLiteral("Label10"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    auto* grid = new QGridLayout;
    grid->addWidget(heading, 0, 1);
    QLabel* totalsHeading = makeLabel(this, QStringLiteral("Összege"), QStringLiteral("Label5"));
    totalsHeading->setFont(bold);
    grid->addWidget(totalsHeading, 0, 2, 1, 2);
    const char* labels[] = {"Bizonylatszám",  "Nyitás dátuma", "Túlfizetés kódja",
                            "Hátralék kódja", "Partnerkódtól", "Partnerkódig"};
    // The three arrays run in parallel and leave out the totals Edit5 and Edit6. For example i = 4
    // puts "Partnerkódtól", named Label6, beside Edit7 on grid row 5, as row 0 holds the headings.
    QLineEdit* boxes[] = {Edit1, Edit2, Edit3, Edit4, Edit7, Edit8};
    const int labelNames[] = {1, 2, 3, 4, 6, 7};
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(makeLabel(this, QString::fromUtf8(labels[i]),
                                  QStringLiteral("Label%1").arg(labelNames[i])),
                        i + 1, 0);
        grid->addWidget(boxes[i], i + 1, 1);
    }
    // Each total is labelled with what it adds up, the opening charges' upper amounts (balances
    // of 0 or more, on the code of its row) or their lower amounts (negative balances): a code's
    // label alone beside a total was read as the total's name.
    const struct {
        QLineEdit* box;
        const char* text;
        const char* hint;
        const char* name;
    } totals[] = {{Edit5, "F.összegek (0 vagy több egyenleg)",
                   "A túlfizetés kódjára írt nyitó előírások összege", "Label12"},
                  {Edit6, "A.összegek (negatív egyenleg)",
                   "A hátralék kódjára írt nyitó előírások összege", "Label13"}};
    for (int i = 0; i < 2; ++i) {
        QLabel* label =
            makeLabel(this, QString::fromUtf8(totals[i].text), QString::fromLatin1(totals[i].name));
        label->setBuddy(totals[i].box);
        label->setToolTip(QString::fromUtf8(totals[i].hint));
        totals[i].box->setToolTip(QString::fromUtf8(totals[i].hint));
        // Rows 3 and 4 are those of Edit3 and Edit4 (i = 2 and 3 in the loop above), so each total
        // stands beside its code. Reordering the boxes means changing this 3 as well.
        grid->addWidget(label, 3 + i, 2);
        grid->addWidget(totals[i].box, 3 + i, 3);
    }

    Button7 = makeButton(this, QStringLiteral("Button7"), QStringLiteral("Nyitás"));
    Button8 = makeButton(this, QStringLiteral("Button8"), QStringLiteral("Mégsem"));
    Button9 = makeButton(this, QStringLiteral("Button9"), QStringLiteral("Visszavonás"));
    Button9->setToolTip(QStringLiteral("A legutóbbi nyitás visszavonása"));
    QHBoxLayout* buttons = forms::splitRow({Button9}, {Button7, Button8});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeLabel(this, QStringLiteral("A teljesítés minusz az előírás egyenlege"),
                                QStringLiteral("Label11")));
    layout->addWidget(makeLabel(
        this, QStringLiteral("Végrahajtásakor az előírást törli és feltölti nyitó adatokkal. "),
        QStringLiteral("Label8")));
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Needs every button and box to exist already. The order starts at Button7, which FormShow
    // also gives the focus.
    forms::setTabOrder(
        this, {Button7, Button8, Button9, Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8});
    connect(Button7, &QPushButton::clicked, this, &TForm28::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button9, &QPushButton::clicked, this, &TForm28::Button9Click);
    finishFixedDialog(this);
}

void TForm28::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimised window is restored.
    // Refilling then would overwrite what the user has typed and clear the totals.
    if (!event->spontaneous()) FormShow();
}

void TForm28::FormShow() {
    // The settings file holds no date, so it comes from today's year and in.date is not used
    // below.
    Edit2->setText(charges::defaultOpeningDate(QDate::currentDate()).text());
    Edit5->clear();
    Edit6->clear();
    const charges::OpeningInputs in = charges::readOpeningSettings(QDir::currentPath(), messages_);
    // When the settings could not be read, these members are empty and the boxes are emptied too,
    // even if an earlier show had filled them.
    Edit1->setText(in.number);
    Edit3->setText(in.overCode);
    Edit4->setText(in.arrearsCode);
    Edit7->setText(in.fromPartner);
    Edit8->setText(in.toPartner);
    showUndo();
    Button7->setFocus();
}

void TForm28::showUndo() {
    Button9->setEnabled(!charges::listOpenings(data_).isEmpty());
}

void TForm28::Button9Click() {
    // The totals are cleared whatever came of the undo. With two openings recorded, undoing one
    // leaves the button enabled for the other.
    charges::undoLastOpening(data_, messages_);
    Edit5->clear();
    Edit6->clear();
    showUndo();
}

void TForm28::Button7Click() {
    // The values are matched to the members of OpeningInputs by order alone. All six are strings,
    // so a swapped pair would still compile.
    const charges::OpeningInputs in{Edit1->text(), Edit2->text(), Edit3->text(),
                                    Edit4->text(), Edit7->text(), Edit8->text()};
    const charges::OpeningResult r = charges::runYearOpening(data_, messages_, in);
    // The keys must equal the member names a refusal carries. The totals are written only when
    // sendBack returns false; otherwise those boxes keep what they showed.
    if (!sendBack(this, r.refusal,
                  {{"number", Edit1},
                   {"date", Edit2},
                   {"overCode", Edit3},
                   {"arrearsCode", Edit4},
                   {"fromPartner", Edit7},
                   {"toPartner", Edit8}})) {
        Edit5->setText(fmt::whole(r.sumF));
        Edit6->setText(fmt::whole(r.sumA));
    }
    showUndo();
}
