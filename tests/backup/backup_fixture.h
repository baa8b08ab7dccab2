// The books of the backup tests: a few rows in every kind of table, an opening with its kept
// charges, and their fingerprint (every table's definition and checksum).
#pragma once

#include "backup/backup_file.h"
#include "cli/backup_commands.h"
#include "cli/cli_main.h"
#include "files/paths.h"
#include "patterns/user_messages.h"
#include "tests/support/cli_in_process.h"
#include "tests/support/test_database.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

// Fills the test database with a few rows before each test and gives the tests two ways to back up
// and restore: in-process through runDbBackup and runDbRestore, sharing the fixture's connection
// and recorded messages, or through the command line with cli(). Tests compare the lists from
// books() before and after an action. Files go into one temporary directory, where SetUp also
// points the automatic backups. readAll returns empty bytes for a file that cannot be opened, so a
// missing file and an empty one look alike.
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT returns from this helper only; the calling test goes on.
inline void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A file framed as ours around the given statements: its first and last line are right.
inline QByteArray framed(const QByteArray& body) {
    const QByteArray head = backup::headerLine(
        {QDateTime::fromString(QStringLiteral("2026-12-01T10:20:00+01:00"), Qt::ISODate),
         QStringLiteral("1.5.0.0"), QStringLiteral("lirabo")});
    // The checksum covers the header line and the body together, so a test can put any body in a
    // frame that matches.
    return head + body +
           backup::trailerLine(QCryptographicHash::hash(head + body, QCryptographicHash::Sha256));
}

class Backups : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // The load below creates eloiras_nyitas_7 without IF NOT EXISTS, so a table left by an
        // aborted run would make it fail.
        data().execute(QStringLiteral("DROP TABLE IF EXISTS eloiras_nyitas_7, eloiras_nyitas_9"));
        paths::setAutomaticBackupDir(dir.filePath(QStringLiteral("mentes")));
        // Hungarian letters in every kind of text, an opening with its kept charges table.
        load(QStringLiteral(
            "INSERT INTO partner (pKod, pCim, pTulajnev, pm2, pFeluj) VALUES "
            "('000101', 'Űrhajós utca 5. fsz. 1.', 'Kőműves Örs', 54.25, 120.5), "
            "('000102', 'Árvíztűrő tükörfúrógép tér 1.', 'Ódry Ünige', 61, 98);\n"
            "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('a021', 'Felújítási alap - "
            "hozzájárulás');\n"
            "INSERT INTO fej (fBszam, fTkelt, fKkelt, fSzoveg) VALUES "
            "('CS2612', '2026.12.01', '2026.12.02', 'Díjbeszedés őszi törlesztés');\n"
            "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES "
            "('CS2612', 'a021', 0, 12345.6789, '000101');\n"
            "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod) VALUES "
            "('NY', '2026.01.01', 'a021', 5000, 0, '000101'),"
            "('77', '2026.02.01', 'a021', 6546.25, 0, '000102');\n"
            "CREATE TABLE eloiras_nyitas_7 LIKE eloiras;\n"
            "INSERT INTO eloiras_nyitas_7 SELECT * FROM eloiras;\n"
            "INSERT INTO nyitas (yID, yKkelt, yBszam) VALUES (7, '2026.01.01', 'NY');\n"));
    }
    void TearDown() override {
        data().execute(QStringLiteral("DROP TABLE IF EXISTS eloiras_nyitas_7, eloiras_nyitas_9"));
    }

    // Every table of the books: its definition and its checksum.
    QStringList books() {
        QStringList out;
        // The list follows SHOW TABLES, so an added, dropped or leftover table shows up as a
        // difference too.
        for (const QString& table : rows(QStringLiteral("SHOW TABLES"))) {
            out << rows(QStringLiteral("SHOW CREATE TABLE `%1`").arg(table));
            out << rows(QStringLiteral("CHECKSUM TABLE `%1`").arg(table));
        }
        return out;
    }
    int restore(const QString& file) {
        QString out;
        const int status =
            runInProcess(data(), messages, out, &runDbRestore, {file, QStringLiteral("--replace")});
        // What the restore has to say goes to messages, not to its output. The tests expect status
        // 0 when done, 1 for a refused file and 3 for a failure.
        EXPECT_EQ(out, QString());
        return status;
    }
    QString backupInto(const QString& file) {
        QString out;
        EXPECT_EQ(runInProcess(data(), messages, out, &runDbBackup, {file}), 0);
        return out.trimmed();
    }
    int cli(const QStringList& command) {
        // With its own server directory, the command keeps automatic backups in srv/mentes, not in
        // the folder set by SetUp.
        return runCli(
            QStringList{QStringLiteral("--config"), TestDatabase::get().writeConfig(dir.path()),
                        QStringLiteral("--workdir"), dir.filePath(QStringLiteral("work")),
                        QStringLiteral("--server-dir"), dir.filePath(QStringLiteral("srv"))} +
            command);
    }

    QTemporaryDir dir;
    // Collects over the whole test, so a test that checks the full list after several calls clears
    // it first.
    RecordingMessages messages;
};
