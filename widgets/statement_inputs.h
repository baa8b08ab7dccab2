// The inputs every statement dialog shares: a partner code box with its picker button and
// description labels, the date boxes, and the stairwell check list.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class DateBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;
class TData;
class UserMessages;

namespace statements {

// A partner code box: digits only, the picker on its button (which takes no keyboard focus) or a
// double click, and the announced check when the focus leaves it. The check is not made when
// the focus goes to the dialog's cancel button, so the dialog can always be closed.
class PartnerCodeInput : public QObject {
  public:
    struct Labels {
        QLabel* name = nullptr;
        QLabel* address = nullptr;
        QLabel* area = nullptr;     // floor area and " m2"
        QLabel* persons = nullptr;  // persons and " fő"
    };
    PartnerCodeInput(QWidget* form, TData& data, UserMessages& messages, QPushButton* button,
                     QLineEdit* edit, Labels labels, QPushButton* cancel);
    // Limits the announced check on leaving to the moves the rule accepts (given the control
    // the focus goes to); other moves only fill or empty the labels.
    void announceLeavingWhen(std::function<bool(const QWidget* next)> rule);
    // The picker: the box gets the chosen code and the focus, the labels its details; a picker
    // closed without a choice changes nothing.
    void pick();
    // The announced check: false (message, focus back, labels kept) for an unknown code.
    bool check();
    // The labels get the details of the box's partner, or are emptied when there is none; tell
    // says "Nincs ilyen partnerkód!" then, without moving the focus. Returns whether it is known.
    bool describe(bool tell);
    void clearLabels();

  private:
    void leave();
    QWidget* form_;
    TData& data_;
    UserMessages& messages_;
    QLineEdit* edit_;
    Labels labels_;
    QPushButton* cancel_;
    std::function<bool(const QWidget*)> announceWhen_;
};

// The date check of a date box: "Hibás dátum!" on leaving it with a text that is no date; after
// a good date the focus moves to focusAfter where one is given (the run button).
void installDateBox(DateBox* edit, UserMessages& messages, QWidget* focusAfter = nullptr);

// The stairwell check list: every line one unchecked item, in the order given.
void fillCheckList(QListWidget* list, const QStringList& lines);
// The checked lines in display order.
QStringList checkedLines(const QListWidget* list);
void setAllChecked(QListWidget* list, bool checked);

}  // namespace statements
