// The numbering shared by the charges, the template rows and the generation.
#include "charges/charge_numbers.h"

#include "db/query.h"

#include <QRegularExpression>
#include <algorithm>

namespace charges {

// Finds the last number in use by reading the counter row first and then comparing its value with
// the highest numbers in both tables, both on the caller's query, so the counter is copied out
// before the query is reused.
Counter readCounter(Query& q, bool lock) {
    q.close();
    q.setSql(QStringLiteral("SELECT sID, sEsorszam FROM sorszam ORDER BY sID LIMIT 1") +
             (lock ? QStringLiteral(" FOR UPDATE") : QString()));
    q.open();
    Counter c;
    if (q.isEmpty()) return c;
    c.id = q.text(QStringLiteral("sID"));
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const QString value = q.text(QStringLiteral("sEsorszam")).trimmed();
    // "007" gives 7; "12a" or ten digits leave the value empty.
    if (digits.match(value).hasMatch()) c.value = value.toLongLong();
    return c;
}

qint64 lastNumberGiven(Query& q, const Counter& counter) {
    // By value: in text order 9 would follow 10.
    q.close();
    q.setSql(QStringLiteral(
        "SELECT GREATEST("
        "COALESCE((SELECT MAX(CAST(eBszam AS UNSIGNED)) FROM eloiras WHERE eBszam REGEXP "
        "'^[0-9]+$'), 0),"
        " COALESCE((SELECT MAX(CAST(lBszam AS UNSIGNED)) FROM meloiras WHERE lBszam REGEXP "
        "'^[0-9]+$'), 0)) AS last"));
    q.open();
    // Counter 40, charges up to 57 and templates up to 12 give 57; an unreadable counter counts as
    // 0.
    return std::max(q.integer(QStringLiteral("last")), counter.value.value_or(0));
}

}  // namespace charges
