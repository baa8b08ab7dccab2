// Dates as people type or paste them into a date box, read into the short date form.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace fmt {

// Reads a date as people type or paste it: the short form (also with one-digit month and day),
// eight digits in a row (20270101), "-" or "/" instead of ".", blanks after the separators, a
// closing separator ("2027. 01. 01."), blanks around. One kind of separator only; the same
// calendar and years as the short form (fmt::parseDate).
std::optional<QDate> readTypedDate(const QString& text);

}  // namespace fmt
