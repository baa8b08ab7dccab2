// The account statement commands of the command-line tool: statement, arrears, block.
#pragma once

#include "cli/cli_context.h"

// statement --partner P --from D --to D [--summary] [--pdf F]: the partner account statement.
int runStatement(CliContext& ctx, const QStringList& args);
// arrears (--from-partner A --to-partner B | --stairwell N ...) --from D --to D
//   --list overpayment|arrears|both [--summary] [--pdf F]: the overpayment and arrears lists.
int runArrears(CliContext& ctx, const QStringList& args);
// block (--from-partner A --to-partner B | --stairwell N ...) --from D --to D
//   [--codes FIRST,LAST,OPERATING,RENOVATION] [--pdf F]: the block figures, one row per range.
int runBlock(CliContext& ctx, const QStringList& args);
