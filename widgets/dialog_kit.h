// Small helpers every dialog is built with: the modal seam for nested dialogs, named widgets,
// and the fixed, centred dialog frame.
#pragma once

#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
struct Refusal;

// Shows a dialog modally and returns its result. Tests put a runner of their own in place to act
// on nested dialogs (pickers, editors) without blocking in exec().
int runModal(QDialog& dialog);
using ModalRunner = std::function<int(QDialog&)>;
void setModalRunner(ModalRunner runner);  // an empty runner restores exec()

// A file to save into or to open, chosen in a file dialog shown through the modal seam (tests
// answer it by its object name); empty when the user cancelled.
struct FileChoice {
    QString title;
    QString objectName;
    QString filter;      // "Mentések (*.sql);;Minden fájl (*)"
    QString suffix;      // added to a saved name typed without one
    QString folder;      // where the dialog opens
    QString offered;     // the name offered for saving
    bool saving = true;  // else an existing file is opened
};
QString chooseFile(QWidget* parent, const FileChoice& choice);

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text,
                        const QString& hint = {});
QLineEdit* makeEdit(QWidget* parent, const QString& name, int maxLength = 0,
                    const QString& hint = {});
QLabel* makeLabel(QWidget* parent, const QString& text, const QString& name = {});

// Finishes a dialog: buttons are not pressed by Enter in a box (Enter belongs to EnterAsTab or to
// nothing); its size follows its layout, except that a dialog with a data grid may be resized;
// it opens where the user left it, else centred, and always on the screen (windows::place).
void finishFixedDialog(QDialog* dialog);

// The boxes a dialog shows its inputs in, by the names the logic's refusals give the fields.
using FieldBoxes = std::initializer_list<std::pair<const char*, QWidget*>>;
// Sends the user back to the box of the field the refusal names (its message is already told; a
// field without a box, or none, leaves the focus); returns whether there was a refusal, so a
// dialog writes `if (sendBack(this, r, {{"code", Edit1}})) return;`.
bool sendBack(QWidget* dialog, const Refusal& refusal, FieldBoxes boxes);
