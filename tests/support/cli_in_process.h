// A command of the command-line tool run in the test's own process, on the test database: its
// exit status, its messages into the given recorder and its stdout appended to out.
#pragma once

#include "cli/cli_context.h"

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

#include "cli/cli_main.h"

#include <unistd.h>
#include <cstdio>

// The whole tool (runCli) in the test's own process with stdout on outFd; its stderr is returned
// (a pipe catches it: a full disk or a file-size limit leaves no file to catch it in).
inline QString runCliOnStreams(const QStringList& args, int outFd, int& status) {
    int errPipe[2];
    if (::pipe(errPipe) != 0) return QStringLiteral("no pipe");
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = ::dup(1);
    const int savedErr = ::dup(2);
    ::dup2(outFd, 1);
    ::dup2(errPipe[1], 2);
    ::close(errPipe[1]);
    status = runCli(args);
    std::fflush(stderr);
    ::dup2(savedOut, 1);
    ::dup2(savedErr, 2);
    ::close(savedOut);
    ::close(savedErr);
    QByteArray bytes;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(errPipe[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
    ::close(errPipe[0]);
    return QString::fromUtf8(bytes);
}
