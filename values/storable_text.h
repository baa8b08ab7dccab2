// What the books' latin2 columns can hold: a text is refused before any statement when it is
// longer than its column or has a character latin2 has no form for (€, emoji, Cyrillic), with a
// message naming the box and the reason.
#pragma once

#include "values/money.h"

#include <QString>

namespace storable {

// The first character of text that latin2 cannot hold; empty when every one fits.
QString firstUnstorable(const QString& text);

// Why text cannot be stored in a column of maxLength characters (0: no limit); what names the
// box with its article ("A név"). Empty when it can be stored.
QString refusal(const QString& what, const QString& text, int maxLength);

// A code or number looked up by its text: one that no column can hold is stored nowhere.
bool canBeStored(const QString& text, int maxLength);

// The largest amounts the books take at entry, so that every later sum (a year's column of the
// journal-ledger, a partner's opening balance, the collection file's 14-digit fields) still fits.
inline constexpr Money kLargestAmount = Money::forints(999999999);  // a voucher line, a charge (Ft)
inline constexpr Money kLargestArea = Money::forints(100000);       // a floor area (m2)
inline constexpr Money kLargestRate = Money::forints(1000000);      // a rate (Ft/m2)
inline constexpr Money kLargestHeads = Money::forints(10000);       // residents

// Why an amount typed as text is no number ("12,34,5", "12a"): what names the box with its
// article ("Az összeg"). Empty when it is a number, and for an empty text (the caller's own check
// tells that).
QString numberRefusal(const QString& what, const QString& typed);

// Why an amount typed as text (decimal comma) is beyond what the books carry: its size above
// largest ("Az összeg legfeljebb 999 999 999 lehet."). Empty when it fits or is no number at all
// (the caller's own check tells that).
QString amountRefusal(const QString& what, const QString& typed, const Money& largest);

}  // namespace storable
