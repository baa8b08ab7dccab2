// Partner and column-code boxes of every dialog: the pickers (the lists opened from a button or
// a double click) and the code check when the focus leaves the box.
#pragma once

#include "code_lookup.h"

#include <QObject>
#include <functional>
#include <optional>

class QLineEdit;
class QWidget;
class TData;
class UserMessages;

// Opens the partner list positioned on the box's text (PartnerKey); afterwards, however the list
// was closed, the current partner's code goes into the box, the focus returns to it, and the
// partner's description is returned.
lookup::PartnerDescription pickPartner(QWidget* parent, TData& data, UserMessages& messages,
                                       QLineEdit* box);
// The same with the column-code list (ColumnKey); returns the code's name.
QString pickColumnCode(QWidget* parent, TData& data, UserMessages& messages, QLineEdit* box);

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

// Runs a function when the focus leaves a widget for another control of the same window.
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
