// db init and db check.
#include "db_commands.h"

#include "tdata.h"

int runDbInit(CliContext&, const QStringList& args) {
    if (!args.isEmpty()) throw UsageError(QStringLiteral("A db init nem vár további paramétert."));
    // The database and its schema were made where missing when the tool connected.
    return ExitDone;
}

int runDbCheck(CliContext& ctx, const QStringList& args) {
    if (!args.isEmpty()) throw UsageError(QStringLiteral("A db check nem vár további paramétert."));
    ctx.data.openTables();
    return ExitDone;
}
