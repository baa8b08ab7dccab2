// Bringing books kept by the earlier program to the schema: every obstacle is looked for first
// and nothing changes while there is one; then a backup, the renames, one ALTER per table, the
// program's own tables, and a second comparison.
#pragma once

#include "db/schema_compare.h"

#include <QString>
#include <QStringList>
#include <functional>

class TData;

namespace schema {

// Takes a backup of the books and returns its path; throws on failure (nothing is changed then).
using BackupStep = std::function<QString()>;

struct UpgradeResult {
    enum class Outcome { Current, Refused, Upgraded };
    Outcome outcome = Outcome::Current;
    // Refused: what stands in the way, one line each, with what to do.
    QStringList obstacles;
    QString backupPath;
    // Amounts whose value changed by more than 0.00005 on becoming an exact decimal.
    QStringList changedAmounts;
    // Upgraded: what still differs afterwards (empty when the books match the schema).
    QList<Difference> remaining;
};

// Everything that would stop the upgrade or lose data, each with what to do. Throws DbError.
QStringList upgradeObstacles(TData& data);

// Runs the upgrade; the books must be held by this program. Throws DbError (the backup's path
// is in the message when the tables were being changed) or what the backup step throws.
UpgradeResult upgrade(TData& data, const BackupStep& backup);

}  // namespace schema
