// The atomic table swap and its lost-answer case.
#include "backup/table_swap.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/sql_run.h"

namespace tables {

// The count comes back as one row even when nothing matches, so a missing table reads as 0. A view
// of that name counts too.
bool exists(TData& data, const QString& name) {
    Query q(data, QStringLiteral("tableExists"));
    q.setSql(
        QStringLiteral("SELECT COUNT(*) AS found FROM information_schema.tables "
                       "WHERE table_schema = DATABASE() AND table_name = :p1"));
    q.bindText(QStringLiteral("p1"), name);
    q.open();
    return q.integer(QStringLiteral("found")) > 0;
}

void swap(TData& data, const QString& renames, const QStringList& made, const QStringList& gone) {
    try {
        sql::run(data, QStringLiteral("RENAME TABLE ") + renames);
    } catch (const DbError&) {
        bool done = false;
        try {
            // One table missing from made, or one of gone still there, settles the answer: the &&
            // then skips the remaining lookups.
            done = true;
            for (const QString& t : made) done = done && exists(data, t);
            for (const QString& t : gone) done = done && !exists(data, t);
        } catch (const DbError&) {
            done = false;  // no answer either: the swap cannot be taken as done
        }
        // The inner handler has ended by now, so this rethrows the RENAME's own error, not one
        // from the lookups.
        if (!done) throw;
    }
}

}  // namespace tables
