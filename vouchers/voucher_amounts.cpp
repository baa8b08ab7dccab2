// Server decimal texts of voucher amounts in the system's forms.
#include "vouchers/voucher_amounts.h"

#include "values/money.h"

namespace vouchers {

QString plainDecimal(const QString& serverDecimal) {
    if (serverDecimal.trimmed().isEmpty()) return {};
    return Money::parseLoose(serverDecimal).value_or(Money()).plainText();
}

QString money2Decimal(const QString& serverDecimal) {
    return Money::parseLoose(serverDecimal).value_or(Money()).money2Text();
}

}  // namespace vouchers
