// The command-line tool's run: options, database, one command, exit status.
#pragma once

#include <QStringList>

// args without the program name; returns the exit status.
int runCli(const QStringList& args);

// The end of the program: flushes stdio's stdout and closes it; a failure is told and turns
// status into the exit status of a failure.
int finishOutput(int status);
