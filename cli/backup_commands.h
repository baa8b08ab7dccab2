// db backup and db restore: the books into a file and back.
#pragma once

#include "cli/cli_context.h"

// db backup FILE: every table of the books as one snapshot into FILE (relative to the working
// folder); prints the file's path.
int runDbBackup(CliContext& ctx, const QStringList& args);
// db restore FILE --replace: the books replaced by the backup in FILE, after an automatic backup;
// refused for a file db backup did not write, a usage error without --replace.
int runDbRestore(CliContext& ctx, const QStringList& args);
