// The rates by stairwell dialog.
#include "charges/stairwell_rates_dialog.h"

#include "charges/stairwell_rates.h"
#include "db/tdata.h"
#include "statements/work_ledger.h"
#include "widgets/dialog_kit.h"
#include "widgets/edit_checks.h"
#include "widgets/form_layout.h"
#include "widgets/statement_inputs.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Builds the dialog that collects three rates and a set of checked stairwell lines, and hands them
// to charges::updateStairwellRates(). The constructor only lays out the widgets and connects the
// buttons; the contents are filled by FormShow(), which showEvent() calls. Button1Click() passes
// on the texts as typed, leaving all checking to the update, and closes the dialog unless a
// refusal sends the user back.
TForm13::TForm13(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form13"));
    setWindowTitle(QStringLiteral("Előírás (Ft/m2)"));
    auto* rates = new QGridLayout;
    const char* captions[] = {"Felújítás:", "Üzemelés", "Tartalék"};
    QLineEdit** boxes[] = {&Edit1, &Edit2, &Edit3};
    // One index ties box, caption and object names together: i = 1 makes Edit2 with the caption
    // "Üzemelés" as Label4 and its unit as Label7. The arrays must therefore keep the same order.
    for (int i = 0; i < 3; ++i) {
        QLineEdit* e = makeEdit(this, QStringLiteral("Edit%1").arg(i + 1));
        e->setFixedWidth(90);
        e->setAlignment(Qt::AlignRight);
        installAmountFilter(e);
        *boxes[i] = e;
        rates->addWidget(
            makeLabel(this, QString::fromUtf8(captions[i]), QStringLiteral("Label%1").arg(i + 3)),
            i, 0);
        rates->addWidget(e, i, 1);
        rates->addWidget(
            makeLabel(this, QStringLiteral("Ft/m2"), QStringLiteral("Label%1").arg(i + 6)), i, 2);
    }
    // The empty fourth row takes up the spare height, so the three rate rows stay together at the
    // top.
    rates->setRowStretch(3, 1);

    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setToolTip(QStringLiteral("Lépcsőházak tól-ig kódjai"));
    CheckListBox1->setMinimumSize(320, 220);
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral(">>>"),
                         QStringLiteral("A kipipáltakba beírja."));
    Button5 = makeButton(this, QStringLiteral("Button5"), QStringLiteral("Mégsem"),
                         QStringLiteral("Kilépés"));

    QHBoxLayout* headings = forms::fieldRow(
        {makeLabel(this, QStringLiteral("Partnerkódtól"), QStringLiteral("Label1")), forms::Gap{12},
         makeLabel(this, QStringLiteral("Partnerkódig"), QStringLiteral("Label2"))});
    auto* list = new QVBoxLayout;
    list->addLayout(headings);
    list->addWidget(CheckListBox1, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(rates);
    middle->addWidget(Button1, 0, Qt::AlignVCenter);
    middle->addLayout(list, 1);
    QHBoxLayout* bottom = forms::splitRow(
        {makeLabel(this,
                   QStringLiteral(
                       "A tól-ig határok a \"lepcsohazak.txt\" -ben. Módositása \"Notepad\" -al."),
                   QStringLiteral("Label9"))},
        {Button5});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    forms::setTabOrder(this, {Edit1, Edit2, Edit3, Button5, CheckListBox1, Button1});
    connect(Button1, &QPushButton::clicked, this, &TForm13::Button1Click);
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
    finishFixedDialog(this);
}

void TForm13::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Filling the form then would wipe the typed rates and the checks.
    if (!event->spontaneous()) FormShow();
}

void TForm13::FormShow() {
    // A box left alone is not empty but a rate of 0, and is written as such. With a renovation
    // rate of 0 a partner gets no rows in the next template generation.
    for (QLineEdit* e : {Edit1, Edit2, Edit3}) e->setText(QStringLiteral("0"));
    // The list file is looked for in the process's current directory, so the result depends on
    // where the program is running.
    statements::fillCheckList(
        CheckListBox1, statements::loadStairwellList(QDir::currentPath(),
                                                     statements::ListOrder::Sorted, messages_));
    Edit1->setFocus();
}

void TForm13::Button1Click() {
    const charges::Rates rates{Edit1->text(), Edit2->text(), Edit3->text()};
    const Refusal refusal = charges::updateStairwellRates(
        data_, messages_, statements::checkedLines(CheckListBox1), rates);
    // These keys must match the field names given by updateStairwellRates(). A refusal about a
    // line of the list, or a "Nem" to the question, carries an empty field name and so points to
    // none of the three boxes.
    if (!sendBack(this, refusal, {{"renovation", Edit1}, {"operating", Edit2}, {"reserve", Edit3}}))
        accept();
}
