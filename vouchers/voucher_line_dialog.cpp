// The voucher line editor.
#include "vouchers/voucher_line_dialog.h"

#include "db/tdata.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "vouchers/voucher_header.h"
#include "widgets/code_boxes.h"
#include "widgets/dialog_kit.h"
#include "widgets/edit_checks.h"
#include "widgets/form_layout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

// The data, the messages and the draft are kept as references and must outlive the dialog. The
// widgets come first because the layout, the tab order and the watchers below all take their
// pointers.
TForm10::TForm10(QWidget* parent, TData& data, UserMessages& messages, vouchers::Draft& draft)
    : QDialog(parent), data_(data), messages_(messages), draft_(draft) {
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Tételsor"));

    // These boxes take the focus by mouse only, so their text can be selected and copied while Tab
    // passes them by.
    auto readOnly = [this](const char* name, int width) {
        QLineEdit* e = makeEdit(this, QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        e->setFixedWidth(width);
        return e;
    };
    Edit4 = readOnly("Edit4", 100);
    Edit5 = readOnly("Edit5", 70);

    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Oszlopkód"),
                         QStringLiteral("Oszlopkód lista ablak megnyitása akiválasztáshoz."));
    Edit1 = makeEdit(this, QStringLiteral("Edit1"), 6,
                     QStringLiteral("Dupla klikkre oszlopkód ablak nyitás"));
    installColumnCodeFilter(Edit1);
    // Holds the last confirmed column code out of sight; line() sends it along with the typed one,
    // and checkLine() refuses a line where it is empty.
    Edit6 = readOnly("Edit6", 70);
    Edit6->hide();
    Label5 = makeLabel(this, QString(), QStringLiteral("Label5"));

    Button4 = makeButton(this, QStringLiteral("Button4"), QStringLiteral("Partner"));
    Edit7 = makeEdit(this, QStringLiteral("Edit7"), 6,
                     QStringLiteral("Dupla klikkre partner ablak nyitás"));
    installDigitFilter(Edit7);
    Edit8 = readOnly("Edit8", 70);
    Edit8->hide();
    Label6 = makeLabel(this, QString(), QStringLiteral("Label6"));
    Label7 = makeLabel(this, QString(), QStringLiteral("Label7"));

    Edit2 = makeEdit(this, QStringLiteral("Edit2"), 20);
    // A starting value only: checkLine() refuses a zero amount, so a new line needs a real one.
    Edit2->setText(QStringLiteral("0"));
    Edit2->setAlignment(Qt::AlignRight);
    installAmountFilter(Edit2);

    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("OK"),
                         QStringLiteral("Adat letárolás. Ablak bezárás."));
    Button3 = makeButton(this, QStringLiteral("Button3"), QStringLiteral("Mégsem"),
                         QStringLiteral("Kilépés letárolás nélkül"));

    // The casts give the list one element type; buttons and edits mixed as they are would not
    // compile in this loop.
    for (QWidget* w : {static_cast<QWidget*>(Button1), static_cast<QWidget*>(Edit1),
                       static_cast<QWidget*>(Button4), static_cast<QWidget*>(Edit7),
                       static_cast<QWidget*>(Edit2)})
        w->setFixedWidth(110);
    for (QLabel* l : {Label5, Label6, Label7}) l->setMinimumWidth(300);

    QHBoxLayout* top = forms::fieldRow({new QLabel(QStringLiteral("Bizonylatszám:")), Edit4,
                                        forms::Gap{16}, new QLabel(QStringLiteral("ID")), Edit5});
    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(12);
    boxes->addWidget(Button1, 0, 0);
    boxes->addWidget(Edit1, 1, 0);
    boxes->addWidget(Edit6, 1, 2);
    boxes->addWidget(Label5, 1, 1);
    boxes->addWidget(Button4, 2, 0);
    boxes->addWidget(Edit7, 3, 0);
    boxes->addWidget(Edit8, 3, 2);
    boxes->addWidget(Label6, 3, 1);
    boxes->addWidget(Label7, 4, 1);
    // Created without a parent: the dialog becomes its owner once the grid joins the dialog's
    // layout below.
    boxes->addWidget(new QLabel(QStringLiteral("Összeg")), 5, 0);
    boxes->addWidget(Edit2, 6, 0);
    boxes->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(boxes);
    layout->addSpacing(8);
    layout->addLayout(forms::splitRow({}, {Button2, Button3}));
    forms::setTabOrder(this, {Button1, Edit1, Button4, Edit7, Edit2, Button2, Button3});

    usePickerButton(Button1, [this] { Button1Click(); });
    usePickerButton(Button4, [this] { Button4Click(); });
    // The watchers make themselves children of the box they watch and go with it, so no pointer to
    // them is kept.
    new DoubleClickWatcher(Edit1, [this] { Button1Click(); });
    new DoubleClickWatcher(Edit7, [this] { Button4Click(); });
    // Runs when the focus leaves the box, not at each keystroke, so the description can lag behind
    // the text while it is being typed.
    new LeaveWatcher(Edit1, [this] { checkColumnCode(); });
    new LeaveWatcher(Edit7, [this] { checkPartner(); });
    new LeaveWatcher(Edit2, [this] {
        if (!saving_) Button2->setFocus();
    });
    connect(Button2, &QPushButton::clicked, this, &TForm10::Button2Click);
    // Nothing has gone into the draft before "OK", so closing here has nothing to undo.
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    new EnterAsTab(this);
    finishFixedDialog(this);
}

// Read from the hand-over at each call, not remembered: the mode has to be set before the dialog
// is shown and stay the same until the line is saved. Any text other than kNewLine means change
// mode.
bool TForm10::newMode() const {
    return handOver().LineDialogMode == vouchers::kNewLine;
}

bool TForm10::loadCurrent() {
    setWindowTitle(QStringLiteral("Tételek módositás"));
    const auto l = vouchers::loadLine(data_);
    if (!l) {
        messages_.message(
            QStringLiteral("Hiba a tetelek módosítás Edit-ben való megjelenitésekor!"));
        return false;
    }
    Edit1->setText(l->code);
    Edit6->setText(l->confirmedCode);
    Edit2->setText(l->amount);
    Edit5->setText(l->id);
    // No box shows this key. It is kept aside so that line() can give it back and the draft can
    // tell which of its lines is changed.
    draftKey_ = l->draftKey;
    Edit7->setText(l->partner);
    Edit8->setText(l->partner);
    // Setting the boxes from code runs no leave check, so the descriptions have to be fetched
    // here.
    const vouchers::LineDescriptions d = vouchers::describeLine(data_, *l);
    Label5->setText(d.codeName);
    Label6->setText(d.partnerAddress);
    Label7->setText(d.partnerName);
    return true;
}

void TForm10::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// In change mode loadCurrent() has already filled the labels before the show; clearing them here
// would wipe the descriptions.
void TForm10::FormShow() {
    Edit4->setText(draft_.number());
    if (newMode())
        for (QLabel* l : {Label5, Label6, Label7}) l->clear();
}

void TForm10::Button1Click() {
    const auto name = pickColumnCode(this, data_, messages_, Edit1);
    // A cancelled pick changes nothing: the typed code, the confirmed one and the description
    // stay.
    if (!name) return;
    Label5->setText(*name);
    // The picker has just written the chosen code into Edit1, so copying the box confirms that
    // code.
    Edit6->setText(Edit1->text());
}

void TForm10::Button4Click() {
    const auto d = pickPartner(this, data_, messages_, Edit7);
    if (!d) return;
    Edit8->setText(d->code);
    Label6->setText(d->address);
    Label7->setText(d->name);
}

// Silent on purpose of the mode passed: an unknown code only empties the description and the user
// can move on. Edit6 then keeps the code confirmed before.
void TForm10::checkColumnCode() {
    const auto name = checkColumnCodeBox(data_, Edit1, CodeCheck::Silent, messages_);
    if (!name) {
        Label5->clear();
        return;
    }
    // Read from ZQ110's current row, which the check above has just set; another use of that query
    // in between would confirm a wrong code.
    Edit6->setText(data_.ZQ110.text(QStringLiteral("oKod")));
    Label5->setText(*name);
}

void TForm10::checkPartner() {
    const auto d = checkPartnerBox(data_, Edit7, CodeCheck::Silent, messages_);
    if (!d) {
        Label6->clear();
        Label7->clear();
        return;
    }
    Edit8->setText(d->code);
    Label6->setText(d->address);
    Label7->setText(d->name);
}

vouchers::Line TForm10::line() const {
    // The order must follow the members of Line: number, id, code, confirmed code, partner,
    // amount, draft key. All are QString, so two swapped values would still compile.
    return {Edit4->text(), Edit5->text(), Edit1->text(), Edit6->text(),
            Edit7->text(), Edit2->text(), draftKey_};
}

void TForm10::Button2Click() {
    // The focus a refusal gives is final: leaving the amount box does not move it on to "OK".
    const QScopedValueRollback<bool> saving(saving_, true);
    // Unless the result closes the editor, the dialog stays open with its boxes as typed. If the
    // save throws, the rollback above still resets saving_.
    const Saved<vouchers::Line> saved = draft_.saveLine(messages_, line(), newMode());
    if (saved.closesEditor()) {
        accept();
        return;
    }
    // The names are those checkLine() puts in its refusals; a check that names another field needs
    // its pair here.
    sendBack(this, saved.refusal, {{"code", Edit1}, {"amount", Edit2}, {"partner", Edit7}});
}
