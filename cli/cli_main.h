// The command-line tool's run: options, database, one command, exit status.
#pragma once

#include <QStringList>

// args without the program name; returns the exit status.
int runCli(const QStringList& args);
