// The system's text forms: the short date form yyyy.mm.dd, numbers typed with a decimal comma,
// and the display forms of amounts.
#pragma once

#include "values/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace fmt {

// The decimal comma and the "." date separator for the whole program (Hungarian conventions).
void applyFormats();

// Reads a short-form date: four-digit year, one- or two-digit month and day, "." between.
// Texts that name no calendar date (2010.02.30, 2010.13.01, 2010.1, empty) give nothing.
std::optional<QDate> parseDate(const QString& text);
bool isDate(const QString& text);
// yyyy.mm.dd with two-digit month and day.
QString formatDate(const QDate& date);
QString today();

// Compares two date texts by the dates they name when both are dates, else as texts;
// negative, zero or positive like strcmp.
int compareDateTexts(const QString& a, const QString& b);

// Whether text is a number typed with "," as the decimal separator and no grouping; an optional
// leading "-". Several commas, a "." or any other character make it no number.
bool isNumberText(const QString& text);
// Such a number read as a double (numbers that are not amounts; amounts read as Money).
std::optional<double> parseNumber(const QString& text);
// The same text as an exact decimal for binding ("12,5" -> "12.5"); empty when it does not parse.
QString numberToDecimalText(const QString& text);
// Like parseNumber but also accepts "." as the separator (command-line amounts).
std::optional<double> parseNumberLoose(const QString& text);

// The display forms, for amounts exactly and for the report engine's numbers. A double's plain
// and CSV forms hold the 15 significant digits it carries, so binary noise never reaches a page.
// Two decimals with grouping: 1234.5 -> "1 234,50".
QString money2(double value);
inline QString money2(const Money& value) {
    return value.money2Text();
}
// Whole units with grouping, half away from zero: 1234.5 -> "1 235".
QString whole(double value);
inline QString whole(const Money& value) {
    return value.wholeText();
}
// Plain: no grouping, decimal comma, no trailing zeros: 667.125 -> "667,125", 1000 -> "1000".
QString plain(double value);
inline QString plain(const Money& value) {
    return value.plainText();
}
// "." as the point, no grouping, no trailing zeros (CSV form).
QString csvNumber(double value);
inline QString csvNumber(const Money& value) {
    return value.pointText();
}

// Digits in groups of three from the right, a space between: "1234567" -> "1 234 567".
QString groupThousands(const QString& digits);

// The first items of a list of total items, comma separated, and "és további N" for the rest:
// the codes a message names when there may be thousands of them.
QString shortList(const QStringList& first, qint64 total);
inline constexpr int kShortListLength = 20;

// Rounds to whole units, half away from zero.
double roundWhole(double value);

// How a value from the database reads as text: dates in the short form, numbers plain.
QString displayText(const QVariant& value);

}  // namespace fmt
