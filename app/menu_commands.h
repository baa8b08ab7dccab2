// The dialogs behind the main menu's handlers, one line per built dialog.
#pragma once

#include "widgets/gui_messages.h"

#include <QString>
#include <functional>

class QWidget;
class TData;

using MenuCommand = std::function<void(QWidget* parent, TData& data)>;

// The command a menu handler ("Felads1Click") runs; empty while its dialog is not built, which
// leaves the menu entry disabled.
MenuCommand menuCommand(const QString& handler);

// The dialog of a class that is open now, if any: each command creates its dialog, shows it
// modally and frees it when it closes, so there is at most one per class.
template <class Dialog>
struct OpenDialog {
    static inline Dialog* current = nullptr;
};

template <class Dialog>
void showModal(QWidget* parent, TData& data) {
    Dialog dialog(parent, data);
    OpenDialog<Dialog>::current = &dialog;
    dialog.exec();
    OpenDialog<Dialog>::current = nullptr;
}

// The same for dialogs that report through the message seam: message boxes over the dialog.
template <class Dialog>
void showModalWithMessages(QWidget* parent, TData& data) {
    GuiMessages messages(parent);
    Dialog dialog(parent, data, messages);
    OpenDialog<Dialog>::current = &dialog;
    dialog.exec();
    OpenDialog<Dialog>::current = nullptr;
}
