// The database commands of the command-line tool.
#pragma once

#include "cli_context.h"

int runDbInit(CliContext& ctx, const QStringList& args);
int runDbCheck(CliContext& ctx, const QStringList& args);
