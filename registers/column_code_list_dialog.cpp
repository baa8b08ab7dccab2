// The column-code list.
#include "registers/column_code_list_dialog.h"

#include "db/tdata.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "print/register_reports.h"
#include "registers/column_code_editor_dialog.h"
#include "registers/column_code_register.h"
#include "report/report_preview_dialog.h"
#include "widgets/db_grid.h"
#include "widgets/db_navigator.h"
#include "widgets/dialog_kit.h"
#include "widgets/form_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Lists the column codes and lets the user search, sort, print, pick, add, change or delete them.
// Grid, navigator, editor and delete work on the one query ZQ110 in data_, so its current row is
// the one the buttons act on. Button1 just accepts the dialog: the pick is whatever row ZQ110 then
// stands on. A save in the editor reloads ZQ110 itself, so nothing is refreshed here after
// runModal.
TForm6::TForm6(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Oszlopkód"));
    Edit1 = makeEdit(this, QStringLiteral("Edit1"), 6, QStringLiteral("Kezdö betükre rákeres"));
    Button6 = makeButton(this, QStringLiteral("Button6"), QStringLiteral("Keres"));
    Label6 = makeLabel(this, columncodes::kOpeningCaption, QStringLiteral("Label6"));

    // The query is opened before the grid and navigator are attached to it. This stored order
    // lasts until the dialog is shown, when showEvent reopens the query by code.
    columncodes::openUnordered(data_);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setQuery(data_.ZQ110,
                      registers::gridColumns<columncodes::Fields>(columncodes::kColumns));
    DBGrid1->setMinimumSize(560, 320);
    DBNavigator1 =
        new DBNavigator(this, DBNavigator::Buttons(DBNavigator::First | DBNavigator::Prior |
                                                   DBNavigator::Next | DBNavigator::Last));
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setQuery(&data_.ZQ110);

    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Kiválaszt"),
                         QStringLiteral("Könyvelésnél van használatban."));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("Új"));
    Button3 = makeButton(this, QStringLiteral("Button3"), QStringLiteral("Módosít"));
    Button4 = makeButton(this, QStringLiteral("Button4"), QStringLiteral("Töröl"));
    Button7 = makeButton(this, QStringLiteral("Button7"), QStringLiteral("Nyomtat"),
                         QStringLiteral("Nyomtatás"));
    Button5 = makeButton(this, QStringLiteral("Button5"), QStringLiteral("Mégsem"),
                         QStringLiteral("Kilépés"));

    // The search box shares the free space with the gap after its button.
    auto* search = new QHBoxLayout;
    search->addWidget(makeLabel(this, QStringLiteral("Oszlopkód:"), QStringLiteral("Label20")));
    search->addWidget(Edit1);
    search->addWidget(Button6);
    search->addStretch();
    QVBoxLayout* buttons =
        forms::splitColumn({Button1, Button2, Button3, Button4, Button7}, {Button5});
    auto* gridColumn = new QVBoxLayout;
    gridColumn->addWidget(Label6);
    gridColumn->addWidget(DBGrid1, 1);
    gridColumn->addWidget(DBNavigator1, 0, Qt::AlignLeft);
    auto* middle = new QHBoxLayout;
    middle->addLayout(gridColumn, 1);
    middle->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addLayout(middle, 1);

    // One lambda serves both typing and the button. It takes no arguments, so Qt drops what the
    // two signals carry and the text is read from Edit1.
    auto search_ = [this] { columncodes::searchByCode(data_, Edit1->text()); };
    connect(Edit1, &QLineEdit::textChanged, this, search_);
    connect(Button6, &QPushButton::clicked, this, search_);
    connect(DBGrid1, &DBGrid::titleClicked, this, [this](int, const QString& field, bool downward) {
        const QString caption = columncodes::sortByColumn(data_, field, downward);
        // For a title that does not sort, such as oSor, the query has not been reopened, so the
        // label and the sort mark must stay as they are.
        if (caption.isEmpty()) return;
        Label6->setText(caption);
        DBGrid1->markSorted(field, downward);
    });
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button2, &QPushButton::clicked, this, &TForm6::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm6::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm6::Button4Click);
    connect(Button7, &QPushButton::clicked, this,
            [this] { showReport(this, data_, columncodes::listReport()); });
    finishFixedDialog(this);
}

// A show event reopens ZQ110 by code at ColumnKey. Saving a code writes that key, so the list
// comes up at the code last stored unless the key has been set since.
void TForm6::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    columncodes::openPositioned(data_, handOver().ColumnKey);
}

void TForm6::Button2Click() {
    // DialogMode has to be set before TForm7 is built: its constructor picks the title by it, and
    // its OK handler decides by it between INSERT and UPDATE.
    handOver().DialogMode = columncodes::kNewMode;
    TForm7 editor(this, data_, messages_);
    runModal(editor);
}

void TForm6::Button3Click() {
    // A row below 0 means there is no current code, so there is nothing to load into the editor.
    if (data_.ZQ110.row() < 0) {
        messages_.message(
            QStringLiteral("Hiba a oszlopkód módosítás Edit-ben való megjelenitésekor!"));
        return;
    }
    // The code is copied for the two counts below. They run on ZQ111, so ZQ110 keeps its current
    // row for loadCurrent.
    const QString code = data_.ZQ110.text(QStringLiteral("oKod"));
    // This notice looks at voucher lines alone and does not stop the edit, while the lock below
    // also counts charges and template rows. With 0 voucher lines and 3 charges there is no
    // notice, yet the code box is locked.
    if (columncodes::voucherLineCount(data_, code) != 0) messages_.confirm(columncodes::kInUse);
    handOver().DialogMode = columncodes::kChangeMode;
    TForm7 editor(this, data_, messages_);
    // A failed load has already shown its message, so the editor is dropped without being run.
    if (!editor.loadCurrent()) return;
    editor.setCodeLocked(columncodes::usageCount(data_, code) != 0);
    runModal(editor);
}

void TForm6::Button4Click() {
    // The delete takes the code and the name in its question from the current row, so it needs
    // one.
    if (data_.ZQ110.row() < 0) return;
    columncodes::remove(data_, messages_);
}
