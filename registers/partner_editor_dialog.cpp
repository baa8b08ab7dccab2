// The partner editor.
#include "registers/partner_editor_dialog.h"

#include "db/tdata.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "registers/partner_ranges.h"
#include "widgets/dialog_kit.h"
#include "widgets/edit_checks.h"
#include "widgets/form_layout.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The box of each field; the memo's box is the memo page.
struct Box {
    // A pointer to a member of Fields, so that one table of boxes serves loading, saving and
    // refusals: f.*member is the text that belongs to the box.
    QString partners::Fields::*member;
    // Belongs to the dialog, not to this struct. It is a QLineEdit or a QPlainTextEdit; setBoxText
    // and boxText handle no other type.
    QWidget* widget;
};
// Builds the pairs anew on each call from the pointers the constructor set, so it may be called
// only once the boxes exist. A field left out here would not be shown by loadCurrent and would go
// from fields() to the save with its default value.
std::vector<Box> boxesOf(const TForm5& e) {
    using F = partners::Fields;
    return {{&F::code, e.Edit1},         {&F::address, e.Edit2},    {&F::owner, e.Edit3},
            {&F::ownerAddress, e.Edit4}, {&F::phone, e.Edit5},      {&F::email, e.Edit6},
            {&F::group, e.Edit7},        {&F::account, e.Edit8},    {&F::bankName, e.Edit9},
            {&F::area, e.Edit10},        {&F::residents, e.Edit11}, {&F::renovation, e.Edit12},
            {&F::operating, e.Edit13},   {&F::reserve, e.Edit14},   {&F::memo, e.Memo1},
            {&F::id, e.Edit15}};
}

void setBoxText(QWidget* box, const QString& text) {
    // The memo is recognised at run time; whatever else comes is taken for a QLineEdit by an
    // unchecked static_cast. A box of a new type needs its own branch here and in boxText.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
        memo->setPlainText(text);
    else
        static_cast<QLineEdit*>(box)->setText(text);
}

QString boxText(const QWidget* box) {
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(box)) return memo->toPlainText();
    return static_cast<const QLineEdit*>(box)->text();
}

// Sends the user back to the box of the field the refusal names by the column table's name.
void sendBackToBox(TForm5& e, const Refusal& refusal) {
    // Two steps lead to the box: the refusal's field name finds the column, and the column's
    // member finds the box. A column added to kColumns therefore needs its entry in boxesOf, or
    // the loop ends at the return without calling sendBack.
    for (const partners::Column& c : partners::kColumns) {
        if (refusal.field != QLatin1String(c.field)) continue;
        for (const Box& b : boxesOf(e))
            if (b.member == c.member) sendBack(&e, refusal, {{c.field, b.widget}});
        return;
    }
    // A refusal whose field matches no column still goes to sendBack, with no box to offer.
    sendBack(&e, refusal, {});
}

}  // namespace

// Builds the two pages and the buttons. While a partner is edited its texts live in the boxes
// alone: loadCurrent writes them from ZQ30, fields() gathers them again and Button2Click passes
// them to partners::save. DialogMode must be set before construction; for a change, loadCurrent
// and setCodeLocked follow before the dialog is run.
TForm5::TForm5(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form5"));
    // Any mode other than kNewMode counts as a change.
    const bool change = handOver().DialogMode != partners::kNewMode;
    setWindowTitle(change ? partners::kChangeMode : QStringLiteral("Partner"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* dataPage = new QWidget;
    dataPage->setObjectName(QStringLiteral("TabSheet1"));
    auto* form = new QFormLayout(dataPage);
    // Puts a box and its unit into one widget, as a form row takes a single field. Boxes without a
    // unit pass an empty one and so get the same layout and the same width of 110.
    auto withUnit = [&](QLineEdit* e, const QString& unit) {
        auto* row = new QWidget;
        QHBoxLayout* h = forms::fieldRow({e, new QLabel(unit)});
        h->setContentsMargins(0, 0, 0, 0);
        row->setLayout(h);
        e->setFixedWidth(110);
        return row;
    };
    Edit1 = makeEdit(this, QStringLiteral("Edit1"), 6);
    Edit1->setFixedWidth(110);
    Edit2 = makeEdit(this, QStringLiteral("Edit2"), 100);
    Edit3 = makeEdit(this, QStringLiteral("Edit3"), 100);
    Edit4 = makeEdit(this, QStringLiteral("Edit4"), 100);
    Edit5 = makeEdit(this, QStringLiteral("Edit5"), 45);
    Edit6 = makeEdit(this, QStringLiteral("Edit6"), 100);
    Edit7 = makeEdit(this, QStringLiteral("Edit7"), 1);
    Edit7->setFixedWidth(40);
    Edit8 = makeEdit(this, QStringLiteral("Edit8"), 40);
    Edit9 = makeEdit(this, QStringLiteral("Edit9"), 45);
    Edit10 = makeEdit(this, QStringLiteral("Edit10"), 20);
    Edit11 = makeEdit(this, QStringLiteral("Edit11"), 6);
    Edit12 = makeEdit(this, QStringLiteral("Edit12"), 20);
    Edit13 = makeEdit(this, QStringLiteral("Edit13"), 20);
    Edit14 = makeEdit(this, QStringLiteral("Edit14"), 20);
    Edit15 = makeEdit(this, QStringLiteral("Edit15"));
    Edit15->setReadOnly(true);
    // Hidden, but it has to exist: it carries the id from loadCurrent through fields() to the
    // save.
    Edit15->hide();
    for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit6}) e->setMinimumWidth(320);
    // A new partner starts with 0 in these boxes, so one left alone goes to the save as 0 and not
    // as empty text. For a change loadCurrent overwrites them.
    for (QLineEdit* e : {Edit10, Edit11, Edit12, Edit13, Edit14}) e->setText(QStringLiteral("0"));
    installDigitFilter(Edit1);
    installDigitFilter(Edit11);
    installFlagFilter(Edit7);
    installAccountFilter(Edit8);
    for (QLineEdit* e : {Edit10, Edit12, Edit13, Edit14}) installAmountFilter(e);

    form->addRow(QStringLiteral("Kód"), Edit1);
    form->addRow(QStringLiteral("Cim"), Edit2);
    form->addRow(QStringLiteral("Tulajdonos"), Edit3);
    form->addRow(QStringLiteral("Tulajdonos cime"), Edit4);
    form->addRow(QStringLiteral("Telefon"), Edit5);
    form->addRow(QStringLiteral("E-mail"), Edit6);
    form->addRow(QStringLiteral("Csoportos (x)"), Edit7);
    form->addRow(QStringLiteral("Bank számla száma"), Edit8);
    form->addRow(QStringLiteral("Megnevezése"), Edit9);
    form->addRow(QStringLiteral("Alapterület"), withUnit(Edit10, QStringLiteral("m2")));
    form->addRow(QStringLiteral("Fők száma"), withUnit(Edit11, QStringLiteral("fő")));
    form->addRow(QStringLiteral("Felújitás"), withUnit(Edit12, QString()));
    form->addRow(QStringLiteral("Üzemelési"), withUnit(Edit13, QString()));
    form->addRow(QStringLiteral("LTP"), withUnit(Edit14, QString()));
    PageControl1->addTab(dataPage, QStringLiteral("Adatok"));

    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    auto* memoPage = new QWidget;
    memoPage->setObjectName(QStringLiteral("TabSheet2"));
    auto* memoLayout = new QVBoxLayout(memoPage);
    memoLayout->addWidget(Memo1);
    PageControl1->addTab(memoPage, QStringLiteral("Feljegyzés"));

    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("OK"),
                         QStringLiteral("Partner letárolása."));
    Button3 = makeButton(this, QStringLiteral("Button3"), QStringLiteral("Mégsem"),
                         QStringLiteral("Kilépés"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(forms::splitRow({}, {Button2, Button3}));

    connect(Button2, &QPushButton::clicked, this, &TForm5::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after both tabs are in place, because adding the first tab already makes
    // QTabWidget emit currentChanged.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 0) partners::showDataPage(data_);
    });
    new EnterAsTab(this);
    finishFixedDialog(this);
}

void TForm5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Page 0 is current from the start, so its first showing brings no currentChanged and the call
    // is made here.
    if (PageControl1->currentIndex() == 0) partners::showDataPage(data_);
    Edit1->setFocus();
}

bool TForm5::loadCurrent() {
    setWindowTitle(partners::kChangeMode);
    partners::Fields f;
    try {
        // The boxes are written only after the load has returned, so a field that throws leaves
        // them untouched.
        f = partners::load(data_.ZQ30);
    } catch (const std::exception&) {
        messages_.message(
            QStringLiteral("Hiba a partner módosítás Edit-ben való megjelenitésekor!"));
        return false;
    }
    // The dot binds tighter than .*, so f.*b.member means f.*(b.member). The hidden id box and the
    // memo are filled by the same loop.
    for (const Box& b : boxesOf(*this)) setBoxText(b.widget, f.*b.member);
    return true;
}

void TForm5::setCodeLocked(bool locked) {
    Edit1->setReadOnly(locked);
    Edit1->setToolTip(locked ? partners::kCodeLocked : QString());
}

// The reverse of the loop in loadCurrent, over the same pairs. The texts are taken as typed;
// checking them is left to the save.
partners::Fields TForm5::fields() const {
    partners::Fields f;
    for (const Box& b : boxesOf(*this)) f.*b.member = boxText(b.widget);
    return f;
}

void TForm5::Button2Click() {
    const partners::Fields f = fields();
    const bool newMode = handOver().DialogMode == partners::kNewMode;
    const Saved<QString> saved = partners::save(data_, messages_, f, newMode);
    // Two separate tests are made on the result: closesEditor() decides whether the dialog stays
    // open, and saved itself, below, whether there is a stored code to compare with the ranges.
    if (!saved.closesEditor()) {
        sendBackToBox(*this, saved.refusal);
        return;
    }
    // The range notice comes after the save and only informs: the partner stays stored and the
    // dialog closes. It uses the code the save reports and is given the working directory, so the
    // answer can depend on where the program runs.
    if (saved)
        if (const QString outside =
                partners::outsideRangesText(QDir::currentPath(), saved.stored, f.group);
            !outside.isEmpty())
            messages_.message(outside);
    accept();
}
