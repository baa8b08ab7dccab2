// Exact amounts: reading typed amounts, the display forms and the books' rounding.
#include "values/money.h"

#include "values/formats.h"

#include <limits>
#include <ostream>

namespace {

// The largest whole part that still fits in ten-thousandths: 922 337 203 685 477 Ft.
constexpr qint64 kLargestWhole = std::numeric_limits<qint64>::max() / Money::kUnitsPerForint - 1;

// Takes a magnitude, not a signed amount, as a negative remainder would put a minus among the
// digits. The padding keeps leading zeros: 40 units give "0040".
QString fractionDigits(qint64 units) {
    return QString::number(units % Money::kUnitsPerForint).rightJustified(4, QLatin1Char('0'));
}

}  // namespace

std::optional<Money> Money::parse(const QString& text) {
    if (!fmt::isNumberText(text)) return std::nullopt;
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString digits = negative || text.startsWith(QLatin1Char('+')) ? text.mid(1) : text;
    const int comma = digits.indexOf(QLatin1Char(','));
    const QString whole = comma < 0 ? digits : digits.left(comma);
    const QString fraction = comma < 0 ? QString() : digits.mid(comma + 1);
    qint64 units = 0;
    // The limit is tested after each digit, so units is never multiplied while above it and cannot
    // overflow. kLargestWhole also leaves room for the four places and a carry.
    for (const QChar c : whole) {
        units = units * 10 + (c.unicode() - '0');
        if (units > kLargestWhole) return std::nullopt;
    }
    units *= kUnitsPerForint;
    const QString places = fraction.left(4).leftJustified(4, QLatin1Char('0'));
    units += places.toLongLong();
    // The fifth place alone decides the rounding, and the carry may reach the whole part:
    // "12,99995" gives 129999, then 130000 units, which is 13 Ft.
    if (fraction.size() > 4 && fraction.at(4) >= QLatin1Char('5')) ++units;
    return fromUnits(negative ? -units : units);
}

std::optional<Money> Money::parseLoose(const QString& text) {
    QString t = text.trimmed();
    // A text that has a comma keeps its points, so parse refuses "1,234.5".
    if (!t.contains(QLatin1Char(','))) t.replace(QLatin1Char('.'), QLatin1Char(','));
    return parse(t);
}

// Adds half a step to the magnitude before the cutting division, so halves move away from zero on
// both sides. With two decimals step is 100, and -12350 units become -12400.
Money Money::rounded(int decimals) const {
    qint64 step = kUnitsPerForint;
    for (int i = 0; i < decimals && step > 1; ++i) step /= 10;
    const qint64 magnitude = units_ < 0 ? -units_ : units_;
    const qint64 r = (magnitude + step / 2) / step * step;
    return fromUnits(units_ < 0 ? -r : r);
}

Money Money::truncated(int decimals) const {
    qint64 step = 1;
    // At -3 decimals this runs seven times: step is 10 000 000 units, and 12 345 Ft is cut to 12
    // 000 Ft.
    for (int i = decimals; i < 4; ++i) step *= 10;
    return fromUnits(units_ / step * step);  // integer division cuts toward zero
}

// Multiplies first so that only one cut is made: 2/3 of 10001 units is 6667, while dividing first
// would give 6666. The product must fit in qint64.
Money Money::part(qint64 numerator, qint64 denominator) const {
    return fromUnits(units_ * numerator / denominator);
}

QString Money::pointText() const {
    const qint64 magnitude = units_ < 0 ? -units_ : units_;
    QString out = QString::number(magnitude / kUnitsPerForint);
    QString fraction = fractionDigits(magnitude);
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    if (!fraction.isEmpty()) out += QLatin1Char('.') + fraction;
    return units_ < 0 ? QLatin1Char('-') + out : out;
}

QString Money::plainText() const {
    return pointText().replace(QLatin1Char('.'), QLatin1Char(','));
}

QString Money::money2Text() const {
    const Money r = rounded(2);
    const qint64 magnitude = r.units_ < 0 ? -r.units_ : r.units_;
    const QString out = fmt::groupThousands(QString::number(magnitude / kUnitsPerForint)) +
                        QLatin1Char(',') + fractionDigits(magnitude).left(2);
    // The sign is that of the rounded amount, so -40 units show as "0,00" without a minus.
    return r.units_ < 0 ? QLatin1Char('-') + out : out;
}

QString Money::wholeText() const {
    const Money r = rounded(0);
    const QString out = fmt::groupThousands(QString::number(r.abs().units_ / kUnitsPerForint));
    return r.units_ < 0 ? QLatin1Char('-') + out : out;
}

std::ostream& operator<<(std::ostream& out, const Money& m) {
    return out << m.pointText().toStdString();
}
