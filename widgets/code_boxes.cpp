// Pickers and code checks of the code boxes.
#include "code_boxes.h"

#include "column_code_list_dialog.h"
#include "dialog_kit.h"
#include "handover.h"
#include "partner_list_dialog.h"
#include "tdata.h"
#include "user_messages.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

lookup::PartnerDescription pickPartner(QWidget* parent, TData& data, UserMessages& messages,
                                       QLineEdit* box) {
    handOver().PartnerKey = box->text();
    {
        TForm3 list(parent, data, messages);
        runModal(list);
    }
    const auto d = lookup::describePartner(data.ZQ30);
    box->setText(d.code);
    box->setFocus();
    return d;
}

QString pickColumnCode(QWidget* parent, TData& data, UserMessages& messages, QLineEdit* box) {
    handOver().ColumnKey = box->text();
    {
        TForm6 list(parent, data, messages);
        runModal(list);
    }
    const Query& codes = data.ZQ110;
    box->setText(codes.row() >= 0 ? codes.text(QStringLiteral("oKod")) : QString());
    box->setFocus();
    return lookup::describeColumnCode(codes);
}

std::optional<lookup::PartnerDescription> checkPartnerBox(TData& data, QLineEdit* box,
                                                          CodeCheck mode, UserMessages& messages) {
    if (!lookup::checkPartner(data, box->text())) {
        if (mode == CodeCheck::Announced) {
            messages.message(QStringLiteral("Nincs ilyen partnerkód!"));
            box->setFocus();
        }
        return std::nullopt;
    }
    return lookup::describePartner(data.ZQ30);
}

std::optional<QString> checkColumnCodeBox(TData& data, QLineEdit* box, CodeCheck mode,
                                          UserMessages& messages) {
    if (!lookup::checkColumnCode(data, box->text())) {
        if (mode == CodeCheck::Announced) {
            messages.message(QStringLiteral("Nincs ilyen oszlopkód!"));
            box->setFocus();
        }
        return std::nullopt;
    }
    return lookup::describeColumnCode(data.ZQ110);
}

LeaveWatcher::LeaveWatcher(QWidget* widget, std::function<void()> onLeave)
    : QObject(widget), onLeave_(std::move(onLeave)) {
    widget->installEventFilter(this);
}

bool LeaveWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a menu is not leaving the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) onLeave_();
    }
    return QObject::eventFilter(watched, event);
}

DoubleClickWatcher::DoubleClickWatcher(QWidget* widget, std::function<void()> onDoubleClick)
    : QObject(widget), onDoubleClick_(std::move(onDoubleClick)) {
    widget->installEventFilter(this);
}

bool DoubleClickWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        onDoubleClick_();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
