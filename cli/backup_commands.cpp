// The backup commands.
#include "cli/backup_commands.h"

#include "backup/books_backup.h"
#include "cli/args.h"
#include "db/tdata.h"

#include <QDir>

namespace {

// A relative name is taken in the working folder, which is the current one by now.
QString fileArgument(const CommandArgs& a, const QString& missing) {
    // An unquoted path with a space arrives as two words and gets the same message as a missing
    // one.
    if (a.positional().size() != 1 || a.positional().first().trimmed().isEmpty())
        throw UsageError(missing);
    // An absolute path is kept as it is. In /home/books, "../a/./b" becomes /home/a/b.
    return QDir::cleanPath(QDir::current().absoluteFilePath(a.positional().first()));
}

}  // namespace

int runDbBackup(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {});
    const QString file = fileArgument(a, QStringLiteral("Adja meg a mentés fájlját!"));
    // Checked before anything is written; the refusal is a message and an exit code, not a
    // UsageError.
    if (const QString text = backup::notAFileText(file); !text.isEmpty()) {
        ctx.messages.message(text);
        return ExitRefused;
    }
    backup::writeBackup(ctx.data, file);
    // Printed only after writeBackup has returned, so a backup that throws prints no path.
    ctx.writeLine(QDir::toNativeSeparators(file));
    return ExitDone;
}

int runDbRestore(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {}, {QStringLiteral("replace")});
    const QString file =
        fileArgument(a, QStringLiteral("Adja meg a visszatöltendő mentés fájlját!"));
    // Both usage checks come before restoreBackup, so a command without the flag leaves the books
    // untouched.
    if (!a.flag(QStringLiteral("replace")))
        throw UsageError(
            QStringLiteral("A visszatöltés a könyvek mostani tartalmának helyébe lép; ehhez adja "
                           "meg a --replace kapcsolót is."));
    return exitFor(backup::restoreBackup(ctx.data, ctx.messages, file));
}
