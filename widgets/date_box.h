// The date box of every dialog: a date typed the way people type it, shown in the short form
// when the box is left, and a calendar opened from its button, Alt+Down or F4.
#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QFrame;

class DateBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit DateBox(QWidget* parent = nullptr);

    // The date the text names (fmt::readTypedDate); invalid when it names none.
    QDate date() const;
    // Shows the date in the short form; an invalid date empties the box.
    void setDate(const QDate& date);
    // Rewrites a text that names a date into the short form; returns whether it names one. A
    // text that names none is kept as typed.
    bool showDate();

    // The calendar below the box, on the box's date (today when it holds none): a click or
    // Enter takes a day, Escape closes it and changes nothing.
    void openCalendar();
    // The open calendar, or nullptr.
    QCalendarWidget* calendar() const;
    // The button inside the box that opens the calendar (it takes no keyboard focus).
    QAction* calendarAction() const { return calendarAction_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void takeDay(const QDate& day);

    QAction* calendarAction_ = nullptr;
    QFrame* popup_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
};

// A date box with its object name, wide enough for a date and the calendar button.
DateBox* makeDateBox(QWidget* parent, const QString& name);
