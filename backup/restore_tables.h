// A restore's tables: the backup loaded into side tables beside the books, then put in their
// place by one RENAME of every table. Until that RENAME the books are untouched, so a kill, a
// full disk or a refused file leaves them as they were; the side tables left by a killed restore
// (loaded ones before the swap, replaced ones after it) are removed at the next start.
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

class TData;

namespace backup {

// The side names: a backup's table "fej" is loaded as loadedPrefix() + "fej", the books' "fej"
// is renamed to replacedPrefix() + "fej" by the swap. No table of the books begins so.
QString loadedPrefix();
QString replacedPrefix();

struct DumpLoad {
    qint64 refusedLine = 0;  // the line of a statement that is not part of a backup; 0 for none
    bool readFailed = false;
    QStringList tables;  // the backup's tables, loaded beside the books
};

// Reads the dump from source and, with a loader (a connection of its own, whose session the
// dump's SET lines change), runs each statement on its side table; without one only checks
// them. Stops at the first refused statement or failed read. Throws DbError when the server
// refuses a statement; the side tables loaded so far are left to dropSideTables().
DumpLoad loadBeside(QIODevice& source, TData* loader);

// Puts the loaded tables in place of every table of the books (also the ones the backup does not
// hold), in one RENAME; then the replaced ones are dropped. Throws DbError when the swap did not
// happen (the books are unchanged then).
void swapIn(TData& data, const QStringList& loaded);

// The lock a restore's loading connection holds while it loads.
QString loaderLockName(TData& loader);

// Drops every side table, of both kinds; a failure is left to the next start.
void dropSideTables(TData& data);

// The same at the start of a program or a command that holds the books: the leftovers of a
// restore that was killed, once the statement it was killed in has ended on the server. Costs
// one look when there are none.
void removeInterruptedRestore(TData& data);

}  // namespace backup
