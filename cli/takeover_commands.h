// Taking over books kept by the earlier program: db check compares them with the schema, db
// upgrade brings them to it.
#pragma once

#include "cli/cli_context.h"
#include "db/schema_upgrade.h"

// db check: one line per difference on stdout; exit 0 when the books match the schema, 1 when not.
int runDbCheckSchema(CliContext& ctx, const QStringList& args);

// db upgrade with the given backup step; prints the backup's path.
int runDbUpgradeWith(CliContext& ctx, const QStringList& args, const schema::BackupStep& backup);
// db upgrade: an automatic backup of the books comes first.
int runDbUpgrade(CliContext& ctx, const QStringList& args);
