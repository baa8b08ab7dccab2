// The bank group collection commands of the command-line tool: collection export, read, book.
#pragma once

#include "cli/cli_context.h"

// collection export --from D --to D [--from-partner A --to-partner B] --created D --value-date D
//   [--list-name NAME]: writes the collection file into the working folder; prints its path.
int runCollectionExport(CliContext& ctx, const QStringList& args);
// collection read FILE: the items of a returned list, item,partner,amount,accepted.
int runCollectionRead(CliContext& ctx, const QStringList& args);
// collection book FILE [--untick I ...] [--tick I ...] [--voucher-no V] [--reference R] [--text T]
//   [--performed D] [--settled D] [--total-code C] [--member-code C]: books the ticked items.
int runCollectionBook(CliContext& ctx, const QStringList& args);
