// db check and db upgrade.
#include "takeover_commands.h"

#include "db_error.h"
#include "private_server.h"
#include "tdata.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextStream>

int runDbCheckSchema(CliContext& ctx, const QStringList& args) {
    if (!args.isEmpty()) throw UsageError(QStringLiteral("A db check nem vár további paramétert."));
    const QList<schema::Difference> differences = schema::compare(ctx.data);
    for (const schema::Difference& d : differences) ctx.writeLine(d.text);
    if (differences.isEmpty()) return ExitDone;
    ctx.messages.message(
        QStringLiteral("A könyvek szerkezete eltér a programétól (%1 eltérés). A db upgrade "
                       "parancs mentés után a program szerkezetére hozza őket.")
            .arg(differences.size()));
    return ExitRefused;
}

int runDbUpgradeWith(CliContext& ctx, const QStringList& args, const schema::BackupStep& backup) {
    if (!args.isEmpty())
        throw UsageError(QStringLiteral("A db upgrade nem vár további paramétert."));
    const schema::UpgradeResult r = schema::upgrade(ctx.data, backup);
    using Outcome = schema::UpgradeResult::Outcome;
    if (r.outcome == Outcome::Current) {
        ctx.messages.message(QStringLiteral(
            "A könyvek szerkezete már megfelel a programnak; nincs mit frissíteni."));
        return ExitDone;
    }
    if (r.outcome == Outcome::Refused) {
        ctx.messages.message(
            QStringLiteral("A frissítés nem indult el, a könyvek nem változtak. Előbb ezeket kell "
                           "rendbe tenni:"));
        for (const QString& o : r.obstacles) ctx.messages.message(o);
        return ExitRefused;
    }
    ctx.writeLine(r.backupPath);
    for (const QString& c : r.changedAmounts)
        ctx.messages.message(QStringLiteral("Kerekített összeg: ") + c);
    if (!r.remaining.isEmpty()) {
        ctx.messages.message(QStringLiteral("A frissítés után is maradt eltérés:"));
        for (const schema::Difference& d : r.remaining) ctx.messages.message(d.text);
        ctx.messages.message(QStringLiteral("A frissítés előtti állapot mentése: ") + r.backupPath);
        return ExitFailure;
    }
    ctx.messages.message(QStringLiteral("A könyvek szerkezete frissült; a frissítés előtti "
                                        "állapot mentése: ") +
                         r.backupPath);
    return ExitDone;
}

namespace {

QString backupsDir(const CliContext& ctx) {
    return QDir(ctx.target.serverDir).filePath(QStringLiteral("mentes"));
}

}  // namespace

int runDbUpgrade(CliContext& ctx, const QStringList& args) {
    const QString database = ctx.data.databaseName();
    return runDbUpgradeWith(ctx, args,
                            [&] { return dumpBooks(ctx.target, database, backupsDir(ctx)); });
}

QString dumpBooks(const DatabaseTarget& target, const QString& database, const QString& dir) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("mariadb-dump"));
    if (program.isEmpty())
        throw AppError(
            QStringLiteral("A mariadb-dump program nem található (mariadb-client csomag)."));
    if (!QDir().mkpath(dir))
        throw AppError(QStringLiteral("A mentések mappája nem hozható létre: ") + dir);
    QFile::setPermissions(dir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The connection, and the password above all, reach the dump in a file only this user reads,
    // never on its command line.
    QTemporaryFile options(QDir(dir).filePath(QStringLiteral(".dump-XXXXXX.cnf")));
    if (!options.open())
        throw AppError(QStringLiteral("A mentés beállítófájlja nem írható: ") +
                       options.errorString());
    {
        QTextStream o(&options);
        o << "[client]\n";
        if (target.external) {
            const ConnectionSettings& s = *target.external;
            o << "user=" << s.user << "\npassword=\""
              << QString(s.password).replace(QLatin1Char('"'), QLatin1String("\\\"")) << "\"\n";
            if (!s.socket.isEmpty())
                o << "socket=" << s.socket << "\n";
            else
                o << "host=" << s.host << "\nport=" << s.port << "\n";
        } else {
            o << "user=lirabo\nsocket=" << PrivateServer(target.serverDir).socketPath() << "\n";
        }
    }
    options.close();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString path = QDir(dir).filePath(QStringLiteral("frissites-elott-%1.sql").arg(stamp));
    const QString partial = path + QStringLiteral(".part");
    QProcess dump;
    dump.setStandardOutputFile(partial);
    dump.start(program, {QStringLiteral("--defaults-extra-file=") + options.fileName(),
                         QStringLiteral("--single-transaction"), database});
    const bool ran = dump.waitForFinished(-1) && dump.exitStatus() == QProcess::NormalExit &&
                     dump.exitCode() == 0;
    // The books hold the owners' names and accounts: for this user only.
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!ran || !QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw AppError(QStringLiteral("A könyvek mentése nem sikerült, a könyvek nem változtak: ") +
                       QString::fromLocal8Bit(dump.readAllStandardError()).trimmed());
    }
    return path;
}
