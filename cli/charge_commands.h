// The charges register from the command line: charge add, change, delete and list.
#pragma once

#include "cli/cli_context.h"

// charge add [--number N] --date D --code C --amount X --partner P: prints the new row's eID.
int runChargeAdd(CliContext& ctx, const QStringList& args);
// charge change ID [--number N] [--date D] [--code C] [--amount X] [--partner P].
int runChargeChange(CliContext& ctx, const QStringList& args);
// charge delete ID.
int runChargeDelete(CliContext& ctx, const QStringList& args);
// charge list [--partner P] [--from D] [--to D]: eID,eBszam,eKkelt,eoKod,eFosszeg,eAosszeg,ePkod.
int runChargeList(CliContext& ctx, const QStringList& args);
