#include "opening_tables.h"

#include "db_error.h"
#include "query.h"

namespace charges::openingtables {

QString snapshotTable(qint64 openingId) {
    return QStringLiteral("eloiras_nyitas_%1").arg(openingId);
}

QString leftovers() {
    return QStringLiteral("eloiras_uj, nyitas_uj, eloiras_regi, nyitas_regi");
}

void run(Query& q, const QString& sql) {
    q.close();
    q.setSql(sql);
    q.exec();
}

bool tableExists(Query& q, const QString& name) {
    q.close();
    q.setSql(QStringLiteral("SELECT COUNT(*) AS found FROM information_schema.tables "
                            "WHERE table_schema = DATABASE() AND table_name = :p1"));
    q.bindText(QStringLiteral("p1"), name);
    q.open();
    const bool found = q.integer(QStringLiteral("found")) > 0;
    q.close();
    return found;
}

void dropLeftovers(Query& q) {
    try {
        run(q, QStringLiteral("DROP TABLE IF EXISTS ") + leftovers());
    } catch (const DbError&) {
        // The next start or run removes them.
    }
}

void swap(Query& q, const QString& renames, const QStringList& made, const QStringList& gone) {
    try {
        run(q, QStringLiteral("RENAME TABLE ") + renames);
        return;
    } catch (const DbError&) {
        bool done = false;
        try {
            done = true;
            for (const QString& t : made) done = done && tableExists(q, t);
            for (const QString& t : gone) done = done && !tableExists(q, t);
        } catch (const DbError&) {
            done = false;  // no answer either: the swap cannot be taken as done
        }
        if (done) return;
        dropLeftovers(q);
        throw;
    }
}

}  // namespace charges::openingtables
