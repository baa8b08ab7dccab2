// What a restore must never do: run anything a forged file holds, open a pipe or a device, leave
// half-replaced books when it is killed, or back up books another program is replacing.
#include "backup/books_backup.h"
#include "backup/restore_tables.h"
#include "tests/backup/backup_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QThread>

#include <sys/stat.h>

namespace {

// Gives restores altered dumps, odd values and paths that are no regular files, and checks that
// the books end up either untouched or wholly replaced. dumpBody() takes the body of a real backup
// and framed() closes it again with a matching checksum, so a refusal has to come from reading the
// statements. sideTables() lists the visszatoltes_ tables a restore works with, which must be gone
// once the books are in order. The last test starts the program as a child process, since a
// restore running inside the test could not be killed without ending the test itself.
class RestoreSafety : public Backups {
  protected:
    // A backup of the books, its first and last line left out.
    QByteArray dumpBody() {
        const QString file = dir.filePath(QStringLiteral("alap.sql"));
        backupInto(file);
        QByteArray bytes = readAll(file);
        bytes = bytes.mid(bytes.indexOf('\n') + 1);
        // Searching from the end finds the trailer even if a value holds the same text. With 1000
        // bytes and the trailer at 920, chop(80) leaves 920 bytes, ending with the line break
        // before it.
        bytes.chop(bytes.size() - bytes.lastIndexOf("-- sha256="));
        // An attacker leaves out the line that puts the mariadb client in its sandbox.
        bytes.replace("/*M!999999\\- enable the sandbox mode */ \n", "");
        return bytes;
    }
    // The backslash makes the underscore literal in LIKE, where a bare one matches any character.
    // The pattern covers both the visszatoltes_uj_ and the visszatoltes_regi_ tables.
    QStringList sideTables() {
        return rows(
            QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                           "table_schema = DATABASE() AND table_name LIKE "
                           "'visszatoltes\\_%'"));
    }
};

TEST_F(RestoreSafety, AForgedBackupRunsNothingAndChangesNothing) {
    // The first two cases would create this file if their command ran, so its absence is checked
    // after each restore.
    const QString marker = dir.filePath(QStringLiteral("MARKER"));
    const QByteArray touch = QFile::encodeName(marker);
    struct Case {
        const char* name;
        QByteArray line;
    };
    // Each line is added on its own to an otherwise good dump, and each must give the same refusal
    // naming the line where it starts. That holds for the last case too, whose open quote swallows
    // the UNLOCK TABLES line after it.
    const Case cases[] = {
        {"shell escape", "\\! touch " + touch + "\n"},
        {"system", "system touch " + touch + "\n"},
        {"source", "source /etc/passwd\n"},
        {"delimiter", "delimiter //\n"},
        {"use", "use mysql;\n"},
        {"trigger", "CREATE TRIGGER t BEFORE INSERT ON partner FOR EACH ROW SET NEW.pKod = 'x';\n"},
        {"versioned trigger",
         "/*!50003 CREATE TRIGGER t BEFORE INSERT ON partner FOR EACH ROW SET NEW.pKod='x' */;\n"},
        {"procedure", "CREATE PROCEDURE p() SELECT 1;\n"},
        {"view", "CREATE VIEW v AS SELECT * FROM partner;\n"},
        {"event", "CREATE EVENT e ON SCHEDULE EVERY 1 DAY DO DELETE FROM partner;\n"},
        {"another database", "INSERT INTO otherdb.t VALUES (1);\n"},
        {"another database quoted", "INSERT INTO `mysql`.`user` VALUES (1);\n"},
        {"create select", "CREATE TABLE x SELECT * FROM partner;\n"},
        {"create list then select", "CREATE TABLE `x` (`a` int) SELECT 1 AS a;\n"},
        {"create like", "CREATE TABLE `x` LIKE `partner`;\n"},
        {"data directory", "CREATE TABLE `x` (`a` int) DATA DIRECTORY='/tmp';\n"},
        {"connect engine",
         "CREATE TABLE `x` (`a` text) ENGINE=CONNECT TABLE_TYPE=CSV FILE_NAME='/etc/passwd';\n"},
        {"default expression", "CREATE TABLE `x` (`a` int DEFAULT (sleep(5)));\n"},
        {"foreign key",
         "CREATE TABLE `x` (`a` int, FOREIGN KEY (`a`) REFERENCES `mysql`.`user` "
         "(`a`));\n"},
        {"function in values",
         "INSERT INTO `partner` (`pKod`) VALUES (LOAD_FILE('/etc/passwd'));\n"},
        {"insert select", "INSERT INTO `partner` SELECT * FROM `partner`;\n"},
        {"two statements", "INSERT INTO `partner` (`pKod`) VALUES ('9'); DROP TABLE `fej`;\n"},
        {"drop without if exists", "DROP TABLE `fej`;\n"},
        {"a table it did not make", "INSERT INTO `mentetlen` VALUES (1);\n"},
        {"global variable", "/*!40101 SET @@GLOBAL.general_log=1 */;\n"},
        {"sql mode", "/*!40101 SET SQL_MODE='NO_BACKSLASH_ESCAPES' */;\n"},
        {"character set", "/*!40101 SET NAMES gbk */;\n"},
        {"select", "SELECT SLEEP(0);\n"},
        {"left open", "INSERT INTO `partner` (`pKod`) VALUES ('9\n"},
    };
    const QByteArray body = dumpBody();
    // Done after the dump was taken, so that a restore which went through by mistake would show in
    // books().
    data().execute(QStringLiteral("UPDATE partner SET pFo = 3"));
    const QStringList before = books();
    const qint64 line = body.count('\n') + 2;  // after the first line and the whole dump
    for (const Case& c : cases) {
        const QString file = dir.filePath(QStringLiteral("hamis.sql"));
        writeAll(file, framed(body + c.line + "UNLOCK TABLES;\n"));
        messages.texts.clear();
        EXPECT_EQ(restore(file), 1) << c.name;
        // One text only: the refusal comes before the question about replacing the books.
        EXPECT_EQ(messages.texts, QStringList{backup::notABackupText(file, line)}) << c.name;
        EXPECT_FALSE(QFile::exists(marker)) << c.name;
        EXPECT_EQ(books(), before) << c.name;
    }
    EXPECT_TRUE(backup::automaticBackups(data()).isEmpty()) << "refused before anything";
    // The same statements, refused in the first line of a dump as well.
    const QString file = dir.filePath(QStringLiteral("elso.sql"));
    writeAll(file, framed(cases[0].line + body));
    EXPECT_EQ(restore(file), 1);
    EXPECT_EQ(messages.texts.last(), backup::notABackupText(file, 2));
    EXPECT_FALSE(QFile::exists(marker));
}

// A backup that holds a killed restore's leftover tables loads without them.
TEST_F(RestoreSafety, LeftoverSideTablesInABackupAreNotLoaded) {
    load(QStringLiteral("CREATE TABLE visszatoltes_regi_fej LIKE fej;\n"));
    const QString file = dir.filePath(QStringLiteral("maradek.sql"));
    backupInto(file);
    // Dropped once the backup is written, so the leftover is in the file but not in the books. The
    // list taken next lacks it, and a restore that loaded it would fail the comparison.
    load(QStringLiteral("DROP TABLE visszatoltes_regi_fej;\n"));
    const QStringList before = books();
    load(QStringLiteral("DELETE FROM partner;\n"));
    EXPECT_EQ(restore(file), 0) << messages.texts.join('\n').toStdString();
    EXPECT_EQ(books(), before);
}

// Values that look like the ends of statements, quotes, escapes and line breaks load as they were.
TEST_F(RestoreSafety, ValuesThatLookLikeStatementsLoadAsTheyWere) {
    // C++ and SQL each take away one level of escaping: four backslashes here reach the server as
    // two and are stored as one. In the same way \\n becomes a real line break, so the DROP TABLE
    // text begins a new line inside the value.
    load(QStringLiteral(
        "INSERT INTO partner (pKod, pTulajnev, pCim, pTulajcim) VALUES "
        "('000201', 'vége;', 'O''Brien \\\\ \"idéző\"', 'első sor\\nDROP TABLE fej;'),"
        "('000202', '\\\\', '`ferde`;', '-- nem megjegyzés');\n"));
    const QString file = dir.filePath(QStringLiteral("furcsa.sql"));
    const QStringList before = books();
    backupInto(file);
    load(QStringLiteral("DELETE FROM partner;\n"));
    EXPECT_EQ(restore(file), 0) << messages.texts.join('\n').toStdString();
    EXPECT_EQ(books(), before);
    EXPECT_TRUE(sideTables().isEmpty());
}

TEST_F(RestoreSafety, APipeOrADeviceIsRefusedUnopened) {
    const QString fifo = dir.filePath(QStringLiteral("cso.sql"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QStringList before = books();
    // Opening the pipe to read would block, as nothing writes to it, and /dev/zero never ends, so
    // reading either would hang the test.
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        messages.texts.clear();
        EXPECT_EQ(restore(path), 1) << path.toStdString();
        EXPECT_EQ(messages.texts, QStringList{backup::notAFileText(path)});
        EXPECT_TRUE(messages.texts.value(0).contains(path));
        // The same paths are refused as the target of a backup, with the pipe left in place.
        EXPECT_EQ(cli({QStringLiteral("db"), QStringLiteral("backup"), path}), 1);
    }
    // A missing path is not readable and a regular file gives isFile(), so this fails both if the
    // pipe was removed and if a backup replaced it.
    EXPECT_TRUE(QFileInfo(fifo).isReadable() && !QFileInfo(fifo).isFile()) << "still the pipe";
    EXPECT_EQ(books(), before);
}

TEST_F(RestoreSafety, ABackupIsRefusedWhileAnotherProgramHoldsTheBooks) {
    TData other;
    other.connect(TestDatabase::get().settings());
    // The lock belongs to this second connection. Disconnecting is enough to release it, as the
    // backup that succeeds afterwards shows.
    ASSERT_TRUE(other.takeUserLock());
    const QString file = dir.filePath(QStringLiteral("tiltott.sql"));
    EXPECT_EQ(cli({QStringLiteral("db"), QStringLiteral("backup"), file}), 1);
    EXPECT_FALSE(QFile::exists(file));
    other.disconnect();
    EXPECT_EQ(cli({QStringLiteral("db"), QStringLiteral("backup"), file}), 0);
    EXPECT_TRUE(QFile::exists(file));
}

// The restore of large books killed at defined moments: the next command removes what it left,
// and the books are exactly the ones before it or the restored ones.
TEST_F(RestoreSafety, AKilledRestoreLeavesTheBooksBeforeOrAfter) {
    // seq_1_to_150000 is a virtual table of MariaDB's Sequence engine that yields the numbers 1 to
    // 150000. That many rows make the load last long enough for the polling below to catch it
    // midway.
    load(QStringLiteral(
        "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod) SELECT seq, "
        "'2026.03.01', 'a021', seq, 0, '000101' FROM seq_1_to_150000;\n"
        "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) SELECT seq, 'a021', 0, "
        "seq, '000102' FROM seq_1_to_150000;\n"));
    const QString file = dir.filePath(QStringLiteral("nagy.sql"));
    backupInto(file);
    const QStringList restored = books();
    // Changes rows, values and the set of tables, so the books before the restore and the restored
    // ones cannot be mistaken for each other.
    load(
        QStringLiteral("DELETE FROM tetelek WHERE tID > 1000;\n"
                       "UPDATE partner SET pTulajnev = 'Más Név';\n"
                       "CREATE TABLE eloiras_nyitas_9 LIKE eloiras;\n"));
    const QStringList before = books();
    const QString config = TestDatabase::get().writeConfig(dir.path());
    // Each moment is a count that is above zero then.
    const QString sideCount = QStringLiteral(
        "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() AND ");
    // swapped tells which books are expected after the kill: the restored ones if true, the ones
    // before the restore if false.
    struct Moment {
        const char* name;
        QString count;
        bool swapped;
    };
    const Moment moments[] = {
        {"while rows are loaded",
         QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE db = "
                        "DATABASE() AND info LIKE 'INSERT INTO%' AND id <> CONNECTION_ID()"),
         false},
        {"the first side table",
         sideCount + QStringLiteral("table_name = 'visszatoltes_uj_eloiras'"), false},
        {"four side tables",
         sideCount + QStringLiteral("table_name LIKE 'visszatoltes\\_uj\\_%' HAVING COUNT(*) >= 4"),
         false},
        {"after the swap", sideCount + QStringLiteral("table_name LIKE 'visszatoltes\\_regi\\_%'"),
         true},
    };
    for (const Moment& m : moments) {
        load(QStringLiteral("DROP TABLE IF EXISTS eloiras_nyitas_9;\n"));
        ASSERT_EQ(restore(file), 0);
        // Every moment starts from the same books: the backup restored, then changed again.
        ASSERT_EQ(books(), restored);
        load(
            QStringLiteral("DELETE FROM tetelek WHERE tID > 1000;\n"
                           "UPDATE partner SET pTulajnev = 'Más Név';\n"
                           "CREATE TABLE eloiras_nyitas_9 LIKE eloiras;\n"));
        // The statements above must stay the same as those that made the first list, or this stops
        // the test.
        ASSERT_EQ(books(), before);
        QProcess child;
        // The child's error output goes to the test's own, so its messages appear in the test log.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(VZ_CLI_PROGRAM),
                    {QStringLiteral("--config"), config, QStringLiteral("--workdir"),
                     dir.filePath(QStringLiteral("work")), QStringLiteral("--server-dir"),
                     dir.filePath(QStringLiteral("srv")), QStringLiteral("db"),
                     QStringLiteral("restore"), file, QStringLiteral("--replace")});
        ASSERT_TRUE(child.waitForStarted());
        bool reached = false;
        // The loop also ends when the restore finishes before the moment is seen; reached then
        // stays false.
        while (!reached && child.state() == QProcess::Running) {
            // The first row is the count as text: "0" keeps polling, "4" or "10" stops it. The
            // HAVING query returns no row below four tables, and the default "0" stands in for it.
            reached = !rows(m.count).value(0, QStringLiteral("0")).startsWith(QLatin1Char('0'));
            if (!reached) QThread::msleep(2);
        }
        // On Unix this sends SIGKILL, so the child gets no chance to clean up after itself.
        child.kill();
        child.waitForFinished();
        // The killed connection lets the books go once the server has ended its statement.
        QDeadlineTimer free(30000);
        // IS_USED_LOCK gives the id of the connection holding the lock, or NULL when it is free,
        // so the query answers 1 once nobody holds the books. After 30 seconds the wait gives up
        // and the checks below decide.
        while (rows(QStringLiteral("SELECT IS_USED_LOCK(CONCAT('vaduzivevudo:', DATABASE())) "
                                   "IS NULL")) != QStringList{QStringLiteral("1")} &&
               !free.hasExpired())
            QThread::msleep(10);
        // Any leftovers go when this command opens the books, so it must run before the two
        // checks; books() would otherwise list side tables as well.
        EXPECT_EQ(cli({QStringLiteral("balances")}), 0) << m.name;
        EXPECT_TRUE(sideTables().isEmpty()) << m.name;
        // A restore that ran to its end before the kill has replaced the books, whatever moment
        // was being waited for.
        if (m.swapped || !reached)
            EXPECT_EQ(books(), restored) << m.name << (reached ? "" : " (ran to its end)");
        else
            EXPECT_EQ(books(), before) << m.name;
    }
}

}  // namespace
