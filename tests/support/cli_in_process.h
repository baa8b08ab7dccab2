// A command of the command-line tool run in the test's own process, on the test database: its
// exit status, its messages into the given recorder and its stdout appended to out.
#pragma once

#include "cli_context.h"

#include <QTextStream>

using CliRun = int (*)(CliContext&, const QStringList&);

inline int runInProcess(TData& data, UserMessages& messages, QString& out, CliRun run,
                        const QStringList& args) {
    QTextStream stream(&out);
    CliContext ctx{data, messages, false, QString(), stream, {}};
    const int status = run(ctx, args);
    stream.flush();
    return status;
}
