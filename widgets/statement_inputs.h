// The inputs every statement dialog shares: a partner code box with its picker button and
// description labels, the date boxes, and the stairwell check list.
#pragma once

#include <QObject>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;
class TData;
class UserMessages;

namespace statements {

// A partner code box: digits only, the picker on its button or a double click, and the
// announced check when the focus leaves it (also its button, where the dialog says so). The
// check is not made when the focus goes to the dialog's cancel button, so the dialog can
// always be closed.
class PartnerCodeInput : public QObject {
  public:
    struct Labels {
        QLabel* name = nullptr;
        QLabel* address = nullptr;
        QLabel* area = nullptr;     // floor area and " m2"
        QLabel* persons = nullptr;  // persons and " fő"
    };
    PartnerCodeInput(QWidget* form, TData& data, UserMessages& messages, QPushButton* button,
                     QLineEdit* edit, Labels labels, bool checkWhenButtonLeft, QPushButton* cancel);
    // The picker: the box gets the chosen code and the focus, the labels its details.
    void pick();
    // The check on leaving: false (message, focus back, labels kept) for an unknown code.
    bool check();
    void clearLabels();

  private:
    void leave();
    QWidget* form_;
    TData& data_;
    UserMessages& messages_;
    QLineEdit* edit_;
    Labels labels_;
    QPushButton* cancel_;
};

// A date box: digits and "." only, "Hibás dátum!" on leaving it with a text that is no date;
// after a good date the focus moves to focusAfter where one is given (the run button).
void installDateBox(QLineEdit* edit, UserMessages& messages, QWidget* focusAfter = nullptr);

// The stairwell check list: every line one unchecked item, in the order given.
void fillCheckList(QListWidget* list, const QStringList& lines);
// The checked lines in display order.
QStringList checkedLines(const QListWidget* list);
void setAllChecked(QListWidget* list, bool checked);

}  // namespace statements
