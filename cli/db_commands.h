// The database commands of the command-line tool.
#pragma once

#include "cli/cli_context.h"

int runDbInit(CliContext& ctx, const QStringList& args);
// db stop: stops the private server now unless a program uses it; runs without a connection,
// so that it never starts the server it is to stop.
int runDbStop(CliContext& ctx, const QStringList& args);
