// The key ranges of a period's headers and charges.
#include "charges/period_keys.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/tdata.h"

// Each subquery is an aggregate or a constant and gives exactly one row, so the cross join gives
// one row too. Without charges, the charge range becomes 0 to kAll and eloiras is not read.
PeriodKeys PeriodKeys::read(TData& data, const QDate& from, const QDate& to, bool charges) {
    Query q(data, QStringLiteral("periodKeys"));
    q.setSql(QStringLiteral("SELECT h.a AS fh, h.b AS lh, c.a AS fc, c.b AS lc FROM "
                            "(SELECT MIN(fID) AS a, MAX(fID) AS b FROM fej WHERE fKkelt >= :p1 "
                            "AND fKkelt <= :p2) h, ") +
             (charges ? QStringLiteral("(SELECT MIN(eID) AS a, MAX(eID) AS b FROM eloiras WHERE "
                                       "eKkelt >= :p1 AND eKkelt <= :p2) c")
                      : QStringLiteral("(SELECT 0 AS a, %1 AS b) c").arg(kAll)));
    q.bindDate(QStringLiteral("p1"), from);
    q.bindDate(QStringLiteral("p2"), to);
    q.open();
    // NULL: none in the period, an empty range.
    PeriodKeys k;
    k.firstHeader = q.integer(QStringLiteral("fh"));
    // A last key of -1 makes the range match no key from 0 up, whatever the first key was read as.
    k.lastHeader = q.isNull(QStringLiteral("lh")) ? -1 : q.integer(QStringLiteral("lh"));
    k.firstCharge = q.integer(QStringLiteral("fc"));
    k.lastCharge = q.isNull(QStringLiteral("lc")) ? -1 : q.integer(QStringLiteral("lc"));
    return k;
}

// An invalid date or a database error yields a default-constructed PeriodKeys instead of an
// exception.
PeriodKeys PeriodKeys::readOrAll(TData& data, const QDate& from, const QDate& to) {
    if (!from.isValid() || !to.isValid()) return {};
    try {
        return read(data, from, to);
    } catch (const DbError&) {
        return {};
    }
}

// The names must match the placeholders written by headerCondition() and chargeCondition().
void PeriodKeys::bind(Query& q) const {
    q.bindInt(QStringLiteral("kh1"), firstHeader);
    q.bindInt(QStringLiteral("kh2"), lastHeader);
    q.bindInt(QStringLiteral("kc1"), firstCharge);
    q.bindInt(QStringLiteral("kc2"), lastCharge);
}

// Both ends are included. Keys need not follow dates: if headers 5 and 9 lie in the period and 7
// does not, the range 5 to 9 still admits 7, so this narrows a query but does not replace its date
// condition.
QString PeriodKeys::headerCondition(const QString& column) {
    return QStringLiteral("(%1 >= :kh1 AND %1 <= :kh2)").arg(column);
}

QString PeriodKeys::chargeCondition(const QString& column) {
    return QStringLiteral("(%1 >= :kc1 AND %1 <= :kc2)").arg(column);
}
