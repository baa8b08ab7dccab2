// Pickers and code checks of the code boxes.
#include "widgets/code_boxes.h"

#include "db/tdata.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "registers/column_code_list_dialog.h"
#include "registers/partner_list_dialog.h"
#include "widgets/dialog_kit.h"
#include "widgets/edit_checks.h"

#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

std::optional<lookup::PartnerDescription> pickPartner(QWidget* parent, TData& data,
                                                      UserMessages& messages, QLineEdit* box) {
    // Set before the list is built, so the typed code is there from its construction on.
    handOver().PartnerKey = box->text();
    int chosen = QDialog::Rejected;
    {
        // The inner block destroys the list before the focus returns to the box and the result is
        // read.
        TForm3 list(parent, data, messages);
        chosen = runModal(list);
    }
    box->setFocus();
    if (chosen != QDialog::Accepted) return std::nullopt;
    // The choice comes back as ZQ30's current row, so nothing may move or reopen that query
    // between the list's closing and this line.
    const auto d = lookup::describePartner(data.ZQ30);
    box->setText(d.code);
    return d;
}

std::optional<QString> pickColumnCode(QWidget* parent, TData& data, UserMessages& messages,
                                      QLineEdit* box) {
    handOver().ColumnKey = box->text();
    int chosen = QDialog::Rejected;
    {
        TForm6 list(parent, data, messages);
        chosen = runModal(list);
    }
    box->setFocus();
    if (chosen != QDialog::Accepted) return std::nullopt;
    const Query& codes = data.ZQ110;
    // An accepted list without a current row empties the box instead of reading a field from no
    // row.
    box->setText(codes.row() >= 0 ? codes.text(QStringLiteral("oKod")) : QString());
    return lookup::describeColumnCode(codes);
}

void usePickerButton(QPushButton* button, std::function<void()> pick) {
    // Pressing the button leaves the focus in the box, so the box's leave check does not run
    // before the picker opens.
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QPushButton::clicked, button, std::move(pick));
}

std::optional<lookup::PartnerDescription> checkPartnerBox(TData& data, QLineEdit* box,
                                                          CodeCheck mode, UserMessages& messages) {
    if (!lookup::checkPartner(data, box->text())) {
        if (mode == CodeCheck::Announced) {
            // The message and setFocus() both move the focus. While this object lives,
            // LeaveWatcher ignores those moves; otherwise another box's leave check could run in
            // the middle of this one.
            const SendingFocusBack sending;
            messages.message(QStringLiteral("Nincs ilyen partnerkód!"));
            box->setFocus();
        }
        return std::nullopt;
    }
    // Describes ZQ30's current row, so it relies on the check above having found the partner
    // there.
    return lookup::describePartner(data.ZQ30);
}

std::optional<QString> checkColumnCodeBox(TData& data, QLineEdit* box, CodeCheck mode,
                                          UserMessages& messages) {
    if (!lookup::checkColumnCode(data, box->text())) {
        if (mode == CodeCheck::Announced) {
            const SendingFocusBack sending;
            messages.message(QStringLiteral("Nincs ilyen oszlopkód!"));
            box->setFocus();
        }
        return std::nullopt;
    }
    return lookup::describeColumnCode(data.ZQ110);
}

LeaveWatcher::LeaveWatcher(QWidget* widget, std::function<void()> onLeave)
    : QObject(widget), onLeave_(std::move(onLeave)) {
    // The watcher is also the widget's child, so filter and callback last as long as the widget.
    widget->installEventFilter(this);
}

bool LeaveWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a menu is not leaving the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            !SendingFocusBack::active())
            onLeave_();
    }
    // The event is passed on after the callback, so the box still does its own focus-out work.
    return QObject::eventFilter(watched, event);
}

DoubleClickWatcher::DoubleClickWatcher(QWidget* widget, std::function<void()> onDoubleClick)
    : QObject(widget), onDoubleClick_(std::move(onDoubleClick)) {
    widget->installEventFilter(this);
}

bool DoubleClickWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The callback may open a modal list and return only when that is closed.
        onDoubleClick_();
        // Swallows the double click, so the edit does not select the word under the mouse as well.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
