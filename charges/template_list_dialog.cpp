// The monthly charge template list.
#include "charges/template_list_dialog.h"

#include "charges/charge_editor_dialog.h"
#include "charges/template_run_dialogs.h"
#include "widgets/dialog_kit.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {
// Sets up the shared charge list dialog for the monthly template by giving it the template table,
// its titles and its columns, and adds three buttons that open further dialogs. The buttons stand
// in working order: generation writes rows without a date, dating fills it in, and posting refuses
// a template that still has an undated row.
QVector<ColumnSpec> templateColumns() {
    // Each entry is a field name, its heading and its width. The field names must match the
    // columns of the query the list shows.
    return {{QStringLiteral("lBszam"), QStringLiteral("Előírás száma"), 85},
            {QStringLiteral("lKkelt"), QStringLiteral("Dátuma"), 80},
            {QStringLiteral("loKod"), QStringLiteral("Oszlopkód"), 70},
            {QStringLiteral("oMegn"), QStringLiteral("Megnevezés"), 150},
            {QStringLiteral("lFosszeg"), QStringLiteral("F.összeg"), 85},
            {QStringLiteral("lAosszeg"), QStringLiteral("A.összeg"), 85},
            {QStringLiteral("lPkod"), QStringLiteral("Partnerkód"), 75},
            {QStringLiteral("pCim"), QStringLiteral("Cim"), 190},
            {QStringLiteral("pTulajnev"), QStringLiteral("Tulaj.neve"), 170}};
}
}  // namespace

TForm14::TForm14(QWidget* parent, TData& data, UserMessages& messages)
    : ChargeListDialog(parent, data, messages, charges::templateTable(),
                       QStringLiteral("Sablon (egy) havi előírás tételek"),
                       QStringLiteral("Havi előírás"), templateColumns()) {
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(QStringLiteral("Havi előírás sablon"));
    Button4 = makeButton(this, QStringLiteral("Button4"), QStringLiteral("Nyitó"));
    Button6 = makeButton(this, QStringLiteral("Button6"), QStringLiteral("Dátum beírása"));
    Button7 = makeButton(this, QStringLiteral("Button7"), QStringLiteral("Feladás"));
    // Positions 0 to 2 put these ahead of the buttons already in the row, which the base class
    // must have created by now.
    buttonRow_->insertWidget(0, Button4);
    buttonRow_->insertWidget(1, Button6);
    buttonRow_->insertWidget(2, Button7);
    connect(Button4, &QPushButton::clicked, this, &TForm14::Button4Click);
    connect(Button6, &QPushButton::clicked, this, &TForm14::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TForm14::Button7Click);
    finishFixedDialog(this);
}

// The caller owns the editor through the returned pointer, and gets a new one at each call.
std::unique_ptr<ChargeEditor> TForm14::createEditor() {
    return std::make_unique<TForm18>(this, data_, messages_);
}

// The dialog lives on the stack, here and in the two handlers below, so it must be finished with
// when runModal() returns.
void TForm14::Button4Click() {
    TForm15 dialog(this, data_, messages_);
    runModal(dialog);
}

void TForm14::Button6Click() {
    TForm16 dialog(this, data_, messages_);
    runModal(dialog);
}

void TForm14::Button7Click() {
    TForm17 dialog(this, data_, messages_);
    runModal(dialog);
}
