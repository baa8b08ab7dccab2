// The shared statement inputs.
#include "statement_inputs.h"

#include "code_boxes.h"
#include "edit_checks.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace statements {

PartnerCodeInput::PartnerCodeInput(QWidget* form, TData& data, UserMessages& messages,
                                   QPushButton* button, QLineEdit* edit, Labels labels,
                                   bool checkWhenButtonLeft, QPushButton* cancel)
    : QObject(form),
      form_(form),
      data_(data),
      messages_(messages),
      edit_(edit),
      labels_(labels),
      cancel_(cancel) {
    installDigitFilter(edit);
    QObject::connect(button, &QPushButton::clicked, this, [this] { pick(); });
    new DoubleClickWatcher(edit, [this] { pick(); });
    new LeaveWatcher(edit, [this] { leave(); });
    if (checkWhenButtonLeft) new LeaveWatcher(button, [this] { leave(); });
}

void PartnerCodeInput::leave() {
    // Closing the dialog is not refused for an unfinished code; neither is opening the picker.
    const QWidget* next = QApplication::focusWidget();
    if (next && next == cancel_) return;
    if (!form_->isVisible()) return;
    check();
}

static void describe(const PartnerCodeInput::Labels& l, const lookup::PartnerDescription& d) {
    if (l.name) l.name->setText(d.name);
    if (l.address) l.address->setText(d.address);
    if (l.area) l.area->setText(d.area);
    if (l.persons) l.persons->setText(d.residents);
}

void PartnerCodeInput::pick() {
    describe(labels_, pickPartner(form_, data_, messages_, edit_));
}

bool PartnerCodeInput::check() {
    const auto d = checkPartnerBox(data_, edit_, CodeCheck::Announced, messages_);
    if (d) describe(labels_, *d);
    return d.has_value();
}

void PartnerCodeInput::clearLabels() {
    describe(labels_, {});
}

void installDateBox(QLineEdit* edit, UserMessages& messages, QWidget* focusAfter) {
    installDateFilter(edit);
    if (focusAfter)
        DateExitCheck::install(edit, messages, [focusAfter] { focusAfter->setFocus(); });
    else
        DateExitCheck::install(edit, messages);
}

void fillCheckList(QListWidget* list, const QStringList& lines) {
    list->clear();
    for (const QString& line : lines) {
        auto* item = new QListWidgetItem(line, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

QStringList checkedLines(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) out << list->item(i)->text();
    return out;
}

void setAllChecked(QListWidget* list, bool checked) {
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace statements
