// vaduzivevudo-cli: every operation without a window.
#include "cli/cli_main.h"
#include "db/driver_messages.h"

#include <QDir>
#include <QGuiApplication>

#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // Answered before anything is set up: no display, no folder, no server.
    // A reader of stdout that went away is told as a failed write (EPIPE), as the database
    // client library would make it anyway once loaded, rather than killing the run in silence.
    std::signal(SIGPIPE, SIG_IGN);
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("vaduzivevudo " VZ_VERSION);
        return finishOutput(0);
    }
    // Reports are drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::tempPath() + QStringLiteral("/runtime-%1").arg(::getuid());
        QDir().mkpath(runtime);
        QFile::setPermissions(
            runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    QGuiApplication app(argc, argv);
    quietenDriverWarnings();
    return finishOutput(runCli(QGuiApplication::arguments().mid(1)));
}
