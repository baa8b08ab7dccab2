// Exact decimal texts of voucher amounts.
#include "voucher_amounts.h"

namespace vouchers {

namespace {
struct Parts {
    bool negative = false;
    QString whole;
    QString fraction;
};

Parts split(const QString& text) {
    Parts p;
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('-'))) {
        p.negative = true;
        t.remove(0, 1);
    }
    const int dot = t.indexOf(QLatin1Char('.'));
    p.whole = dot < 0 ? t : t.left(dot);
    p.fraction = dot < 0 ? QString() : t.mid(dot + 1);
    while (p.whole.size() > 1 && p.whole.startsWith(QLatin1Char('0'))) p.whole.remove(0, 1);
    if (p.whole.isEmpty()) p.whole = QStringLiteral("0");
    return p;
}

bool isZero(const Parts& p) {
    const QString digits = p.whole + p.fraction;
    for (const QChar c : digits)
        if (c != QLatin1Char('0')) return false;
    return true;
}

QString grouped(const QString& digits) {
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(' ');
        out += digits[i];
    }
    return out;
}
}  // namespace

QString plainDecimal(const QString& serverDecimal) {
    if (serverDecimal.trimmed().isEmpty()) return {};
    Parts p = split(serverDecimal);
    while (p.fraction.endsWith(QLatin1Char('0'))) p.fraction.chop(1);
    QString out = p.whole;
    if (!p.fraction.isEmpty()) out += QLatin1Char(',') + p.fraction;
    return p.negative && !isZero(p) ? QLatin1Char('-') + out : out;
}

QString money2Decimal(const QString& serverDecimal) {
    Parts p = split(serverDecimal.trimmed().isEmpty() ? QStringLiteral("0") : serverDecimal);
    p.fraction = p.fraction.left(2).leftJustified(2, QLatin1Char('0'));
    const QString out = grouped(p.whole) + QLatin1Char(',') + p.fraction;
    return p.negative && !isZero(p) ? QLatin1Char('-') + out : out;
}

}  // namespace vouchers
