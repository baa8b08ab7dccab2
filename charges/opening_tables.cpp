// The table swaps shared by the year opening and its undo.
#include "charges/opening_tables.h"

#include "backup/table_swap.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/sql_run.h"

namespace charges::openingtables {

// Key 7 gives eloiras_nyitas_7. The undo finds the kept charges by this name alone, so changing
// the pattern would cut off the snapshots already stored.
QString snapshotTable(qint64 openingId) {
    return QStringLiteral("eloiras_nyitas_%1").arg(openingId);
}

// Serves both as the operand of DROP TABLE and as the list anyLeftovers() splits, so the separator
// must stay a comma and one space.
QString leftovers() {
    return QStringLiteral("eloiras_uj, nyitas_uj, eloiras_regi, nyitas_regi");
}

bool tableExists(TData& data, const QString& name) {
    return tables::exists(data, name);
}

bool recordExists(TData& data, qint64 openingId) {
    Query q(data, QStringLiteral("openingRecord"));
    q.setSql(QStringLiteral("SELECT COUNT(*) AS found FROM nyitas WHERE yID = :p1"));
    q.bindInt(QStringLiteral("p1"), openingId);
    q.open();
    return q.integer(QStringLiteral("found")) > 0;
}

bool anyLeftovers(TData& data) {
    QString names;
    // Turns the list into quoted literals, 'eloiras_uj', 'nyitas_uj' and so on, for the IN clause.
    for (const QString& t : leftovers().split(QStringLiteral(", ")))
        names +=
            (names.isEmpty() ? QStringLiteral("'") : QStringLiteral(", '")) + t + QLatin1Char('\'');
    Query q(data, QStringLiteral("anyLeftovers"));
    q.setSql(QStringLiteral("SELECT COUNT(*) AS found FROM information_schema.tables "
                            "WHERE table_schema = DATABASE() AND table_name IN (%1)")
                 .arg(names));
    q.open();
    return q.integer(QStringLiteral("found")) > 0;
}

void dropLeftovers(TData& data) {
    try {
        // IF EXISTS lets the statement pass when only some of the tables are there.
        sql::run(data, QStringLiteral("DROP TABLE IF EXISTS ") + leftovers());
    } catch (const DbError&) {
        // The next start or run removes them.
    }
}

void swap(TData& data, const QString& renames, const QStringList& made, const QStringList& gone) {
    try {
        tables::swap(data, renames, made, gone);
    } catch (const DbError&) {
        // dropLeftovers() swallows its own DbError, so the bare throw below still passes on the
        // error of the swap.
        dropLeftovers(data);
        throw;
    }
}

}  // namespace charges::openingtables
