// Backups and restores against the test server: the restored books identical to the backed-up
// ones table by table, refused files changing nothing, the automatic backups kept, and failures
// (a server that does not answer, a full disk, a missing folder) leaving the earlier file.
#include "backup/books_backup.h"
#include "charges/year_opening.h"
#include "cli/cli_main.h"
#include "db/db_error.h"
#include "files/paths.h"
#include "patterns/user_messages.h"
#include "tests/backup/backup_fixture.h"
#include "tests/support/cli_in_process.h"
#include "tests/support/full_disk.h"
#include "tests/support/test_database.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST_F(Backups, TheRestoredBooksAreTheBackedUpOnesTableByTable) {
    const QString file = dir.filePath(QStringLiteral("konyvek.sql"));
    const QStringList before = books();
    // Makes sure that the kept opening table is in the snapshot; otherwise its return after the
    // restore would go untested.
    ASSERT_TRUE(before.join('\n').contains(QStringLiteral("eloiras_nyitas_7")));
    EXPECT_EQ(backupInto(file), file);
    // In Qt's permission flags 0x0070 are the group's bits and 0x0007 those of others. A file its
    // owner may read and write has 0x6600, and 0x6600 & 0x0077 is 0.
    EXPECT_EQ(QFile::permissions(file) & 0x0077, 0) << "readable by the user only";
    const QByteArray bytes = readAll(file);
    EXPECT_TRUE(bytes.startsWith("-- Vaduzivevudo backup; format=1; date="));

    // Everything changes: values, a table emptied, a later opening's kept table, one dropped.
    load(QStringLiteral(
        "UPDATE partner SET pTulajnev = 'Más Név', pm2 = 1;\n"
        "DELETE FROM tetelek;\n"
        "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod) VALUES "
        "('NY2', '2027.01.01', 'a021', 1, 0, '000101');\n"
        "CREATE TABLE eloiras_nyitas_9 LIKE eloiras;\n"
        "DROP TABLE eloiras_nyitas_7;\n"));
    const QStringList changed = books();
    // If the changes had no effect, the equality after the restore would prove nothing.
    ASSERT_NE(changed, before);

    EXPECT_EQ(restore(file), 0);
    // This includes the list of tables: eloiras_nyitas_9, made after the backup, must be gone, and
    // the dropped eloiras_nyitas_7 must be back.
    EXPECT_EQ(books(), before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT pTulajnev FROM partner WHERE pKod = '000101'")),
              QStringLiteral("Kőműves Örs"));
    // The books as they were before the restore went into an automatic backup, which restores
    // them in turn.
    const QStringList automatic = backup::automaticBackups(data());
    // An assertion, because first() below must not be called on an empty list.
    ASSERT_EQ(automatic.size(), 1);
    EXPECT_TRUE(automatic.first().endsWith(QLatin1String("-visszatoltes.sql")));
    EXPECT_EQ(messages.texts.size(), 2);
    EXPECT_EQ(messages.texts.value(0),
              backup::restoreQuestion(backup::checkBackupFile(file).header));
    EXPECT_TRUE(messages.texts.value(0).startsWith(
        QStringLiteral("A könyvek helyébe a %1 ")
            .arg(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")))))
        << messages.texts.value(0).toStdString();
    EXPECT_TRUE(messages.texts.value(1).startsWith(QStringLiteral("A könyvek visszatöltve")));
    // The list was read before this second restore, so its first entry is still the file holding
    // the changed books.
    EXPECT_EQ(restore(automatic.first()), 0);
    EXPECT_EQ(books(), changed);
    // The named queries work on the restored books.
    data().openTables();
}

TEST_F(Backups, ARefusedFileChangesNothing) {
    const QString good = dir.filePath(QStringLiteral("jo.sql"));
    backupInto(good);
    const QByteArray bytes = readAll(good);
    QByteArray changed = bytes;
    // Replaces the K with another single byte. The length and both framing lines stay as they
    // were, so only the checksum can give the change away.
    changed[changed.indexOf("K\xc5\x91m\xc5\xb1ves")] = 'X';  // one letter of a name
    // The + 1 takes the line break into the header, so bytes.mid(header.size()) begins exactly at
    // the second line.
    const QByteArray header = bytes.left(bytes.indexOf('\n') + 1);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool foreign;
    };
    // The first line decides between the two refusals. Without our header the file is foreign,
    // whatever follows; with it, a file that is cut, changed or lengthened is damaged. One missing
    // byte at the end is already enough, as the case without the last line break shows.
    const Case cases[] = {
        {"empty", QByteArray(), true},
        {"foreign", "DROP TABLE partner;\n", true},
        {"foreign dump", bytes.mid(header.size()), true},
        {"header only", header, false},
        {"truncated", bytes.left(bytes.size() - 200), false},
        {"without its last line break", bytes.chopped(1), false},
        {"changed", changed, false},
        {"a line added after", bytes + "DROP TABLE partner;\n", false},
    };
    // The books now differ from the good backup, so a case that was loaded in spite of its refusal
    // would show in the comparison below.
    data().execute(QStringLiteral("UPDATE partner SET pFo = 3"));
    const QStringList before = books();
    for (const Case& c : cases) {
        const QString file = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".sql"));
        writeAll(file, c.bytes);
        messages.texts.clear();
        EXPECT_EQ(restore(file), 1) << c.name;
        // Exactly one text: the refusal comes without the restore question having been asked.
        EXPECT_EQ(messages.texts, QStringList{c.foreign ? backup::foreignFileText(file)
                                                        : backup::damagedFileText(file)})
            << c.name;
        EXPECT_EQ(books(), before) << c.name;
    }
    // The automatic backup belongs to a restore that really starts, so eight refused files leave
    // none behind.
    EXPECT_TRUE(backup::automaticBackups(data()).isEmpty()) << "nothing was started";

    messages.texts.clear();
    // A file that cannot be read ends with 3, while one that was read and refused ends with 1.
    EXPECT_EQ(restore(dir.filePath(QStringLiteral("nincs.sql"))), 3);
    EXPECT_TRUE(messages.texts.value(0).startsWith(QStringLiteral("A fájl nem olvasható: ")));
    EXPECT_TRUE(messages.texts.value(0).endsWith(QStringLiteral("A fájl nem található.")));
    // The reason is the failed read's: a folder is no missing file.
    messages.texts.clear();
    EXPECT_EQ(restore(dir.path()), 3);
    EXPECT_EQ(
        messages.texts.value(0),
        QStringLiteral("A fájl nem olvasható: %1\rEzen a néven egy mappa van.").arg(dir.path()))
        << messages.texts.value(0).toStdString();

    // Without --replace, or without a file: usage errors before anything is read.
    EXPECT_EQ(cli({QStringLiteral("db"), QStringLiteral("restore"), good}), 2);
    EXPECT_EQ(cli({QStringLiteral("db"), QStringLiteral("restore"), QStringLiteral("--replace")}),
              2);
    EXPECT_EQ(cli({QStringLiteral("db"), QStringLiteral("backup")}), 2);
    // An empty file name counts as a missing one.
    EXPECT_EQ(cli({QStringLiteral("db"), QStringLiteral("backup"), QString()}), 2);
    EXPECT_EQ(books(), before);
}

TEST_F(Backups, AServerErrorDuringTheLoadLeavesTheBooks) {
    const QStringList before = books();
    // Framed as ours and made of a backup's statements, but the server refuses the last after
    // the others have made their tables.
    QByteArray body;
    for (const QString& table : TData::tableNames())
        body += "CREATE TABLE `" + table.toUtf8() + "` (`a` int);\n";
    body += "INSERT INTO `partner` VALUES (1,2);\n";
    const QString file = dir.filePath(QStringLiteral("rossz.sql"));
    writeAll(file, framed(body));
    EXPECT_EQ(restore(file), 3);
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(messages.texts[1].startsWith(QStringLiteral("A visszatöltés nem sikerült: ")));
    const QStringList automatic = backup::automaticBackups(data());
    ASSERT_EQ(automatic.size(), 1);
    EXPECT_TRUE(messages.texts[1].endsWith(
        QStringLiteral("A könyvek változatlanok; a visszatöltés előtti állapotuk mentése: ") +
        automatic.first()))
        << messages.texts[1].toStdString();
    EXPECT_EQ(books(), before) << "no side table left either";
}

// A file of our frame that lacks tables of the books (one table, or none at all) would leave
// books that no command opens: refused before the question, nothing written.
TEST_F(Backups, ABackupWithoutEveryTableOfTheBooksIsRefused) {
    const QStringList before = books();
    const struct {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"one table",
         "DROP TABLE IF EXISTS `partner`;\nCREATE TABLE `partner` (`a` int);\n"
         "INSERT INTO `partner` VALUES (1);\n"},
        {"no table", "-- nothing\n"},
    };
    for (const auto& c : cases) {
        messages.texts.clear();
        const QString file = dir.filePath(QStringLiteral("hianyos.sql"));
        writeAll(file, framed(c.body));
        EXPECT_EQ(restore(file), 1) << c.name;
        ASSERT_EQ(messages.texts.size(), 1) << c.name;
        EXPECT_TRUE(messages.texts[0].startsWith(
            QStringLiteral("A mentésből hiányzik a könyvek egy vagy több táblája (")))
            << messages.texts[0].toStdString();
        EXPECT_TRUE(backup::automaticBackups(data()).isEmpty()) << c.name;
        EXPECT_EQ(books(), before) << c.name;
    }
}

// A restore over damaged books keeps their backup apart, so that the newest automatic backup
// the message about damaged books names is always one of whole books.
TEST_F(Backups, TheBackupOfDamagedBooksIsNeverTheNewestWholeOne) {
    const QString file = dir.filePath(QStringLiteral("konyvek.sql"));
    backupInto(file);
    const QStringList before = books();
    const QString whole = backup::writeAutomaticBackup(data(), QStringLiteral("nyitas"));
    data().execute(QStringLiteral("DROP TABLE kontir"));
    EXPECT_EQ(restore(file), 0);
    EXPECT_EQ(books(), before);
    EXPECT_EQ(backup::automaticBackups(data()), QStringList{whole});
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("mentes/serult")))
                  .entryList({QStringLiteral("*-visszatoltes.sql")}, QDir::Files)
                  .size(),
              1);
}

// The command line opens the books at its first statement: the automatic backup taken before a
// restore must still go beside the books it was given, not into a folder set earlier.
TEST_F(Backups, TheCommandLinesAutomaticBackupGoesBesideItsBooks) {
    const QString file = dir.filePath(QStringLiteral("konyvek.sql"));
    backupInto(file);
    ASSERT_EQ(
        cli({QStringLiteral("db"), QStringLiteral("restore"), file, QStringLiteral("--replace")}),
        0);
    // The folder is read directly from disk: srv is the server folder that cli() passes on the
    // command line.
    const QStringList kept = QDir(dir.filePath(QStringLiteral("srv/mentes")))
                                 .entryList({QStringLiteral("*-visszatoltes.sql")}, QDir::Files);
    EXPECT_EQ(kept.size(), 1);
    // This is the folder set in SetUp. It must have received nothing, although it was the one in
    // force before the command ran.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("mentes"))).isEmpty());
}

TEST_F(Backups, TheLastTenAutomaticBackupsAreKept) {
    QStringList written;
    for (int i = 0; i < backup::kAutomaticBackupsKept + 2; ++i)
        written << backup::writeAutomaticBackup(data(), QStringLiteral("nyitas"));
    // Two more than the limit were written, so the first two must be gone. With a limit of ten,
    // twelve are written and mid(2) gives the last ten. The comparison also fixes the order of the
    // list, which is the order of writing.
    EXPECT_EQ(backup::automaticBackups(data()), written.mid(2));
    // The same mask as for a backup file: neither the group nor others get into the folder.
    EXPECT_EQ(QFile::permissions(dir.filePath(QStringLiteral("mentes"))) & 0x0077, 0);
    // Another database's backups in the same folder are not counted or removed.
    writeAll(dir.filePath(QStringLiteral("mentes/masik-20260101-000000-000-nyitas.sql")), "x");
    // The folder is already at its limit, so this write has to remove one backup. It must be one
    // of this database's own and not the file of the other one.
    backup::writeAutomaticBackup(data(), QStringLiteral("nyitas"));
    EXPECT_TRUE(
        QFile::exists(dir.filePath(QStringLiteral("mentes/masik-20260101-000000-000-nyitas.sql"))));
    EXPECT_EQ(backup::automaticBackups(data()).size(), backup::kAutomaticBackupsKept);
}

TEST_F(Backups, AYearOpeningRunsOnlyAfterItsAutomaticBackup) {
    const QStringList before = books();
    const charges::OpeningInputs inputs{QStringLiteral("NY27"),   QStringLiteral("2027.01.01"),
                                        QStringLiteral("a021"),   QStringLiteral("a021"),
                                        QStringLiteral("000101"), QStringLiteral("000102")};
    // A data folder that cannot be made: the opening does not run.
    writeAll(dir.filePath(QStringLiteral("fajl")), "x");
    // fajl is a plain file, so no folder can be made beneath it. Unlike missing permissions, this
    // also holds for a privileged user.
    paths::setAutomaticBackupDir(dir.filePath(QStringLiteral("fajl/mentes")));
    EXPECT_EQ(outcome(charges::runYearOpening(data(), messages, inputs).refusal), "failed");
    EXPECT_TRUE(messages.texts.last().endsWith(
        QStringLiteral("A nyitás elmaradt, a könyvek változatlanok.")));
    EXPECT_EQ(books(), before);

    paths::setAutomaticBackupDir(dir.filePath(QStringLiteral("mentes")));
    // The same inputs now succeed, so only the folder can have stopped the first attempt.
    EXPECT_EQ(outcome(charges::runYearOpening(data(), messages, inputs).refusal), "done");
    // The opening must have changed something, or the restore at the end would have nothing to
    // undo.
    ASSERT_NE(books(), before);
    const QStringList automatic = backup::automaticBackups(data());
    ASSERT_EQ(automatic.size(), 1);
    EXPECT_TRUE(automatic.first().endsWith(QLatin1String("-nyitas.sql")));
    // It holds the books as they were before the opening.
    EXPECT_EQ(restore(automatic.first()), 0);
    EXPECT_EQ(books(), before);
}

TEST_F(Backups, AFailedBackupLeavesTheEarlierFile) {
    const QString file = dir.filePath(QStringLiteral("regi.sql"));
    writeAll(file, "earlier");
    // A server that does not answer.
    ConnectionSettings gone = TestDatabase::get().settings();
    // Only the socket differs from the working settings, and no server listens at this path.
    gone.socket = dir.filePath(QStringLiteral("nincs.sock"));
    try {
        backup::writeBackup(gone, file);
        // Reached only when no exception came. Without it the test would pass silently after a
        // backup that should have failed.
        ADD_FAILURE() << "written without a server";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("Az adatbázis-kiszolgáló nem érhető el.")))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().endsWith(QStringLiteral("A korábbi fájl változatlan maradt.")));
    }
    EXPECT_EQ(readAll(file), "earlier");
    // Hidden files are listed as well, since a temporary file may have a name beginning with a
    // dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"regi.sql"})
        << "no temporary left";
    // A folder that does not exist.
    QString out;
    try {
        // Run in process, the command lets the AppError through to its caller. The same failure
        // through cli() below has become an exit status.
        runInProcess(data(), messages, out, &runDbBackup,
                     {dir.filePath(QStringLiteral("nincs/x.sql"))});
        ADD_FAILURE() << "written into no folder";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("A mappa nem létezik.")))
            << e.text().toStdString();
    }
    // The command line ends such failures with exit 3.
    EXPECT_EQ(cli({QStringLiteral("db"), QStringLiteral("backup"),
                   dir.filePath(QStringLiteral("nincs/x.sql"))}),
              3);
}

TEST_F(Backups, AFullDiskLeavesTheEarlierFile) {
    FullDisk disk;
    // The earlier file has to be written before the disk is filled, as there would be no room for
    // it afterwards.
    disk.put(QStringLiteral("mentes.sql"), "earlier");
    disk.fill();
    QString out;
    try {
        runInProcess(data(), messages, out, &runDbBackup,
                     {disk.filePath(QStringLiteral("mentes.sql"))});
        ADD_FAILURE() << "written on a full disk";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(disk.expectedReason())) << e.text().toStdString();
    }
    EXPECT_EQ(readAll(disk.filePath(QStringLiteral("mentes.sql"))), "earlier");
    // The earlier file is the only entry, so the failed attempt left no partial file taking up
    // space.
    EXPECT_EQ(disk.entries(), QStringList{"mentes.sql"});
}

// The documented rights of an external server's user are enough, and its password (with
// characters an options file must quote) reaches the client programs.
TEST_F(Backups, AnExternalUserWithAPasswordBacksUpAndRestores) {
    // The password contains a quote, a space, a # and a final backslash. In a MySQL options file
    // an unquoted # begins a comment and a backslash begins an escape, so without proper quoting
    // the client programs would get a different password and be refused.
    const ConnectionSettings clerk = TestDatabase::get().documentedUser(
        QStringLiteral("vzmentes"), QStringLiteral("ti\"t ok#1\\"));
    // A second connection under the restricted user. The fixture's own connection still empties
    // the table and takes the snapshots, so only the backup and the restore depend on the user's
    // rights.
    TData other;
    other.connect(clerk);
    const QStringList before = books();
    const QString file = dir.filePath(QStringLiteral("kulso.sql"));
    backup::writeBackup(backup::settingsOf(other), file);
    load(QStringLiteral("DELETE FROM partner;\n"));
    EXPECT_EQ(outcome(backup::restoreBackup(other, messages, file)), "done")
        << messages.texts.join('\n').toStdString();
    EXPECT_EQ(books(), before);
    other.disconnect();
    // The user belongs to the server and not to the books, so restoring or emptying tables would
    // not remove it.
    TestDatabase::get().admin(QStringLiteral("DROP USER 'vzmentes'@'localhost'"));
}

}  // namespace
