// The desktop program: start-up, the main window, the message loop.
#include "app/application.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "db/database_session.h"
#include "db/db_error.h"
#include "db/driver_messages.h"
#include "db/tdata.h"
#include "files/atomic_file.h"
#include "files/paths.h"
#include "files/run_options.h"
#include "widgets/gui_messages.h"

#include <QDir>
#include <QTextStream>
#include <cstdio>
#include <cstring>

// Runs the program from command line to exit code: options, working folder, database target, main
// window, message loop, then closing the session. Each step relies on the one before it, and a
// failing step returns early. Exit codes are 2 for a bad command line, 3 for an unusable folder or
// target, 1 when the window's start-up refuses, and otherwise the message loop's own result.
int main(int argc, char** argv) {
    // Answered before the application object, which needs a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("vaduzivevudo " VZ_VERSION);
        return 0;
    }
    VzApplication app(argc, argv);
    quietenDriverWarnings();
    VzApplication::setApplicationName(QStringLiteral("Vaduzivevudo"));
    app.quitOnTerminationSignals();
    startup::installQtTranslations();
    GuiMessages messages;

    RunOptions options;
    QStringList args = VzApplication::arguments().mid(1);
    const QString usage = options.take(args);
    // take() removes what it recognises from args, so anything left over is an unknown switch.
    if (!usage.isEmpty() || !args.isEmpty()) {
        QTextStream(stderr) << (usage.isEmpty() ? QStringLiteral("Ismeretlen kapcsoló: ") +
                                                      args.join(QLatin1Char(' '))
                                                : usage)
                            << "\nHasználat: vaduzivevudo [--config FÁJL] [--workdir KÖNYVTÁR] "
                               "[--server-dir KÖNYVTÁR]\n";
        return 2;
    }

    // Settings files and report templates are read by bare name from the working folder.
    const QString workDir = options.effectiveWorkDir();
    const QString prepared = paths::prepareWorkDir(workDir);
    if (!prepared.isEmpty()) {
        messages.message(prepared);
        return 3;
    }
    QDir::setCurrent(workDir);
    // Temporary files of a run that was killed while writing.
    files::removeLeftoverTemporaries(workDir);

    // Optional so that it can be filled inside the try block and still live until the close at the
    // end.
    std::optional<DatabaseSession> session;
    try {
        session.emplace(DatabaseTarget::resolve(options.effectiveConfigFile(), options.serverDir));
    } catch (const AppError& e) {
        messages.message(e.text());
        return 3;
    }
    TData data;
    // Stays 1 when FormCreate() returns false, as the message loop is then never entered.
    int status = 1;
    {
        // The inner scope destroys the window, which holds references to the session and data,
        // before the session is closed.
        TForm1 window(*session, data, messages, workDir);
        if (window.FormCreate()) {
            app.setActionData(&data);
            window.show();
            status = VzApplication::exec();
            // Cleared before the window goes, so later events no longer reach the data module.
            app.setActionData(nullptr);
        }
    }
    session->close(data);
    return status;
}
