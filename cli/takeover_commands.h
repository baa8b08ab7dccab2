// Taking over books kept by the earlier program: db check compares them with the schema, db
// upgrade brings them to it.
#pragma once

#include "cli_context.h"
#include "schema_upgrade.h"

// db check: one line per difference on stdout; exit 0 when the books match the schema, 1 when not.
int runDbCheckSchema(CliContext& ctx, const QStringList& args);

// db upgrade with the given backup step; prints the backup's path.
int runDbUpgradeWith(CliContext& ctx, const QStringList& args, const schema::BackupStep& backup);
// db upgrade: the backup is a dump of the books into the backups folder beside the server's.
int runDbUpgrade(CliContext& ctx, const QStringList& args);

// Dumps the books of the target into dir (mariadb-dump, one snapshot) and returns the file's
// path. Throws AppError.
QString dumpBooks(const DatabaseTarget& target, const QString& database, const QString& dir);
