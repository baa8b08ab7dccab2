// The journal-ledger command of the command-line tool.
#pragma once

#include "cli_context.h"

// ledger --from D --to D: builds the journal-ledger and prints its listing.
int runLedger(CliContext& ctx, const QStringList& args);
