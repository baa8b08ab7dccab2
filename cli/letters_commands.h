// The letter commands of the command-line tool: dunning, voting.
#pragma once

#include "cli/cli_context.h"

// dunning (--stairwell N ... | --from-partner A --to-partner B) --from D --to D [--place P]
//   [--letter-date D] [--file-no T] [--pdf F]: the dunning letter run; lists who gets a letter.
int runDunning(CliContext& ctx, const QStringList& args);
// voting --from-partner A --to-partner B --pdf F [--title T] [--body T]: the voting sheet.
int runVoting(CliContext& ctx, const QStringList& args);
