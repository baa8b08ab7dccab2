// Message and confirmation boxes.
#include "gui_messages.h"

#include <QApplication>
#include <QMessageBox>

// Modal message boxes sharing one title and one parent; each call blocks in the box's own loop
// until the user closes it.
QString GuiMessages::title() { return QStringLiteral("Vaduzivevudo"); }

void GuiMessages::message(const QString& text) {
    QMessageBox box(QMessageBox::Information, title(), text, QMessageBox::Ok, parent_);
    box.exec();
}

bool GuiMessages::confirm(const QString& text) { return confirmWithDetail(text, {}); }

bool GuiMessages::confirmWithDetail(const QString& text, const QString& detail) {
    QMessageBox box(QMessageBox::Warning, title(), text, QMessageBox::Yes, parent_);
    box.setEscapeButton(QMessageBox::Yes);
    // Setting a detailed text adds the button that unfolds it, so an empty one is left unset.
    if (!detail.isEmpty()) box.setDetailedText(detail);
    return box.exec() == QMessageBox::Yes;
}
