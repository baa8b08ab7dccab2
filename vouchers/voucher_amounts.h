// Voucher amounts handed over as the server's decimal text, shown in the system's forms through
// Money, never through binary floating point.
#pragma once

#include <QString>

namespace vouchers {

// A server decimal ("1000.5000", "-3.10") in the plain form: decimal comma, no grouping, no
// trailing zeros ("1000,5", "-3,1"); an empty text stays empty.
QString plainDecimal(const QString& serverDecimal);

// A server decimal with two places ("1234567.50") and grouping: "1 234 567,50"; empty reads as 0.
QString money2Decimal(const QString& serverDecimal);

}  // namespace vouchers
