// The ledger commands of the command-line tool: the journal-ledger and the bank and cash balances.
#pragma once

#include "cli/cli_context.h"

// ledger --from D --to D: builds the journal-ledger and prints its listing.
int runLedger(CliContext& ctx, const QStringList& args);
// balances: the operating, renovation and cash balances from the openings of banknyito.txt and
// the voucher lines.
int runBalances(CliContext& ctx, const QStringList& args);
