// The charge-row editor and its two forms.
#include "charges/charge_editor_dialog.h"

#include "db/tdata.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "widgets/code_boxes.h"
#include "widgets/date_box.h"
#include "widgets/dialog_kit.h"
#include "widgets/edit_checks.h"
#include "widgets/form_layout.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Leaving the amount forward (Tab, Enter) goes on to "OK"; a click elsewhere is left alone.
class ForwardToOk : public QObject {
  public:
    // Installed on the box and owned by it, so the filter lives exactly as long as the box it
    // watches.
    ForwardToOk(QWidget* box, QWidget* ok) : QObject(box), ok_(ok) {
        box->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only a forward Tab is redirected. Shift+Tab arrives as BacktabFocusReason and a click as
        // MouseFocusReason, so both go where the user sent them. Without this step Tab would go
        // from the amount to Button1, the next in the tab order set below.
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() == Qt::TabFocusReason)
            ok_->setFocus(Qt::TabFocusReason);
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget* ok_;
};
}  // namespace

// Builds the form both editors share; the table description supplies captions, modes and queries.
// The caller sets handOver().DialogMode before the editor is shown: FormShow() reads it to prepare
// a new row, and Button2Click() reads it again to choose insert or update. In change mode
// loadCurrent() must run first, to fill the boxes and loaded_. Edit8 and Edit9 hold the last
// confirmed column code and partner code beside the typed ones, and fields() sends both to the
// save.
ChargeEditor::ChargeEditor(QWidget* parent, TData& data, UserMessages& messages,
                           const charges::ChargeTable& table, bool captionsAboveBoxes)
    : QDialog(parent), data_(data), messages_(messages), table_(table) {
    setWindowTitle(table_.newCaption);

    Edit1 = makeDateBox(this, QStringLiteral("Edit1"));
    Edit6 = makeEdit(this, QStringLiteral("Edit6"));
    Edit7 = makeEdit(this, QStringLiteral("Edit7"), 8);
    Edit2 = makeEdit(this, QStringLiteral("Edit2"), 6);
    Edit8 = makeEdit(this, QStringLiteral("Edit8"));
    Edit3 = makeEdit(this, QStringLiteral("Edit3"), 6);
    Edit9 = makeEdit(this, QStringLiteral("Edit9"));
    Edit4 = makeEdit(this, QStringLiteral("Edit4"), 20);
    // A new row starts at zero, which check() refuses, so an amount has to be entered before the
    // row can be stored.
    Edit4->setText(QStringLiteral("0"));
    // The key and the number are shown but not typed; Edit8 and Edit9 are filled only by loading,
    // a picker or a check that succeeded.
    for (QLineEdit* e : {Edit6, Edit7, Edit8, Edit9}) e->setReadOnly(true);
    Edit8->hide();
    Edit9->hide();
    for (QLineEdit* e : {Edit6, Edit7, Edit2, Edit3, Edit4}) e->setFixedWidth(100);
    installColumnCodeFilter(Edit2);
    installDigitFilter(Edit3);
    installFreeAmountFilter(Edit4);

    Label1 = makeLabel(this, QString(), QStringLiteral("Label1"));
    Label6 = makeLabel(this, QString(), QStringLiteral("Label6"));
    Label7 = makeLabel(this, QString(), QStringLiteral("Label7"));
    for (QLabel* l : {Label1, Label6, Label7}) l->setMinimumWidth(230);

    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Oszlopkód"));
    Button4 = makeButton(this, QStringLiteral("Button4"), QStringLiteral("Partner"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("OK"),
                         QStringLiteral("Adat letárolás. Ablak bezárás."));
    Button3 = makeButton(this, QStringLiteral("Button3"), QStringLiteral("Mégsem"),
                         QStringLiteral("Kilépés letárolás nélkül"));

    using forms::Gap;
    QHBoxLayout* top = forms::fieldRow(
        {makeLabel(this, QStringLiteral("Előírás kelte"), QStringLiteral("Label2")), Edit1, Gap{16},
         makeLabel(this, QStringLiteral("ID"), QStringLiteral("Label3")), Edit6, Gap{16},
         makeLabel(this, QStringLiteral("Bizonylatszám:"), QStringLiteral("Label4")), Edit7});

    auto* codes = new QGridLayout;
    // The running row lets the optional captions push the rest down: the code boxes land in grid
    // row 2 with captions and in row 1 without.
    int row = 0;
    codes->addWidget(Button1, row, 0, Qt::AlignLeft);
    codes->addWidget(Button4, row, 1, Qt::AlignLeft);
    ++row;
    if (captionsAboveBoxes) {
        codes->addWidget(makeLabel(this, QStringLiteral("Oszlopkód"), QStringLiteral("Label8")),
                         row, 0);
        codes->addWidget(makeLabel(this, QStringLiteral("Partnerkód"), QStringLiteral("Label9")),
                         row, 1);
        ++row;
    }
    codes->addWidget(Edit2, row, 0, Qt::AlignLeft);
    codes->addWidget(Edit3, row, 1, Qt::AlignLeft);
    ++row;
    codes->addWidget(Label1, row, 0);
    codes->addWidget(Label6, row, 1);
    ++row;
    codes->addWidget(Label7, row, 1);
    codes->setColumnMinimumWidth(0, 250);

    QHBoxLayout* amount = forms::fieldRow(
        {makeLabel(this, QStringLiteral("Összeg"), QStringLiteral("Label5")), Edit4});
    QHBoxLayout* buttons = forms::splitRow({}, {Button2, Button3});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(codes);
    layout->addSpacing(8);
    layout->addLayout(amount);
    layout->addLayout(buttons);
    // Hidden widgets take no room in a layout, so these two leave no gap under the buttons.
    layout->addWidget(Edit8);
    layout->addWidget(Edit9);

    forms::setTabOrder(
        this, {Edit1, Edit2, Edit3, Edit4, Button1, Button2, Button3, Edit6, Edit7, Button4});

    usePickerButton(Button1, [this] { Button1Click(); });
    usePickerButton(Button4, [this] { Button4Click(); });
    connect(Button2, &QPushButton::clicked, this, &ChargeEditor::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    new DoubleClickWatcher(Edit2, [this] { Button1Click(); });
    new DoubleClickWatcher(Edit3, [this] { Button4Click(); });
    new LeaveWatcher(Edit2, [this] { Edit2Exit(); });
    new LeaveWatcher(Edit3, [this] { Edit3Exit(); });
    new ForwardToOk(Edit4, Button2);
    new EnterAsTab(this);
    finishFixedDialog(this);
}

void ChargeEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt can send a show event more than once, for example when a window is restored. Running
    // FormShow() again would clear the names and replace the number in the middle of an entry.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void ChargeEditor::FormShow() {
    Edit1->setFocus();
    // In change mode loadCurrent() has already filled the boxes and labels, and they must stay.
    if (handOver().DialogMode != table_.newMode) return;
    Label1->clear();
    Label6->clear();
    Label7->clear();
    // A preview, read without a lock. The insert draws its own number under the lock, so the
    // stored number can differ when another row was saved meanwhile.
    Edit7->setText(charges::nextNumber(data_, table_));
}

bool ChargeEditor::loadCurrent() {
    setWindowTitle(table_.loadCaption);
    charges::LoadedRow row;
    try {
        // load() throws when the list has no current row; that becomes the table's own message and
        // a false result.
        row = charges::load(table_, table_.listQuery(data_));
    } catch (const std::exception&) {
        messages_.message(table_.loadFailure);
        return false;
    }
    const charges::Fields& f = row.fields;
    Edit6->setText(f.id);
    Edit7->setText(f.number);
    Edit1->setText(f.date);
    Edit2->setText(f.code);
    // The stored codes count as confirmed. With Edit8 and Edit9 empty, check() would refuse an
    // otherwise untouched row as not selected.
    Edit8->setText(f.confirmedCode);
    Edit3->setText(f.partner);
    Edit9->setText(f.confirmedPartner);
    Edit4->setText(f.amount);
    // Kept as it was read, not as the boxes change: amountsFor() needs the original code and both
    // stored amounts to choose the side for the new amount.
    loaded_ = row.loaded;
    charges::describe(data_, row);
    Label1->setText(row.codeName);
    Label6->setText(row.partnerAddress);
    Label7->setText(row.partnerName);
    return true;
}

void ChargeEditor::Button1Click() {
    const auto name = pickColumnCode(this, data_, messages_, Edit2);
    // No result from the picker leaves the name and the confirmed code as they were.
    if (!name) return;
    Label1->setText(*name);
    Edit8->setText(Edit2->text());
}

void ChargeEditor::Button4Click() {
    const auto d = pickPartner(this, data_, messages_, Edit3);
    if (!d) return;
    Edit9->setText(d->code);
    Label6->setText(d->address);
    Label7->setText(d->name);
}

void ChargeEditor::Edit2Exit() {
    const auto name = checkColumnCodeBox(data_, Edit2, CodeCheck::Silent, messages_);
    // A failed check clears the name only. Edit8 keeps the last confirmed code, and the save looks
    // up the typed code itself.
    if (!name) {
        Label1->clear();
        return;
    }
    // Taken from the row on which ZQ110 stands after the check, so it must be read before anything
    // else moves that query.
    Edit8->setText(data_.ZQ110.text(QStringLiteral("oKod")));
    Label1->setText(*name);
}

void ChargeEditor::Edit3Exit() {
    const auto partner = checkPartnerBox(data_, Edit3, CodeCheck::Silent, messages_);
    if (!partner) {
        Label6->clear();
        Label7->clear();
        return;
    }
    // The confirmed code comes from the partner found, not from the typed text.
    Edit9->setText(partner->code);
    Label6->setText(partner->address);
    Label7->setText(partner->name);
}

// Collects the texts unchecked and untrimmed; givenNumber is not set, so a new row gets a drawn
// number and the one shown in Edit7 is not used for it.
charges::Fields ChargeEditor::fields() const {
    charges::Fields f;
    f.date = Edit1->text();
    f.id = Edit6->text();
    f.number = Edit7->text();
    f.code = Edit2->text();
    f.confirmedCode = Edit8->text();
    f.partner = Edit3->text();
    f.confirmedPartner = Edit9->text();
    f.amount = Edit4->text();
    return f;
}

void ChargeEditor::Button2Click() {
    const bool newMode = handOver().DialogMode == table_.newMode;
    const Saved<charges::SavedRow> saved =
        charges::save(data_, messages_, table_, fields(), newMode, loaded_);
    if (saved.closesEditor()) {
        accept();
        return;
    }
    // The names must match the field names that check() and refuseClosed() put in a refusal, since
    // they pair the refusal with its box.
    sendBack(this, saved.refusal,
             {{"date", Edit1}, {"code", Edit2}, {"partner", Edit3}, {"amount", Edit4}});
}

TForm20::TForm20(QWidget* parent, TData& data, UserMessages& messages)
    : ChargeEditor(parent, data, messages, charges::chargeTable(), false) {
    setObjectName(QStringLiteral("Form20"));
}

TForm18::TForm18(QWidget* parent, TData& data, UserMessages& messages)
    : ChargeEditor(parent, data, messages, charges::templateTable(), true) {
    setObjectName(QStringLiteral("Form18"));
}
