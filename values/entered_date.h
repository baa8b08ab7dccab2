// A date as the user gave it: the text of a date box or a command-line option, and the date it
// names in the short form. The runs take their dates in this form and read the text only where a
// box that names no date has always been compared or bound as the text it holds.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

class EnteredDate {
  public:
    EnteredDate() = default;  // an empty box
    // A date the program offers: its short form (yyyy.mm.dd).
    explicit EnteredDate(const QDate& date);
    // The box's text as it stands; it names a date when it reads as the short form.
    static EnteredDate fromText(const QString& text);

    const QString& text() const { return text_; }
    const std::optional<QDate>& date() const { return date_; }
    bool isDate() const { return date_.has_value(); }

  private:
    QString text_;
    std::optional<QDate> date_;
};

// False when from is later than to. Both dates compare as dates, so "2010.1.5" is earlier than
// "2010.01.31"; otherwise the texts compare.
bool inOrder(const EnteredDate& from, const EnteredDate& to);
