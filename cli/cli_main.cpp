// Parsing the common options, opening the database and running one command.
#include "cli/cli_main.h"

#include "backup/restore_tables.h"
#include "charges/year_opening.h"
#include "cli/cli_context.h"
#include "cli/xlsx_option.h"
#include "db/books_state.h"
#include "db/database_session.h"
#include "db/db_error.h"
#include "db/tdata.h"
#include "files/atomic_file.h"
#include "files/paths.h"
#include "files/run_options.h"
#include "values/formats.h"

#include <QDir>
#include <QTextStream>

#include <unistd.h>
#include <cerrno>
#include <cstdio>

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

// The commands that repair, compare or save books that are not whole open them as they are;
// "db init" sets up empty books; every other command needs whole books.
BooksUse booksUse(const CliCommand& command) {
    static const QStringList repairs{QStringLiteral("db check"), QStringLiteral("db upgrade"),
                                     QStringLiteral("db restore"), QStringLiteral("db backup")};
    const QString words = command.words.join(QLatin1Char(' '));
    if (words == QLatin1String("db init")) return BooksUse::Setup;
    return repairs.contains(words) ? BooksUse::Repair : BooksUse::Work;
}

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
    OutputDevice stdoutDevice(STDOUT_FILENO);
    QTextStream out(&stdoutDevice);
    // What the command printed is checked to its last byte: output cut short is no success.
    auto finished = [&](int status) {
        out.flush();
        if (stdoutDevice.error() == 0) return status;
        if (!stdoutDevice.told()) StderrMessages().message(outputFailureText(stdoutDevice.error()));
        return int(ExitFailure);
    };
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
            return finished(ExitDone);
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
        if (!command->opensBooks) return finished(command->run(ctx, args));
        // The books open at the command's first statement, after it has read its options: a
        // usage error starts no server.
        const bool init =
            command->words == QStringList{QStringLiteral("db"), QStringLiteral("init")};
        data.setOpener([&] {
            try {
                session.emplace(target);
                // The hold comes first: "db init" behind a running program is refused at once.
                session->open(data, booksUse(*command), command->takesLock);
                if (!command->takesLock) return;
                charges::removeInterruptedOpening(data);
                backup::removeInterruptedRestore(data);
            } catch (const books::BooksHeld& e) {
                // Another program works on the books: refused, nothing changed.
                messages.message(e.text());
                throw BooksNotOpened{ExitRefused};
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
    return finished(status);
}

int finishOutput(int status) {
    // Whatever went through stdio (the version line), and the close that some file systems
    // report a failed write at.
    int error = 0;
    if (std::fflush(stdout) != 0)
        error = errno;
    else if (std::ferror(stdout))
        error = EIO;
    if (::close(STDOUT_FILENO) != 0 && errno != EINTR && error == 0) error = errno;
    if (error == 0) return status;
    StderrMessages().message(outputFailureText(error));
    return ExitFailure;
}
