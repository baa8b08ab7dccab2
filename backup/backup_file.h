// The backup file: the dump of the books between a first line of our own (when, by which version,
// of which database) and a last line holding the SHA-256 of everything before it, so that a
// foreign, cut or changed file is known before anything is replaced.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QString>

namespace backup {

struct BackupHeader {
    QDateTime written;  // local time with its offset
    QString version;    // the program's version that wrote it
    QString database;   // the database it was taken of
};

// The first line of a backup, newline included.
QByteArray headerLine(const BackupHeader& header);
// The last line: the hash of every byte before it, newline included.
QByteArray trailerLine(const QByteArray& sha256);

// The result of reading a backup file whole: its header when it is one of ours and whole, else
// the message telling why it is refused (failed: it could not be read at all).
struct CheckedBackup {
    BackupHeader header;
    QString refusal;  // empty when the file may be loaded
    bool failed = false;
};
CheckedBackup checkBackupFile(const QString& path);

// The backup's date as the questions and messages name it: 2026.12.15 23:40.
QString shownDate(const QDateTime& written);

// The messages of a refused file.
QString foreignFileText(const QString& path);
QString damagedFileText(const QString& path);

}  // namespace backup
