/*
 * Takes the greatest yKkelt in nyitas as the closing date and turns a date before it into a
 * refusal text. The date is read afresh on each call, so a recorded or undone opening counts from
 * the next check on.
 */
#include "charges/closed_period.h"

#include "db/query.h"
#include "values/formats.h"

namespace closedperiod {

std::optional<QDate> closedBefore(TData& data) {
    Query q(data, QStringLiteral("closedPeriod"));
    q.setSql(QStringLiteral("SELECT MAX(yKkelt) AS closedBefore FROM nyitas"));
    q.open();
    // MAX over an empty table still returns one row, holding NULL, so the test is for null and not
    // for a missing row.
    if (q.isNull(QStringLiteral("closedBefore"))) return std::nullopt;
    return q.date(QStringLiteral("closedBefore"));
}

QString closedText(const QDate& closedBefore) {
    return QStringLiteral("A %1 előtti időszak lezárva (nyitás). Előbb vonja vissza a nyitást.")
        .arg(fmt::formatDate(closedBefore));
}

QString refusal(TData& data, std::initializer_list<QDate> dates) {
    const auto closed = closedBefore(data);
    if (!closed) return {};
    // The comparison is strict: with an opening on 2025.01.01, 2024.12.31 is refused and
    // 2025.01.01 passes.
    for (const QDate& d : dates)
        if (d.isValid() && d < *closed) return closedText(*closed);
    return {};
}

}  // namespace closedperiod
