// Message and confirmation boxes.
#include "widgets/gui_messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

QString GuiMessages::title() {
    return QStringLiteral("Vaduzivevudo");
}

void GuiMessages::message(const QString& text) {
    QMessageBox box(QMessageBox::Information, title(), text, QMessageBox::Ok, parent_);
    // The button texts are the system's own: Qt's Hungarian texts must not replace them.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

bool GuiMessages::confirm(const QString& text) {
    return confirmWithDetail(text, {});
}

bool GuiMessages::ask(const QString& text) {
    QMessageBox box(QMessageBox::Question, title(), text, QMessageBox::Yes | QMessageBox::No,
                    parent_);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Igen"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nem"));
    // A stray Enter or Escape must not delete anything.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool GuiMessages::confirmWithDetail(const QString& text, const QString& detail) {
    QMessageBox box(QMessageBox::Warning, title(), text, QMessageBox::Yes, parent_);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Yes"));
    box.setEscapeButton(QMessageBox::Yes);
    if (!detail.isEmpty()) box.setDetailedText(detail);
    return box.exec() == QMessageBox::Yes;
}
