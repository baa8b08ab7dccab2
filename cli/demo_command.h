// The demo command of the command-line tool.
#pragma once

#include "cli/cli_context.h"

// demo [--flats N] [--years Y] [--seed S] [--until D]: fills an empty database with a demo
// cooperative and writes its settings files into the working folder.
int runDemo(CliContext& ctx, const QStringList& args);
