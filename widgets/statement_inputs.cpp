// The shared statement inputs.
#include "widgets/statement_inputs.h"

#include "statements/work_ledger.h"
#include "widgets/code_boxes.h"
#include "widgets/date_box.h"
#include "widgets/edit_checks.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace statements {

PartnerCodeInput::PartnerCodeInput(QWidget* form, TData& data, UserMessages& messages,
                                   QPushButton* button, QLineEdit* edit, Labels labels,
                                   QPushButton* cancel)
    : QObject(form),
      form_(form),
      data_(data),
      messages_(messages),
      edit_(edit),
      labels_(labels),
      cancel_(cancel) {
    installDigitFilter(edit);
    usePickerButton(button, [this] { pick(); });
    new DoubleClickWatcher(edit, [this] { pick(); });
    new LeaveWatcher(edit, [this] { leave(); });
}

// Until a rule is set, every leaving that gets as far as the check is announced.
void PartnerCodeInput::announceLeavingWhen(std::function<bool(const QWidget*)> rule) {
    announceWhen_ = std::move(rule);
}

void PartnerCodeInput::leave() {
    // Closing the dialog is not refused for an unfinished code.
    const QWidget* next = QApplication::focusWidget();
    // The null test matters when there is no cancel button: a null next would equal a null cancel_
    // and the check would be skipped.
    if (next && next == cancel_) return;
    // A form being hidden also takes the focus from its box; no message should come up then.
    if (!form_->isVisible()) return;
    if (!announceWhen_ || announceWhen_(next))
        check();
    else
        describe(false);
}

static void showDetails(const PartnerCodeInput::Labels& l, const lookup::PartnerDescription& d) {
    // The tooltip carries the whole text because these two labels may be eliding ones. Any label
    // may be null, as dialogs make only those they name.
    for (auto [label, text] : {std::pair{l.name, &d.name}, std::pair{l.address, &d.address}}) {
        if (!label) continue;
        label->setText(*text);
        label->setToolTip(*text);
    }
    if (l.area) l.area->setText(d.area);
    if (l.persons) l.persons->setText(d.residents);
}

void PartnerCodeInput::pick() {
    // Without a picked partner the labels keep what they show.
    if (const auto d = pickPartner(form_, data_, messages_, edit_)) showDetails(labels_, *d);
}

// Unlike describe(), a failed check leaves the old details in the labels.
bool PartnerCodeInput::check() {
    const auto d = checkPartnerBox(data_, edit_, CodeCheck::Announced, messages_);
    if (d) showDetails(labels_, *d);
    return d.has_value();
}

bool PartnerCodeInput::describe(bool tell) {
    const auto d = checkPartnerBox(data_, edit_, CodeCheck::Silent, messages_);
    // An unknown code gives an empty description, which blanks the labels, so they never show
    // another partner's details beside it.
    showDetails(labels_, d.value_or(lookup::PartnerDescription{}));
    if (!d && tell) messages_.message(unknownPartnerText());
    return d.has_value();
}

void PartnerCodeInput::clearLabels() {
    showDetails(labels_, {});
}

void installDateBox(DateBox* edit, UserMessages& messages, QWidget* focusAfter) {
    // focusAfter gets the focus only after a good date; a wrong one sends it back to the box
    // instead.
    if (focusAfter)
        DateExitCheck::install(edit, messages, [focusAfter] { focusAfter->setFocus(); });
    else
        DateExitCheck::install(edit, messages);
}

void fillCheckList(QListWidget* list, const QStringList& lines) {
    list->clear();
    for (const QString& line : lines) {
        // Passing the list to the constructor appends the item and hands it to the list, whose
        // clear() above deletes the earlier ones.
        auto* item = new QListWidgetItem(line, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Qt draws a check box only once an item has a check state; the flag alone merely allows
        // toggling.
        item->setCheckState(Qt::Unchecked);
    }
}

QStringList checkedLines(const QListWidget* list) {
    QStringList out;
    // The result follows row order, not the order of clicking; fillFromCheckedLines relies on this
    // for its "last one wins".
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) out << list->item(i)->text();
    return out;
}

void setAllChecked(QListWidget* list, bool checked) {
    // Each line whose state really changes emits the list's itemChanged, so a slot there may run
    // many times for one call.
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace statements
