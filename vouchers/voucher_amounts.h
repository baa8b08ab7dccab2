// Voucher amounts as exact decimal texts: what the server's DECIMAL sums read as, shown in the
// system's forms without ever passing through binary floating point.
#pragma once

#include <QString>

namespace vouchers {

// A server decimal ("1000.5000", "-3.10") in the plain form: decimal comma, no grouping, no
// trailing zeros ("1000,5", "-3,1"); an empty text stays empty.
QString plainDecimal(const QString& serverDecimal);

// A server decimal rounded to two places ("1234567.50") with grouping: "1 234 567,50".
QString money2Decimal(const QString& serverDecimal);

}  // namespace vouchers
