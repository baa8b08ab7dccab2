// Writing and checking the frame of a backup file.
#include "backup/backup_file.h"

#include "files/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace backup {

namespace {

// Writes the first and last lines that frame a backup and checks a file against them. The check
// reads the file once from front to back: the header must match, everything before the last line
// is hashed in pieces, and the last line must hold that hash. Writer and patterns have to change
// together, or the program would refuse its own backups.
constexpr qint64 kChunk = 1 << 20;
// The hash line is short; a longer last line is no trailer of ours.
constexpr qint64 kTrailerMax = 128;

const QRegularExpression& headerPattern() {
    static const QRegularExpression re(QStringLiteral(
        "^-- Vaduzivevudo backup; format=1; date=(\\S+); version=(\\S+); database=(.*)\\n$"));
    return re;
}

const QRegularExpression& trailerPattern() {
    static const QRegularExpression re(QStringLiteral("^-- sha256=([0-9a-f]{64})\\n$"));
    return re;
}

}  // namespace

QByteArray headerLine(const BackupHeader& header) {
    // The three values go in with one arg() call, so a "%1" inside a database name is not replaced
    // in turn. The pattern allows no blanks in the version, but does in the database name.
    return QStringLiteral("-- Vaduzivevudo backup; format=1; date=%1; version=%2; database=%3\n")
        .arg(header.written.toString(Qt::ISODate), header.version, header.database)
        .toUtf8();
}

QByteArray trailerLine(const QByteArray& sha256) {
    // Takes the raw digest; toHex() gives the 64 lower-case digits the trailer pattern asks for.
    return QByteArrayLiteral("-- sha256=") + sha256.toHex() + '\n';
}

QString foreignFileText(const QString& path) {
    return QStringLiteral("A fájl nem a program mentése: %1").arg(QDir::toNativeSeparators(path));
}

QString damagedFileText(const QString& path) {
    return QStringLiteral(
               "A mentés sérült vagy hiányos: %1\rEzt a fájlt nem lehet visszatölteni; válasszon "
               "egy másik mentést!")
        .arg(QDir::toNativeSeparators(path));
}

QString shownDate(const QDateTime& written) {
    return written.toString(QStringLiteral("yyyy.MM.dd HH:mm"));
}

CheckedBackup checkBackupFile(const QString& path) {
    CheckedBackup result;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        result.failed = true;
        result.refusal = files::readFailureText(path, files::readFailureReason(path));
        return result;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The limit keeps a foreign file without line breaks from being read whole; a line cut at the
    // limit has no newline and fails the match.
    const QByteArray first = f.readLine(4096);
    const auto header = headerPattern().match(QString::fromUtf8(first));
    if (!header.hasMatch()) {
        result.refusal = foreignFileText(absolute);
        return result;
    }
    result.header.written = QDateTime::fromString(header.captured(1), Qt::ISODate);
    result.header.version = header.captured(2);
    result.header.database = header.captured(3);
    if (!result.header.written.isValid()) {
        result.refusal = foreignFileText(absolute);
        return result;
    }
    // Everything up to the last line is hashed; the last line must name that hash.
    const qint64 size = f.size();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(first);
    const qint64 headerEnd = f.pos();
    // The last 128 bytes are kept back to find the trailer, but never any of the header. In a
    // 10,000-byte file hashing in chunks stops at 9,872.
    const qint64 tailStart = std::max<qint64>(headerEnd, size - kTrailerMax);
    while (f.pos() < tailStart) {
        const QByteArray chunk = f.read(std::min(kChunk, tailStart - f.pos()));
        // Nothing read before the tail means a read error or a file that shrank, reported as
        // failed and not as damaged.
        if (chunk.isEmpty()) {
            result.failed = true;
            result.refusal = files::readFailureText(absolute, files::readFailureReason(absolute));
            return result;
        }
        hash.addData(chunk);
    }
    const QByteArray tail = f.read(kTrailerMax);
    // The trailer is the tail's last line; the bytes before it belong to the dump.
    const qsizetype lastLine = tail.size() >= 2 ? tail.lastIndexOf('\n', tail.size() - 2) + 1 : 0;
    // With no earlier newline in the tail, the last line is complete only if the tail begins right
    // after the header, as with an empty dump.
    const bool whole = tail.endsWith('\n') && (lastLine > 0 || tailStart == headerEnd);
    hash.addData(tail.left(lastLine));
    const auto trailer = trailerPattern().match(QString::fromLatin1(tail.mid(lastLine)));
    if (!whole || !trailer.hasMatch() || trailer.captured(1).toLatin1() != hash.result().toHex()) {
        result.refusal = damagedFileText(absolute);
        return result;
    }
    return result;
}

}  // namespace backup
