// db init and db stop.
#include "cli/db_commands.h"

#include "db/database_session.h"
#include "db/private_server.h"
#include "db/tdata.h"
#include "patterns/user_messages.h"

// Answers the two database commands, which take no parameters and report through the exit code.
// One checks its parameters only; the other works on the private server in the target's folder and
// tells the user why when it refuses.
int runDbInit(CliContext&, const QStringList& args) {
    if (!args.isEmpty()) throw UsageError(QStringLiteral("A db init nem vár további paramétert."));
    // The database and its schema were made where missing when the tool connected.
    return ExitDone;
}

int runDbStop(CliContext& ctx, const QStringList& args) {
    if (!args.isEmpty()) throw UsageError(QStringLiteral("A db stop nem vár további paramétert."));
    if (ctx.target.external) {
        ctx.messages.message(
            QStringLiteral("A program külső adatbázis-kiszolgálót használ; azt nem "
                           "ez a program indítja és állítja le."));
        return ExitRefused;
    }
    PrivateServer server(ctx.target.serverDir);
    // A mistyped folder must not read as a stopped server while the real one runs on.
    if (!server.isServerFolder()) {
        ctx.messages.message(
            QStringLiteral("Ebben a könyvtárban nincs adatbázis-kiszolgáló: %1\nEllenőrizze a "
                           "könyvtár nevét (--server-dir)!")
                .arg(server.dir()));
        return ExitRefused;
    }
    if (!server.stopUnused()) {
        ctx.messages.message(
            QStringLiteral("Az adatbázis-kiszolgálót egy program most is használja. "
                           "Akkor áll le, amikor az utolsó program is kilépett."));
        return ExitRefused;
    }
    return ExitDone;
}
