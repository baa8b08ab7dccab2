// Backups through the packaged MariaDB client: mariadb-dump writes the snapshot, mariadb loads it.
#include "books_backup.h"

#include "atomic_file.h"
#include "client_tools.h"
#include "db_error.h"
#include "paths.h"
#include "query.h"
#include "tdata.h"
#include "user_messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>

#include <functional>

namespace backup {

namespace {

constexpr qint64 kChunk = 1 << 20;
// The loader is fed no further ahead than this.
constexpr qint64 kPipeAhead = 4 * kChunk;

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The server could not be reached at all, rather than failing a statement.
bool unreachable(const QByteArray& errors) {
    return errors.contains("Can't connect") || errors.contains("2002") || errors.contains("2003") ||
           errors.contains("2013");
}

// Runs mariadb-dump of the whole database into out, hashing every byte written. The target is
// open before the dump starts, and a failed write ends the dump.
void dumpInto(const ConnectionSettings& s, files::AtomicFile& out, QCryptographicHash& hash,
              bool earlierKept) {
    const QString program = clientProgram(QStringLiteral("mariadb-dump"));
    const ClientOptions options(s);
    QProcess p;
    p.setProgram(program);
    // One snapshot of every table without locking them; no LOCK TABLES in the file either, as
    // the books' user of an external server need not be allowed them.
    p.setArguments({options.argument(), QStringLiteral("--single-transaction"),
                    QStringLiteral("--skip-add-locks"), QStringLiteral("--no-tablespaces"),
                    QStringLiteral("--hex-blob"), QStringLiteral("--"), s.database});
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted(-1))
        throw AppError(QStringLiteral("A(z) %1 program nem indítható el.").arg(program));
    bool writeFailed = false;
    auto drain = [&] {
        const QByteArray chunk = p.readAllStandardOutput();
        if (chunk.isEmpty() || writeFailed) return;
        hash.addData(chunk);
        if (out.write(chunk) != chunk.size()) {
            writeFailed = true;
            p.kill();
        }
    };
    while (p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(1000);
        drain();
    }
    drain();
    if (writeFailed) out.commit();  // throws the write's own failure; the earlier file stays
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QByteArray errors = p.readAllStandardError();
        QString text =
            QStringLiteral("A mentés nem készült el: %1\r%2\r%3")
                .arg(nativePath(out.target()),
                     unreachable(errors)
                         ? QStringLiteral("Az adatbázis-kiszolgáló nem érhető el. Indítsa el, "
                                          "majd próbálja újra!")
                         : QStringLiteral("Az adatbázis-kiszolgáló hibát jelzett."),
                     clientErrorText(errors));
        if (earlierKept) text += QStringLiteral("\rA korábbi fájl változatlan maradt.");
        throw AppError(text);
    }
}

QString databaseStem(const QString& database) {
    QString stem = database;
    stem.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    return stem;
}

QRegularExpression automaticPattern(const QString& database) {
    return QRegularExpression(QStringLiteral("^%1-\\d{8}-\\d{6}-\\d{3}-[a-z]+\\.sql$")
                                  .arg(QRegularExpression::escape(databaseStem(database))));
}

// The folder belongs to the books: opened first, since the command line opens them at their
// first statement and only the opening knows where they live.
QString automaticDir(TData& data) {
    data.db();
    return paths::automaticBackupDir();
}

QStringList automaticFiles(const QString& dir, const QString& database) {
    const QRegularExpression pattern = automaticPattern(database);
    QStringList names;
    for (const QString& name : QDir(dir).entryList(QDir::Files, QDir::Name))
        if (pattern.match(name).hasMatch()) names << QDir(dir).filePath(name);
    return names;
}

// Drops every table of the books and loads the backup read from source, in one client session.
// Throws AppError with the reason.
void load(TData& data, QFile& source) {
    const ConnectionSettings s = settingsOf(data);
    // Also the tables the backup does not hold (a later opening's kept charges), so that the
    // books become exactly the backed-up ones.
    QStringList tables;
    QSqlQuery q = data.run(QStringLiteral("SHOW FULL TABLES WHERE Table_type = 'BASE TABLE'"));
    while (q.next())
        tables << QLatin1Char('`') +
                      q.value(0).toString().replace(QLatin1Char('`'), QStringLiteral("``")) +
                      QLatin1Char('`');
    QByteArray prelude = "SET FOREIGN_KEY_CHECKS=0;\n";
    if (!tables.isEmpty())
        prelude += "DROP TABLE IF EXISTS " + tables.join(QStringLiteral(", ")).toUtf8() + ";\n";

    const QString program = clientProgram(QStringLiteral("mariadb"));
    const ClientOptions options(s);
    QProcess p;
    p.setProgram(program);
    p.setArguments(
        {options.argument(), QStringLiteral("--batch"), QStringLiteral("--"), s.database});
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted(-1))
        throw AppError(QStringLiteral("A(z) %1 program nem indítható el.").arg(program));
    auto feed = [&p](const QByteArray& bytes) {
        if (p.write(bytes) != bytes.size()) return false;
        while (p.bytesToWrite() > kPipeAhead)
            if (!p.waitForBytesWritten(-1)) return false;
        return true;
    };
    bool fed = feed(prelude);
    QString readFailure;
    while (fed && !source.atEnd()) {
        const QByteArray chunk = source.read(kChunk);
        if (chunk.isEmpty()) {
            readFailure = files::readFailureReason(source.fileName());
            break;
        }
        fed = feed(chunk);
    }
    while (fed && readFailure.isEmpty() && p.bytesToWrite() > 0)
        if (!p.waitForBytesWritten(-1)) break;
    if (!readFailure.isEmpty()) p.kill();
    p.closeWriteChannel();
    p.waitForFinished(-1);
    if (!readFailure.isEmpty())
        throw AppError(QStringLiteral("A mentés olvasása megszakadt: %1").arg(readFailure));
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw AppError(QStringLiteral("Az adatbázis-kiszolgáló hibát jelzett.\r%1")
                           .arg(clientErrorText(p.readAllStandardError())));
}

// Runs a step; the text of its failure, empty when it succeeded.
QString attempt(const std::function<void()>& step) {
    try {
        step();
        return {};
    } catch (const AppError& e) {
        return e.text();
    } catch (const DbError& e) {
        return e.text();
    }
}

// The books opened again after their tables were replaced.
void reopen(TData& data) {
    for (const auto& q : data.queries()) q->restoreStored();
    data.openTables();
}

}  // namespace

ConnectionSettings settingsOf(const TData& data) {
    const QSqlDatabase db = data.db();
    ConnectionSettings s;
    s.host = db.hostName();
    s.port = db.port();
    s.user = db.userName();
    s.password = db.password();
    s.database = db.databaseName();
    for (const QString& option : db.connectOptions().split(QLatin1Char(';')))
        if (option.startsWith(QLatin1String("UNIX_SOCKET=")))
            s.socket = option.section(QLatin1Char('='), 1);
    return s;
}

BackupHeader writeBackup(const ConnectionSettings& settings, const QString& file) {
    const bool earlierKept = QFileInfo(file).isFile();
    files::AtomicFile out(file);
    out.openForWriting();
    // The books hold names, addresses and bank accounts.
    QFile::setPermissions(out.temporaryPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QDateTime now = QDateTime::currentDateTime();
    BackupHeader header{now.toOffsetFromUtc(now.offsetFromUtc()), QStringLiteral(VZ_VERSION),
                        settings.database};
    header.written.setTime(header.written.time().addMSecs(-header.written.time().msec()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QByteArray first = headerLine(header);
    hash.addData(first);
    out.write(first);
    dumpInto(settings, out, hash, earlierKept);
    out.write(trailerLine(hash.result()));
    out.commit();
    return header;
}

QString writeAutomaticBackup(TData& data, const QString& reason) {
    const QString dir = automaticDir(data);
    if (!QDir().mkpath(dir))
        throw AppError(
            QStringLiteral("Az automatikus mentések mappája nem hozható létre: %1").arg(dir));
    QFile::setPermissions(dir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString database = settingsOf(data).database;
    QString path;
    for (int n = 0; path.isEmpty() || QFileInfo::exists(path); ++n)
        path = QDir(dir).filePath(QStringLiteral("%1-%2-%3.sql")
                                      .arg(databaseStem(database),
                                           QDateTime::currentDateTime().addMSecs(n).toString(
                                               QStringLiteral("yyyyMMdd-HHmmss-zzz")),
                                           reason));
    writeBackup(settingsOf(data), path);
    QStringList kept = automaticFiles(dir, database);
    while (kept.size() > kAutomaticBackupsKept) QFile::remove(kept.takeFirst());
    return path;
}

QStringList automaticBackups(TData& data) {
    return automaticFiles(automaticDir(data), settingsOf(data).database);
}

QString restoreQuestion(const BackupHeader& header) {
    return QStringLiteral(
               "A könyvek helyébe a %1-kor készült mentés lép; a mostani állapotukról előbb "
               "automatikus mentés készül. Folytatja?")
        .arg(shownDate(header.written));
}

Refusal restoreBackup(TData& data, UserMessages& messages, const QString& file) {
    const CheckedBackup checked = checkBackupFile(file);
    if (!checked.refusal.isEmpty())
        return checked.failed ? Refusal::toldFailure(messages, checked.refusal)
                              : Refusal::told(messages, {}, checked.refusal);
    // Held open from here: the same file is loaded even when the automatic backups' clean-up
    // removes it (one of them restored).
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return Refusal::toldFailure(messages,
                                    files::readFailureText(file, files::readFailureReason(file)));
    if (!messages.ask(restoreQuestion(checked.header))) return Refusal::at({});

    QString saved;
    try {
        saved = writeAutomaticBackup(data, QStringLiteral("visszatoltes"));
    } catch (const AppError& e) {
        return Refusal::toldFailure(
            messages,
            e.text() + QStringLiteral("\rA visszatöltés elmaradt, a könyvek változatlanok."));
    }
    const QString failure = attempt([&] { load(data, source); });
    if (!failure.isEmpty()) {
        QString text = QStringLiteral("A visszatöltés nem sikerült: %1").arg(failure);
        const QString again = attempt([&] {
            QFile earlier(saved);
            if (!earlier.open(QIODevice::ReadOnly))
                throw AppError(files::readFailureText(saved, files::readFailureReason(saved)));
            load(data, earlier);
        });
        text += again.isEmpty()
                    ? QStringLiteral("\rA könyvek a visszatöltés előtti állapotukban maradtak.")
                    : QStringLiteral(
                          "\rA visszatöltés előtti állapot sem tölthető vissza: "
                          "%1\rA mentése: %2; töltse vissza a Visszatöltés "
                          "menüponttal vagy a db restore paranccsal!")
                          .arg(again, nativePath(saved));
        // The message above already tells what to do when even this fails.
        attempt([&] { reopen(data); });
        return Refusal::toldFailure(messages, text);
    }
    reopen(data);
    messages.message(QStringLiteral("A könyvek visszatöltve a %1-kor készült mentésből.\rA "
                                    "visszatöltés előtti állapotuk mentése: %2")
                         .arg(shownDate(checked.header.written), nativePath(saved)));
    return {};
}

}  // namespace backup
