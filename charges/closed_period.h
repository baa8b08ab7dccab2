// The books before the last year opening's date are closed: the opening has summed them into
// its charges, so a voucher, line or charge dated there that changed afterwards would be counted
// twice or lost. Undoing the opening opens the period again.
#pragma once

#include <QDate>
#include <QString>
#include <initializer_list>
#include <optional>

class TData;

namespace closedperiod {

// The date of the last opening: nothing dated before it may be added, changed or deleted.
// Nothing while no opening is recorded.
std::optional<QDate> closedBefore(TData& data);

// "A 2025.01.01 előtti időszak lezárva (nyitás). Előbb vonja vissza a nyitást."
QString closedText(const QDate& closedBefore);

// The refusal when one of the dates lies in the closed period; empty when all are open. Dates
// that are not valid (not given, a row without a date) take no part.
QString refusal(TData& data, std::initializer_list<QDate> dates);

}  // namespace closedperiod
