// opening, opening list, opening undo: the year opening, the list of openings and the undo of the
// last one from a script.
#pragma once

#include "cli/cli_context.h"

int runOpening(CliContext& ctx, const QStringList& args);
int runOpeningList(CliContext& ctx, const QStringList& args);
int runOpeningUndo(CliContext& ctx, const QStringList& args);
