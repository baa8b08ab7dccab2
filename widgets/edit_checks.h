// Edit-box habits every dialog shares: key filters, the date check on leaving a box, and Enter
// used like Tab.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QKeyEvent;
class QLineEdit;
class QPoint;
class QWidget;
class UserMessages;

// Drops every typed character outside its set. Backspace always passes; Enter and every other
// control character (copy, cut, select all, undo) are dropped; keys that type nothing (arrows,
// Home, End, Delete, Tab) pass. A paste (the paste keys, the context menu's "Paste", the middle
// button) inserts what the filter would have let through of the pasted text; a drop is refused.
// An amount box reads a typed or pasted "." as the decimal comma.
class KeyFilter : public QObject {
  public:
    // allowed empty: every printable character passes.
    KeyFilter(QString allowed, bool pointAsComma, QObject* parent);
    // Filters what is typed or pasted into edit; the filter lives as long as the edit.
    static KeyFilter* install(QLineEdit* edit, const QString& allowed, bool pointAsComma = false);
    bool accepts(QChar c) const;
    // What the box takes of a text: "." as "," where it reads so, the rest outside the set dropped.
    QString filtered(const QString& text) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool keyPress(QLineEdit* edit, const QKeyEvent* key);
    void contextMenu(QLineEdit* edit, const QPoint& globalPos);
    void paste(QLineEdit* edit, bool selection) const;

    QString allowed_;
    bool pointAsComma_;
};

// The paste entry of a line edit's standard context menu.
bool isPasteAction(const QAction* action);

// The six filters of the dialogs.
KeyFilter* installDigitFilter(QLineEdit* edit);       // 0-9
KeyFilter* installAmountFilter(QLineEdit* edit);      // 0-9 and ",", "." read as ","
KeyFilter* installDateFilter(QLineEdit* edit);        // 0-9 and "."
KeyFilter* installColumnCodeFilter(QLineEdit* edit);  // 0-9, "a" and "f"
KeyFilter* installAccountFilter(QLineEdit* edit);     // 0-9 and "-"
KeyFilter* installFlagFilter(QLineEdit* edit);        // "X" and "x"
// An amount box that takes any text (a sign, a typo the save check tells), "." read as ",".
KeyFilter* installFreeAmountFilter(QLineEdit* edit);

// Held while a check tells why a box is refused and sends the focus back to it: the boxes the
// focus passes meanwhile are not left by the user, so their own checks keep quiet (two wrong
// boxes would otherwise send the focus to each other for ever).
class SendingFocusBack {
  public:
    SendingFocusBack() { ++depth_; }
    ~SendingFocusBack() { --depth_; }
    SendingFocusBack(const SendingFocusBack&) = delete;
    SendingFocusBack& operator=(const SendingFocusBack&) = delete;
    static bool active() { return depth_ > 0; }

  private:
    static inline int depth_ = 0;
};

// The date check on leaving a box: when the focus moves to another control of the same window
// and the text is not a date (fmt::isDate), "Hibás dátum!" is shown and the focus goes back to the
// box; the text is kept. A good date runs onValid (some dialogs move the focus on).
class DateExitCheck : public QObject {
  public:
    DateExitCheck(QLineEdit* edit, UserMessages& messages, std::function<void()> onValid = {});
    static DateExitCheck* install(QLineEdit* edit, UserMessages& messages,
                                  std::function<void()> onValid = {});
    // The check as leaving the box runs it; returns whether the text is a date.
    bool check();

    static QString messageText() { return QStringLiteral("Hibás dátum!"); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* edit_;
    UserMessages& messages_;
    std::function<void()> onValid_;
};

// Enter moves the focus to the next control of the form in tab order, Shift+Enter to the previous
// one. A push button that has the focus when Enter comes is pressed as well (the key reaches it
// too). Owned by the form.
class EnterAsTab : public QObject {
  public:
    explicit EnterAsTab(QWidget* form);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* form_;
};

// The control that Tab (forward) or Shift+Tab would give the focus to inside form.
QWidget* nextInTabOrder(QWidget* form, QWidget* from, bool forward);
