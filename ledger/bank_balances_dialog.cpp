// The bank and cash balances dialog.
#include "ledger/bank_balances_dialog.h"

#include "db/tdata.h"
#include "files/text_files.h"
#include "ledger/bank_balances.h"
#include "values/formats.h"
#include "widgets/dialog_kit.h"
#include "widgets/form_layout.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
constexpr int kItems = 8;  // four codes, the opening, the two totals and the balance
// The values are positions within a group's eight boxes and serve as the second argument of box(),
// so their order must match the numbering of the edits. The first five also follow the line order
// of the settings file.
enum Item { Upper1, Lower1, Upper2, Lower2, Opening, UpperTotal, LowerTotal, Balance };

// A result box: read-only, on the window's background so that it does not invite typing, and
// its figures in the normal text colour so that they read well.
void makeResultBox(QLineEdit* edit) {
    edit->setReadOnly(true);
    QPalette p = edit->palette();
    // A read-only line edit still paints its background with the Base colour, so that role is
    // given the window's colour; the text role stays untouched.
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    edit->setPalette(p);
    edit->setAlignment(Qt::AlignRight);
}
}  // namespace

TForm23::TForm23(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form23"));
    setWindowTitle(QStringLiteral("Egyenlegek"));
    // Pointers to the member pointers, so that the loop below can create each widget and store it
    // in its named member. The order must be the same as in box(), which looks the widgets up
    // again.
    QLineEdit** edits[] = {&Edit1,  &Edit2,  &Edit3,  &Edit4,  &Edit5,  &Edit6,  &Edit7,  &Edit8,
                           &Edit9,  &Edit10, &Edit11, &Edit12, &Edit13, &Edit14, &Edit15, &Edit16,
                           &Edit17, &Edit18, &Edit19, &Edit20, &Edit21, &Edit22, &Edit23, &Edit24};
    QGroupBox** groups[] = {&GroupBox1, &GroupBox2, &GroupBox3};
    const QString captions[] = {QStringLiteral("Üzemelési"), QStringLiteral("Felújítási"),
                                QStringLiteral("Pénztár")};
    const QString resultLabels[] = {QStringLiteral("Üzemelési "), QStringLiteral("Felújítási"),
                                    QStringLiteral("LTP")};
    auto* layout = new QVBoxLayout(this);
    for (int g = 0; g < 3; ++g) {
        auto* group = new QGroupBox(captions[g], this);
        group->setObjectName(QStringLiteral("GroupBox%1").arg(g + 1));
        *groups[g] = group;
        for (int i = 0; i < kItems; ++i) {
            // Numbering runs on across the groups: group 1, item 5 is 1 * 8 + 5 + 1 = 14, so
            // Edit14 is the second group's upper total.
            QLineEdit* e = makeEdit(group, QStringLiteral("Edit%1").arg(g * kItems + i + 1));
            e->setFixedWidth(110);
            *edits[g * kItems + i] = e;
        }
        // Upper codes on the left, lower codes on the right; the results in a row of their own.
        auto* grid = new QGridLayout(group);
        grid->addWidget(makeLabel(group, QStringLiteral("Kód")), 0, 0);
        // box() reads the members, so it can be used for a group only after the loop above has
        // stored that group's edits.
        grid->addWidget(box(g, Upper1), 0, 1);
        grid->addWidget(box(g, Lower1), 0, 2);
        grid->addWidget(makeLabel(group, QStringLiteral("Kód")), 1, 0);
        grid->addWidget(box(g, Upper2), 1, 1);
        grid->addWidget(box(g, Lower2), 1, 2);
        grid->addWidget(makeLabel(group, QStringLiteral("Nyitó")), 2, 0);
        grid->addWidget(box(g, Opening), 2, 1);
        grid->addWidget(makeLabel(group, resultLabels[g]), 3, 0);
        grid->addWidget(box(g, UpperTotal), 3, 1);
        grid->addWidget(box(g, LowerTotal), 3, 2);
        grid->addWidget(box(g, Balance), 3, 3);
        box(g, Opening)->setAlignment(Qt::AlignRight);
        for (Item r : {UpperTotal, LowerTotal, Balance}) makeResultBox(box(g, r));
        layout->addWidget(group);
    }
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // The memo is in no layout and stays hidden; it only holds the text of the settings file as
    // FormShow read it.
    Memo1->setVisible(false);
    Button3 = makeButton(this, QStringLiteral("Button3"), QStringLiteral("Lekérdez"),
                         QStringLiteral("Folyószámla készítés"));
    Button6 = makeButton(this, QStringLiteral("Button6"), QStringLiteral("Mégsem"),
                         QStringLiteral("Kilépés"));
    layout->addLayout(
        forms::splitRow({makeLabel(this, QStringLiteral("Nyitó egyenleg a  \"banknyito.txt\" -ben"),
                                   QStringLiteral("Label1"))},
                        {Button3, Button6}));

    connect(Button3, &QPushButton::clicked, this, &TForm23::Button3Click);
    connect(Button6, &QPushButton::clicked, this, &QDialog::reject);
    finishFixedDialog(this);
}

QLineEdit* TForm23::box(int group, int item) const {
    QLineEdit* const all[] = {Edit1,  Edit2,  Edit3,  Edit4,  Edit5,  Edit6,  Edit7,  Edit8,
                              Edit9,  Edit10, Edit11, Edit12, Edit13, Edit14, Edit15, Edit16,
                              Edit17, Edit18, Edit19, Edit20, Edit21, Edit22, Edit23, Edit24};
    // No bounds check: group must be 0 to 2 and item 0 to 7. Group 2, item 7 gives index 23, the
    // last edit.
    return all[group * kItems + item];
}

void TForm23::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored. Filling the boxes again then would discard what the user has typed.
    if (!event->spontaneous()) FormShow();
}

void TForm23::FormShow() {
    for (int g = 0; g < 3; ++g) {
        box(g, Opening)->setText(QStringLiteral("0"));
        for (Item r : {UpperTotal, LowerTotal, Balance}) box(g, r)->clear();
    }
    const QString dir = QDir::currentPath();
    // An unreadable file just leaves the memo empty here. The user is told once, by
    // readBankOpenings below, which reads the file again for itself.
    Memo1->setPlainText(textfiles::readLines(QDir(dir).filePath(ledger::bankOpeningFileName()))
                            .value_or(QStringList())
                            .join(QLatin1Char('\n')));
    // Always returns three usable groups, with defaults where the file has nothing, so the boxes
    // can be filled without a further check.
    const ledger::AccountGroups groups = ledger::readBankOpenings(dir, messages_);
    for (int g = 0; g < 3; ++g) {
        box(g, Upper1)->setText(groups[g].upper1);
        box(g, Lower1)->setText(groups[g].lower1);
        box(g, Upper2)->setText(groups[g].upper2);
        box(g, Lower2)->setText(groups[g].lower2);
        box(g, Opening)->setText(groups[g].opening);
    }
    Button3->setFocus();
}

void TForm23::Button3Click() {
    // Starting from the defaults supplies the group names, which the boxes do not hold and which
    // the message about a bad opening needs. Every other field is overwritten from the boxes, so
    // edits count for this calculation and are not written to the file.
    ledger::AccountGroups groups = ledger::defaultAccountGroups();
    for (int g = 0; g < 3; ++g) {
        groups[g].upper1 = box(g, Upper1)->text();
        groups[g].lower1 = box(g, Lower1)->text();
        groups[g].upper2 = box(g, Upper2)->text();
        groups[g].lower2 = box(g, Lower2)->text();
        groups[g].opening = box(g, Opening)->text();
        // A result of an earlier press would pass for one of this press.
        for (Item r : {UpperTotal, LowerTotal, Balance}) box(g, r)->clear();
    }
    const auto balances = ledger::computeBalances(data_, groups, messages_);
    for (int g = 0; g < 3; ++g) {
        // computeBalances stops at the first bad opening, so once one group is not computed, no
        // later one is either. Their result boxes stay empty from the clearing above.
        if (!balances[g].computed) break;
        box(g, UpperTotal)->setText(fmt::whole(balances[g].upper));
        box(g, LowerTotal)->setText(fmt::whole(balances[g].lower));
        // Without a valid opening the group shows its two totals and a blank balance. If the
        // second opening is bad, the first group is complete, the second has only totals and the
        // third has nothing.
        if (balances[g].balance) box(g, Balance)->setText(fmt::whole(*balances[g].balance));
    }
}
