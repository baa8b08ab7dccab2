// Parsing the common options, opening the database and running one command.
#include "cli_main.h"

#include "atomic_file.h"
#include "cli_context.h"
#include "database_session.h"
#include "db_error.h"
#include "formats.h"
#include "paths.h"
#include "restore_tables.h"
#include "run_options.h"
#include "tdata.h"
#include "xlsx_option.h"
#include "year_opening.h"

#include <QDir>
#include <QTextStream>

namespace {

QString usageText() {
    QString u = QStringLiteral(
        "Használat: vaduzivevudo-cli [--config FÁJL] [--workdir KÖNYVTÁR] [--server-dir KÖNYVTÁR] "
        "[--csv] [--xlsx FÁJL] "
        "PARANCS [KAPCSOLÓK]\nParancsok:\n");
    for (const CliCommand& c : cliCommands())
        u += QStringLiteral("  ") + c.words.join(QLatin1Char(' ')) +
             (c.synopsis.isEmpty() ? QString() : QLatin1Char(' ') + c.synopsis) + QLatin1Char('\n');
    return u;
}

// The books could not be opened (its message is written): carried past a command's own handlers
// of database errors, so that a server that does not answer never reads as the command's refusal.
struct BooksNotOpened {
    int status;
};

const CliCommand* findCommand(const QStringList& args, int& used) {
    const CliCommand* best = nullptr;
    used = 0;
    for (const CliCommand& c : cliCommands()) {
        if (c.words.size() > args.size() || c.words.size() <= used) continue;
        if (args.mid(0, c.words.size()) == c.words) {
            best = &c;
            used = static_cast<int>(c.words.size());
        }
    }
    return best;
}

}  // namespace

int runCli(const QStringList& argsIn) {
    QTextStream err(stderr);
    QTextStream out(stdout);
    QStringList args = argsIn;
    RunOptions options;
    const QString optionError = options.take(args);
    if (!optionError.isEmpty()) {
        err << optionError << '\n' << usageText();
        return ExitUsage;
    }
    QString xlsx;
    const QString xlsxError = takeXlsxOption(args, xlsx);
    if (!xlsxError.isEmpty()) {
        err << xlsxError << '\n' << usageText();
        return ExitUsage;
    }
    bool csv = false;
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        if (args.first() == QLatin1String("--csv")) {
            csv = true;
            args.removeFirst();
        } else if (args.first() == QLatin1String("--help")) {
            out << usageText();
            return ExitDone;
        } else {
            err << QStringLiteral("Ismeretlen kapcsoló: ") << args.first() << '\n' << usageText();
            return ExitUsage;
        }
    }
    // --csv may also follow the command words.
    if (args.removeAll(QStringLiteral("--csv")) > 0) csv = true;
    int used = 0;
    const CliCommand* command = findCommand(args, used);
    if (!command) {
        err << (args.isEmpty()
                    ? QStringLiteral("Hiányzik a parancs.")
                    : QStringLiteral("Ismeretlen parancs: ") + args.join(QLatin1Char(' ')))
            << '\n'
            << usageText();
        return ExitUsage;
    }
    args = args.mid(used);
    if (!xlsx.isEmpty() && !command->printsRows) {
        err << xlsxWithoutRowsText() << '\n';
        return ExitUsage;
    }

    const QString workDir = options.effectiveWorkDir();
    const QString prepared = paths::prepareWorkDir(workDir);
    if (!prepared.isEmpty()) {
        err << prepared << '\n';
        return ExitFailure;
    }
    QDir::setCurrent(workDir);
    // Temporary files of a run that was killed while writing.
    files::removeLeftoverTemporaries(workDir);
    fmt::applyFormats();

    StderrMessages messages;
    TData data;
    std::optional<DatabaseSession> session;
    int status = ExitFailure;
    bool lossReported = false;
    try {
        const DatabaseTarget target =
            DatabaseTarget::resolve(options.effectiveConfigFile(), options.serverDir);
        CliContext ctx{data, messages, csv, workDir, out, target};
        std::optional<files::AtomicFile> workbook;
        if (!xlsx.isEmpty()) {
            workbook.emplace(xlsx);
            workbook->openForWriting();
            ctx.workbook = &*workbook;
            ctx.sheetName = command->words.join(QLatin1Char(' '));
        }
        // A command about the server itself must not start the server it is about.
        if (!command->opensBooks) return command->run(ctx, args);
        // The books open at the command's first statement, after it has read its options: a
        // usage error starts no server.
        const bool init =
            command->words == QStringList{QStringLiteral("db"), QStringLiteral("init")};
        data.setOpener([&] {
            try {
                session.emplace(target);
                // On an external server only "db init" makes what is missing.
                session->open(data, init);
                if (!command->takesLock) return;
                // Another program works on the books: refused, nothing changed.
                if (!data.takeUserLock()) {
                    messages.message(TData::lockRefusalText());
                    throw BooksNotOpened{ExitRefused};
                }
                charges::removeInterruptedOpening(data);
                backup::removeInterruptedRestore(data);
            } catch (const DbError& e) {
                messages.message(e.text());
                lossReported = e.connectionLost();
                throw BooksNotOpened{ExitFailure};
            } catch (const AppError& e) {
                messages.message(e.text());
                throw BooksNotOpened{ExitFailure};
            } catch (const std::exception& e) {
                messages.message(QString::fromLocal8Bit(e.what()));
                throw BooksNotOpened{ExitFailure};
            }
        });
        // "db init" is the opening itself.
        if (init) data.db();
        status = command->run(ctx, args);
    } catch (const BooksNotOpened& e) {
        status = e.status;
    } catch (const UsageError& e) {
        err << e.text() << '\n';
        status = ExitUsage;
    } catch (const DbError& e) {
        messages.message(e.text());
        lossReported = e.connectionLost();
        status = ExitFailure;
    } catch (const AppError& e) {
        messages.message(e.text());
        status = ExitFailure;
    } catch (const std::exception& e) {
        messages.message(QString::fromLocal8Bit(e.what()));
        status = ExitFailure;
    }
    // A command that ran no statement never opened the books; nothing opens them now.
    data.setOpener({});
    // A command that met a broken connection did not finish, whatever it made of the error.
    if (data.connectionBreaks() > 0) {
        if (!lossReported) messages.message(DbError::connectionLostText());
        status = ExitFailure;
    }
    if (session) session->close(data);
    return status;
}
