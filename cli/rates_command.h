// The rates command of the command-line tool: the per-square-metre rates of chosen stairwells.
#pragma once

#include "cli/cli_context.h"

// rates --stairwell N ... --renovation X --operating Y --reserve Z: as the dialog TForm13 sets
// them.
int runRates(CliContext& ctx, const QStringList& args);
