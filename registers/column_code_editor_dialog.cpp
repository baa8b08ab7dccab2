// The column-code editor.
#include "registers/column_code_editor_dialog.h"

#include "db/tdata.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "registers/column_code_register.h"
#include "widgets/dialog_kit.h"
#include "widgets/edit_checks.h"
#include "widgets/form_layout.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Edits one column code in five boxes and hands the texts to columncodes::save, which checks and
// stores them. The constructor reads handOver().DialogMode, so the caller sets it before building
// the dialog. For a change the caller then runs loadCurrent, which fills the boxes from the
// current row of ZQ110, and setCodeLocked, and shows the dialog only if the load succeeded. OK
// either closes the dialog or passes the refusal to sendBack together with the boxes by field
// name.
TForm7::TForm7(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(handOver().DialogMode == columncodes::kNewMode ? QStringLiteral("Oszlopkód")
                                                                  : columncodes::kChangeMode);
    Edit5 = makeEdit(this, QStringLiteral("Edit5"));
    Edit5->setReadOnly(true);
    Edit1 = makeEdit(this, QStringLiteral("Edit1"), 6);
    Edit2 = makeEdit(this, QStringLiteral("Edit2"), 45);
    Edit3 = makeEdit(this, QStringLiteral("Edit3"), 6);
    Edit4 = makeEdit(this, QStringLiteral("Edit4"), 6);
    Edit2->setMinimumWidth(300);
    for (QLineEdit* e : {Edit5, Edit1, Edit3, Edit4}) e->setFixedWidth(90);
    installColumnCodeFilter(Edit1);
    installDigitFilter(Edit3);
    installDigitFilter(Edit4);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ID"), Edit5);
    form->addRow(QStringLiteral("Kód"), Edit1);
    form->addRow(QStringLiteral("Megnevezés"), Edit2);
    form->addRow(QStringLiteral("Sor"), Edit3);
    form->addRow(QStringLiteral("Oszlop"), Edit4);
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("OK"));
    Button3 = makeButton(this, QStringLiteral("Button3"), QStringLiteral("Mégsem"),
                         QStringLiteral("Kilépés"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(forms::splitRow({}, {Button2, Button3}));
    connect(Button2, &QPushButton::clicked, this, &TForm7::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    // The read-only ID box takes no part in the tab order.
    Edit5->setFocusPolicy(Qt::NoFocus);
    new EnterAsTab(this);
    finishFixedDialog(this);
    Edit1->setFocus();
}

bool TForm7::loadCurrent() {
    setWindowTitle(columncodes::kChangeMode);
    columncodes::Fields f;
    try {
        // All five texts are read into f before a box is written, so a field that throws leaves
        // the boxes as they were.
        f = columncodes::load(data_.ZQ110);
    } catch (const std::exception&) {
        messages_.message(
            QStringLiteral("Hiba a oszlopkód módosítás Edit-ben való megjelenitésekor!"));
        return false;
    }
    Edit1->setText(f.code);
    Edit2->setText(f.name);
    Edit3->setText(f.row);
    Edit4->setText(f.column);
    // The id has to be in its box because Button2Click reads it back from there, and the UPDATE
    // finds its row by it.
    Edit5->setText(f.id);
    return true;
}

// The save tests usageCount again, so a code that comes into use while the editor is open is still
// held to its text.
void TForm7::setCodeLocked(bool locked) {
    Edit1->setReadOnly(locked);
    Edit1->setToolTip(locked ? columncodes::kCodeLocked : QString());
}

void TForm7::Button2Click() {
    const columncodes::Fields f{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(),
                                Edit5->text()};
    // The mode is read again at the click, so DialogMode must keep the caller's value while the
    // editor is open.
    const bool newMode = handOver().DialogMode == columncodes::kNewMode;
    const Saved<QString> saved = columncodes::save(data_, messages_, f, newMode);
    if (saved.closesEditor()) {
        accept();
        return;
    }
    // The names pair with the field names in kColumns; a taken or locked code is refused under
    // "code" and so belongs to Edit1.
    sendBack(this, saved.refusal,
             {{"code", Edit1}, {"name", Edit2}, {"row", Edit3}, {"column", Edit4}});
}
