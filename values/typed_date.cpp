// Typed and pasted dates.
#include "values/typed_date.h"

#include "values/formats.h"

#include <QRegularExpression>

namespace fmt {

std::optional<QDate> readTypedDate(const QString& text) {
    // The \2 makes the second and the closing separator repeat the first, so "2027.01-01" does not
    // match.
    static const QRegularExpression separated(
        QStringLiteral("^([0-9]{4})([./-]) *([0-9]{1,2})\\2 *([0-9]{1,2})\\2?$"));
    static const QRegularExpression digits(QStringLiteral("^([0-9]{4})([0-9]{2})([0-9]{2})$"));
    const QString t = text.trimmed();
    auto m = separated.match(t);
    // Index of the day's group, with the month just before it: the separator takes up group 2 in
    // the first pattern, while the second has none.
    int day = 4;
    if (!m.hasMatch()) {
        m = digits.match(t);
        if (!m.hasMatch()) return std::nullopt;
        day = 3;
    }
    return parseDate(m.captured(1) + QLatin1Char('.') + m.captured(day - 1) + QLatin1Char('.') +
                     m.captured(day));
}

}  // namespace fmt
