// Dialog helpers.
#include "widgets/dialog_kit.h"

#include "patterns/refusal.h"
#include "widgets/edit_checks.h"
#include "widgets/window_geometry.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace {
// Creates and finishes the parts of a dialog, shows dialogs through one replaceable runner, and
// returns the focus to a refused box. The runner is a single object for the whole process, made on
// first use; runModal consults it, and chooseFile goes through runModal, so a replacement set with
// setModalRunner reaches file dialogs too.
ModalRunner& runner() {
    static ModalRunner r;
    return r;
}
}  // namespace

int runModal(QDialog& dialog) {
    return runner() ? runner()(dialog) : dialog.exec();
}

void setModalRunner(ModalRunner r) {
    runner() = std::move(r);
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text,
                        const QString& hint) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Qt makes push buttons inside a dialog auto-default, which would let Enter in a box press
    // one.
    b->setAutoDefault(false);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

QLineEdit* makeEdit(QWidget* parent, const QString& name, int maxLength, const QString& hint) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // A length of 0 keeps Qt's own limit.
    if (maxLength > 0) e->setMaxLength(maxLength);
    if (!hint.isEmpty()) e->setToolTip(hint);
    return e;
}

QLabel* makeLabel(QWidget* parent, const QString& text, const QString& name) {
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

void finishFixedDialog(QDialog* dialog) {
    // Only buttons that exist by now are reached, so call this after the dialog is built; a
    // default button has to be set afterwards.
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // A grid shows more rows and wider columns in a larger window.
    windows::place(dialog, dialog->findChild<QTableView*>() ? windows::Sizing::Resizable
                                                            : windows::Sizing::Fixed);
}

static void focusBack(QWidget* dialog, QWidget* w) {
    // The boxes the focus leaves on its way are not checked again.
    const SendingFocusBack sending;
    // A box on a page behind another takes the focus only once its page is in front.
    for (QWidget* page = w; page && page != dialog; page = page->parentWidget()) {
        QWidget* stack = page->parentWidget();  // a tab widget keeps its pages in a stack
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        // The walk goes on upwards after a match, so with tabs inside tabs the outer page is
        // brought to the front as well.
        if (tabs && tabs->indexOf(page) >= 0) tabs->setCurrentWidget(page);
    }
    w->setFocus();
}

bool sendBack(QWidget* dialog, const Refusal& refusal, FieldBoxes boxes) {
    if (!refusal) return false;
    for (const auto& [field, box] : boxes)
        if (refusal.field == QLatin1String(field)) focusBack(dialog, box);
    return true;
}

QString chooseFile(QWidget* parent, const FileChoice& choice) {
    QFileDialog dialog(parent, choice.title, choice.folder, choice.filter);
    dialog.setObjectName(choice.objectName);
    dialog.setAcceptMode(choice.saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets the user type a name that does not exist yet.
    dialog.setFileMode(choice.saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!choice.suffix.isEmpty()) dialog.setDefaultSuffix(choice.suffix);
    if (choice.saving && !choice.offered.isEmpty()) dialog.selectFile(choice.offered);
    // An accepted dialog without a selected file counts as cancelled, which keeps constFirst off
    // an empty list.
    if (runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}
