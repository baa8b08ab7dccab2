// Partner and column-code boxes of every dialog: the pickers (the lists opened from a button or
// a double click) and the code check when the focus leaves the box.
#pragma once

#include "registers/code_lookup.h"

#include <QObject>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QWidget;
class TData;
class UserMessages;

// Opens the partner list positioned on the box's text (PartnerKey). Closed with "Kiválaszt", the
// current partner's code goes into the box and its description is returned; closed with
// "Mégsem", Escape or the close box, the box keeps its text and nothing is returned. Either way
// the focus returns to the box.
std::optional<lookup::PartnerDescription> pickPartner(QWidget* parent, TData& data,
                                                      UserMessages& messages, QLineEdit* box);
// The same with the column-code list (ColumnKey); returns the chosen code's name.
std::optional<QString> pickColumnCode(QWidget* parent, TData& data, UserMessages& messages,
                                      QLineEdit* box);

// A picker's button: the mouse opens the picker, the keyboard passes over it (it takes no focus,
// so Enter-as-Tab and Tab go from the box straight on).
void usePickerButton(QPushButton* button, std::function<void()> pick);

enum class CodeCheck {
    Silent,     // an unknown code only empties the descriptions; the save refuses it later
    Announced,  // an unknown code shows "Nincs ilyen partnerkód!" and the focus goes back
};

// Checks a partner box: the description of the found partner, or nothing (after the message in
// the announced variant, with the focus back in the box).
std::optional<lookup::PartnerDescription> checkPartnerBox(TData& data, QLineEdit* box,
                                                          CodeCheck mode, UserMessages& messages);
// Checks a column-code box: the code's name, or nothing.
std::optional<QString> checkColumnCodeBox(TData& data, QLineEdit* box, CodeCheck mode,
                                          UserMessages& messages);

// Runs a function when the focus leaves a widget for another control of the same window. A focus
// that a check is sending back to its box (SendingFocusBack) is not the user leaving.
class LeaveWatcher : public QObject {
  public:
    LeaveWatcher(QWidget* widget, std::function<void()> onLeave);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> onLeave_;
};

// Opens a picker on a double click in the box.
class DoubleClickWatcher : public QObject {
  public:
    DoubleClickWatcher(QWidget* widget, std::function<void()> onDoubleClick);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> onDoubleClick_;
};
