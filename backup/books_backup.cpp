// Backups: mariadb-dump of the packaged MariaDB client writes the snapshot; a restore loads it
// through the program's own connection beside the books and swaps it in.
#include "backup/books_backup.h"

#include "backup/client_tools.h"
#include "backup/restore_tables.h"
#include "db/books_state.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/tdata.h"
#include "files/atomic_file.h"
#include "files/paths.h"
#include "patterns/user_messages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>

#include <functional>

#include <sys/statvfs.h>

namespace backup {

namespace {

// The free space a restore asks for, in sizes of its file.
constexpr qint64 kSpaceFactor = 3;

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
    // mariadb-dump has no read timeout of its own: a frozen server would hang it for ever. Silence
    // as long as the connection's own timeouts allow ends it.
    const qint64 silenceMs =
        1000LL * (TData::connectTimeoutSeconds() + TData::readTimeoutSeconds());
    QElapsedTimer silence;
    silence.start();
    bool frozen = false;
    auto drain = [&] {
        const QByteArray chunk = p.readAllStandardOutput();
        if (chunk.isEmpty() || writeFailed) return;
        silence.restart();
        hash.addData(chunk);
        if (out.write(chunk) != chunk.size()) {
            writeFailed = true;
            p.kill();
        }
    };
    while (p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(1000);
        drain();
        if (p.state() != QProcess::NotRunning && silence.hasExpired(silenceMs)) {
            frozen = true;
            p.kill();
            p.waitForFinished(-1);
        }
    }
    drain();
    if (writeFailed) out.commit();  // throws the write's own failure; the earlier file stays
    if (frozen) {
        QString text =
            QStringLiteral("A mentés nem készült el: %1\rAz adatbázis-kiszolgáló nem válaszol.")
                .arg(nativePath(out.target()));
        if (earlierKept) text += QStringLiteral("\rA korábbi fájl változatlan maradt.");
        throw AppError(text);
    }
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

// The folder belongs to the books: opened first, since the command line opens them at their
// first statement and only the opening knows where they live.
QString automaticDir(TData& data) {
    data.db();
    return paths::automaticBackupDir();
}

QStringList automaticFiles(const QString& dir, const QString& database) {
    const QRegularExpression pattern = books::automaticBackupPattern(database);
    QStringList names;
    for (const QString& name : QDir(dir).entryList(QDir::Files, QDir::Name))
        if (pattern.match(name).hasMatch()) names << QDir(dir).filePath(name);
    return names;
}

// Where the server keeps its tables, when that folder is on this machine (the private server, or
// one reached by a socket or as localhost); empty when it cannot be known.
QString localDataDir(TData& data) {
    const ConnectionSettings s = settingsOf(data);
    const bool local = !s.socket.isEmpty() || s.host.isEmpty() ||
                       s.host == QLatin1String("localhost") ||
                       s.host == QLatin1String("127.0.0.1") || s.host == QLatin1String("::1");
    if (!local) return {};
    QSqlQuery q = data.run(QStringLiteral("SELECT @@datadir"));
    const QString dir = q.next() ? q.value(0).toString() : QString();
    return QFileInfo(dir).isDir() ? dir : QString();
}

// The books loaded beside the old ones need room for the file about twice over, and the automatic
// backup written before for it once more; empty when there is room or it cannot be known.
QString missingSpaceText(TData& data, qint64 fileSize) {
    const QString dir = localDataDir(data);
    struct statvfs fs {};
    if (dir.isEmpty() || ::statvfs(QFile::encodeName(dir).constData(), &fs) != 0) return {};
    const qint64 free = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    const qint64 needed = kSpaceFactor * fileSize;
    if (free >= needed) return {};
    constexpr qint64 kMb = 1 << 20;
    return QStringLiteral(
               "A visszatöltéshez nincs elég szabad hely az adatbázis-kiszolgáló "
               "adatmappájában (%1): %2 MB szabad, legalább %3 MB kell.\rSzabadítson fel helyet, "
               "majd próbálja újra! A könyvek változatlanok.")
        .arg(QDir::toNativeSeparators(dir))
        .arg((free + kMb - 1) / kMb)
        .arg((needed + kMb - 1) / kMb);
}

// The side tables loaded from source through a connection of the books' own settings: the dump's
// session lines change that connection only.
DumpLoad loadFile(TData& data, QFile& source) {
    TData loader;
    loader.connect(data.settings());
    // Held while the loader runs: a killed restore's last statement may still be running on the
    // server when the next program cleans up after it.
    loader.run(QStringLiteral("SELECT GET_LOCK(?, 0)"), QVariantList{loaderLockName(loader)});
    const DumpLoad loaded = loadBeside(source, &loader);
    loader.disconnect();
    return loaded;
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
    data.noteBooksReplaced();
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

BackupHeader writeBackup(TData& data, const QString& file) {
    const ConnectionSettings settings = settingsOf(data);
    if (data.clusterNode()) {
        try {
            data.run(QStringLiteral("SELECT 1"));
        } catch (const DbError& e) {
            throw AppError(
                QStringLiteral("A mentés nem készült el: %1\r%2").arg(nativePath(file), e.text()));
        }
    }
    return writeBackup(settings, file);
}

namespace {

// Written into dir, named by database, time and reason; the last kAutomaticBackupsKept of dir
// are kept.
QString writeAutomaticBackupInto(TData& data, const QString& dir, const QString& reason) {
    if (!QDir().mkpath(dir))
        throw AppError(
            QStringLiteral("Az automatikus mentések mappája nem hozható létre: %1").arg(dir));
    QFile::setPermissions(dir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString database = settingsOf(data).database;
    QString path;
    for (int n = 0; path.isEmpty() || QFileInfo::exists(path); ++n)
        path = QDir(dir).filePath(QStringLiteral("%1-%2-%3.sql")
                                      .arg(books::automaticBackupStem(database),
                                           QDateTime::currentDateTime().addMSecs(n).toString(
                                               QStringLiteral("yyyyMMdd-HHmmss-zzz")),
                                           reason));
    writeBackup(data, path);
    QStringList kept = automaticFiles(dir, database);
    while (kept.size() > kAutomaticBackupsKept) QFile::remove(kept.takeFirst());
    return path;
}

// The books lack a table, a column or the counter row: their backup must never be taken for the
// newest whole one, which the message about damaged books names.
bool damagedBooks(TData& data) {
    try {
        return books::inspect(data).state == books::State::Damaged;
    } catch (const DbError&) {
        return false;
    }
}

// The tables of the books a backup must hold to replace them; a file without them would leave
// books that no command opens.
QStringList missingBookTables(const QStringList& tables) {
    QStringList missing;
    for (const QString& t : TData::tableNames())
        if (!tables.contains(t, Qt::CaseInsensitive)) missing << t;
    return missing;
}

}  // namespace

QString writeAutomaticBackup(TData& data, const QString& reason) {
    return writeAutomaticBackupInto(data, automaticDir(data), reason);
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

QString notAFileText(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isFile() || info.isDir()) return {};
    return QStringLiteral(
               "Ez nem közönséges fájl: %1\rMentés csak közönséges fájlba írható, és csak onnan "
               "tölthető vissza.")
        .arg(nativePath(path));
}

QString notABackupText(const QString& path, qint64 line) {
    return QStringLiteral(
               "A fájl %1. sora olyat tartalmaz, ami nem része a program mentéseinek: %2\rEzt "
               "a fájlt nem lehet visszatölteni; a könyvek változatlanok.")
        .arg(line)
        .arg(nativePath(path));
}

Refusal restoreBackup(TData& data, UserMessages& messages, const QString& file) {
    // A pipe or a device is never opened: reading one could wait for ever.
    if (const QString text = notAFileText(file); !text.isEmpty())
        return Refusal::told(messages, {}, text);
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
    auto readFailure = [&] {
        return Refusal::toldFailure(messages,
                                    files::readFailureText(file, files::readFailureReason(file)));
    };
    // Every statement is checked before anything is written; the load checks them again.
    const DumpLoad checkedLoad = loadBeside(source, nullptr);
    if (checkedLoad.readFailed) return readFailure();
    if (checkedLoad.refusedLine > 0)
        return Refusal::told(messages, {}, notABackupText(file, checkedLoad.refusedLine));
    if (const QStringList missing = missingBookTables(checkedLoad.tables); !missing.isEmpty())
        return Refusal::told(
            messages, {},
            QStringLiteral(
                "A mentésből hiányzik a könyvek egy vagy több táblája (%1): %2\rEzt a fájlt nem "
                "lehet visszatölteni; a könyvek változatlanok.")
                .arg(missing.join(QStringLiteral(", ")), nativePath(file)));
    if (!source.seek(0)) return readFailure();
    if (const QString text = missingSpaceText(data, source.size()); !text.isEmpty())
        return Refusal::told(messages, {}, text);
    if (!messages.ask(restoreQuestion(checked.header))) return Refusal::at({});

    QString saved;
    try {
        const QString dir = automaticDir(data);
        saved = writeAutomaticBackupInto(
            data, damagedBooks(data) ? QDir(dir).filePath(QStringLiteral("serult")) : dir,
            QStringLiteral("visszatoltes"));
    } catch (const AppError& e) {
        return Refusal::toldFailure(
            messages,
            e.text() + QStringLiteral("\rA visszatöltés elmaradt, a könyvek változatlanok."));
    }
    // The hold is ours: side tables found now are a killed restore's.
    removeInterruptedRestore(data);
    DumpLoad loaded;
    QString failure = attempt([&] {
        loaded = loadFile(data, source);
        if (loaded.readFailed)
            throw AppError(QStringLiteral("A mentés olvasása megszakadt: %1")
                               .arg(files::readFailureReason(file)));
        if (loaded.refusedLine == 0) swapIn(data, loaded.tables);
    });
    if (!failure.isEmpty() || loaded.refusedLine > 0) {
        dropSideTables(data);
        // Nothing of the books was replaced; they are opened again as they are.
        attempt([&] { reopen(data); });
        if (loaded.refusedLine > 0)
            return Refusal::told(messages, {}, notABackupText(file, loaded.refusedLine));
        return Refusal::toldFailure(
            messages, QStringLiteral("A visszatöltés nem sikerült: %1\rA könyvek változatlanok; "
                                     "a visszatöltés előtti állapotuk mentése: %2")
                          .arg(failure, nativePath(saved)));
    }
    reopen(data);
    messages.message(QStringLiteral("A könyvek visszatöltve a %1-kor készült mentésből.\rA "
                                    "visszatöltés előtti állapotuk mentése: %2")
                         .arg(shownDate(checked.header.written), nativePath(saved)));
    return {};
}

}  // namespace backup
