// Books that lack a table, a column or the counter row are refused by every command that works on
// them, naming the newest automatic backup, and nothing is created; the commands that mend them
// still run. Columns of a later version are added; empty books are set up only by db init.
#include "backup/books_backup.h"
#include "cli/cli_main.h"
#include "db/schema.h"
#include "db/schema_compare.h"
#include "files/paths.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Each test gets a database of its own beside the shared test one, breaks it with SQL and then
// runs the command line in this process against it. makeBooks installs the schema and applies one
// change, shape records the structure, and cli returns the exit code with the text of stderr, so a
// test can compare the shape before and after a run. The fixture's own statements and the runs
// meet in two places: the database, which the runs reach through a config file, and the backup
// folder, which they reach through --server-dir.
class IncompleteBooks : public ::testing::Test {
  protected:
    void SetUp() override {
        TestDatabase& db = TestDatabase::get();
        database = db.database() + QStringLiteral("_hianyos");
        // A run that broke off before TearDown leaves the database behind; without this drop the
        // CREATE would fail on the existing name.
        db.admin(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database));
        db.admin(
            QStringLiteral("CREATE DATABASE `%1` CHARACTER SET latin2 COLLATE latin2_hungarian_ci")
                .arg(database));
        db.admin(
            QStringLiteral("GRANT ALL PRIVILEGES ON `%1`.* TO 'lirabo'@'localhost'").arg(database));
        ConnectionSettings s = db.settings();
        s.database = database;
        books.connect(s);
        // This is the folder the runs see, because cli passes dir/server as --server-dir and the
        // refusals are expected to name files in mentes below it.
        backups = dir.filePath(QStringLiteral("server/mentes"));
        QDir().mkpath(backups);
    }
    void TearDown() override {
        books.disconnect();
        TestDatabase::get().admin(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database));
    }
    // The program's books with a partner, then changed by change.
    void makeBooks(const QString& change) {
        schema::install(books);
        books.execute(QStringLiteral("INSERT INTO partner (pKod, pCim) VALUES ('000001', 'A')"));
        // An empty change leaves the books whole, which is where the restore test starts from.
        if (!change.isEmpty()) books.execute(change);
    }
    // Every table and column, and the counter rows: what "nothing created" compares.
    QStringList shape() {
        QStringList out;
        // The fixed order lets two calls be compared as plain lists.
        QSqlQuery q = books.run(QStringLiteral(
            "SELECT CONCAT(TABLE_NAME, '.', COLUMN_NAME) FROM information_schema.COLUMNS WHERE "
            "TABLE_SCHEMA = DATABASE() ORDER BY 1"));
        while (q.next()) out << q.value(0).toString();
        // Counting the rows of a dropped sorszam would be an SQL error, so the table is looked up
        // first. A missing table gives no counter line at all, while a table emptied by DELETE
        // gives "counter rows: 0".
        QSqlQuery c = books.run(QStringLiteral(
            "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
            "TABLE_NAME = 'sorszam'"));
        if (c.next() && c.value(0).toInt() == 1) {
            QSqlQuery n = books.run(QStringLiteral("SELECT COUNT(*) FROM sorszam"));
            n.next();
            out << QStringLiteral("counter rows: ") + n.value(0).toString();
        }
        return out;
    }
    struct Run {
        int exit;
        QString err;
    };
    Run cli(const QStringList& command) {
        const QString config = TestDatabase::get().writeConfig(dir.path(), database);
        // The capture has to be ended by GetCapturedStderr before another one starts, so both
        // stand around this single run.
        testing::internal::CaptureStderr();
        const int exit =
            runCli(QStringList{QStringLiteral("--config"), config, QStringLiteral("--workdir"),
                               dir.filePath(QStringLiteral("work")), QStringLiteral("--server-dir"),
                               dir.filePath(QStringLiteral("server"))} +
                   command);
        return {exit, QString::fromStdString(testing::internal::GetCapturedStderr())};
    }
    // Makes an empty file, as only the name counts for finding the newest backup. A failed ASSERT
    // leaves this function alone; the calling test goes on.
    void writeFile(const QString& name) {
        QFile f(QDir(backups).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QString database;
    TData books;
    QTemporaryDir dir;
    QString backups;
};

const QStringList kPartnerList{QStringLiteral("partner"), QStringLiteral("list")};

}  // namespace

TEST_F(IncompleteBooks, DamagedBooksAreRefusedNamingTheNewestBackupAndNothingIsCreated) {
    struct Damage {
        const char* name;
        const char* change;
        const char* missing;
    };
    const Damage damages[] = {
        {"a table dropped", "DROP TABLE tetelek", "a(z) tetelek tábla"},
        {"a column dropped", "ALTER TABLE tetelek DROP COLUMN tPkod", "a(z) tetelek.tPkod oszlop"},
        // The program's own table gone with one of the eleven: loss, not the earlier program.
        {"two tables dropped", "DROP TABLE nyitas, oszlopkod", "a(z) oszlopkod tábla"},
        {"the counter row deleted", "DELETE FROM sorszam", "a(z) sorszam tábla számlálósora"},
    };
    // The expected code depends on the command: those that work on the books stop with 3, while db
    // check reports the same damage as its result with 1.
    struct Command {
        QStringList words;
        int exit;
    };
    const Command commands[] = {
        {kPartnerList, 3},
        {{QStringLiteral("balances")}, 3},
        {{QStringLiteral("db"), QStringLiteral("init")}, 3},
        {{QStringLiteral("db"), QStringLiteral("check")}, 1},
    };
    // Two automatic backups of these books and a newer one of other books.
    writeFile(database + QStringLiteral("-20250105-101500-120-nyitas.sql"));
    writeFile(database + QStringLiteral("-20260102-080000-005-visszatoltes.sql"));
    writeFile(QStringLiteral("masik-20270101-000000-000-nyitas.sql"));
    // Of the two files with this database's prefix, 20260102 is later than 20250105. The masik
    // file of 2027 is later still but has another prefix, so a search by date alone would name the
    // wrong one.
    const QString newest =
        QDir(backups).filePath(database + QStringLiteral("-20260102-080000-005-visszatoltes.sql"));
    for (const Damage& d : damages) {
        // Each damage starts from a new database, so the changes do not add up. Privileges granted
        // on a database name outlive DROP DATABASE, so the grant from SetUp still covers the new
        // one.
        books.execute(QStringLiteral("DROP DATABASE `%1`").arg(database));
        books.execute(
            QStringLiteral("CREATE DATABASE `%1` CHARACTER SET latin2 COLLATE latin2_hungarian_ci")
                .arg(database));
        // Dropping the current database leaves the connection with none selected, and CREATE
        // DATABASE does not select the new one. The unqualified INSERT in makeBooks and DATABASE()
        // in shape both need it.
        books.execute(QStringLiteral("USE `%1`").arg(database));
        makeBooks(QString::fromUtf8(d.change));
        // Taken after the damage, so a command that quietly put back the table, the column or the
        // counter row would show as a changed shape.
        const QStringList before = shape();
        for (const Command& c : commands) {
            const Run r = cli(c.words);
            const std::string what = std::string(d.name) + ": " + c.words.join(' ').toStdString();
            EXPECT_EQ(r.exit, c.exit) << what << "\n" << r.err.toStdString();
            EXPECT_EQ(shape(), before) << what << ": nothing created";
            EXPECT_TRUE(r.err.contains(QStringLiteral("A könyvek hiányosak"))) << what;
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(d.missing))) << what;
            EXPECT_TRUE(r.err.contains(QStringLiteral("A legutóbbi automatikus mentés: ") + newest))
                << what << "\n"
                << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("vaduzivevudo-cli db restore ") + newest +
                                       QStringLiteral(" --replace")))
                << what;
        }
    }

    // Without an automatic backup the message says so.
    QDir(backups).removeRecursively();
    // The books still carry the last damage of the loop, the deleted counter row, so the command
    // is refused again, now with no backup folder to search.
    const Run r = cli(kPartnerList);
    EXPECT_EQ(r.exit, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Automatikus mentés nem található")))
        << r.err.toStdString();
}

TEST_F(IncompleteBooks, TheNamedBackupRestoredMendsThemAndTheUpgradeStillRuns) {
    makeBooks({});
    // Sends the backup written here directly to the folder that the runs search, so that the
    // refusal can name it.
    paths::setAutomaticBackupDir(backups);
    // The dump has to come before the DROP, since it is the copy that still holds tetelek.
    const QString saved = backup::writeAutomaticBackup(books, QStringLiteral("nyitas"));
    books.execute(QStringLiteral("DROP TABLE tetelek"));
    Run r = cli(kPartnerList);
    ASSERT_EQ(r.exit, 3);
    ASSERT_TRUE(r.err.contains(saved)) << r.err.toStdString();

    r = cli({QStringLiteral("db"), QStringLiteral("restore"), saved, QStringLiteral("--replace")});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_EQ(cli(kPartnerList).exit, 0);
    EXPECT_EQ(cli({QStringLiteral("db"), QStringLiteral("check")}).exit, 0);

    // The upgrade makes what is missing, after its backup.
    books.execute(QStringLiteral("ALTER TABLE tetelek DROP COLUMN tPkod"));
    EXPECT_EQ(cli({QStringLiteral("db"), QStringLiteral("upgrade")}).exit, 0);
    EXPECT_EQ(cli(kPartnerList).exit, 0);
}

TEST_F(IncompleteBooks, EmptyBooksAreSetUpByDbInitAloneAndLaterColumnsAreAdded) {
    Run r = cli(kPartnerList);
    EXPECT_EQ(r.exit, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("vaduzivevudo-cli db init"))) << r.err.toStdString();
    // With no tables there are no columns and no counter line, so the shape is an empty list.
    EXPECT_EQ(shape(), QStringList()) << "nothing created";
    EXPECT_EQ(cli({QStringLiteral("db"), QStringLiteral("init")}).exit, 0);
    EXPECT_EQ(cli(kPartnerList).exit, 0);
    EXPECT_TRUE(shape().contains(QStringLiteral("counter rows: 1")));

    // An opening record of an earlier version of this program: its later columns come with
    // their defaults, nothing else changes.
    books.execute(
        QStringLiteral("INSERT INTO nyitas (yKkelt, yBszam) VALUES ('2024-01-01', 'NY')"));
    // All three are among the later columns checked at the end of this file. Their absence means
    // an older version and is made good, unlike that of tetelek.tPkod, which counts as damage.
    books.execute(QStringLiteral(
        "ALTER TABLE nyitas DROP COLUMN yPkodtol, DROP COLUMN yFosszeg, DROP COLUMN yEig"));
    r = cli({QStringLiteral("opening"), QStringLiteral("list")});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    // A dropped tPkod made this command exit with 1 in the first test; the three columns dropped
    // here leave it at 0.
    EXPECT_EQ(cli({QStringLiteral("db"), QStringLiteral("check")}).exit, 0);
}

// The parser of schema.sql that the start relies on reads the columns the server makes of it.
TEST(DeclaredTables, MatchTheReferenceShapes) {
    const QList<schema::TableShape> reference = schema::referenceShapes(TestDatabase::get().data());
    const QList<schema::DeclaredTable>& declared = schema::declaredTables();
    // The loop uses one index for both lists, so unequal sizes must stop the test here.
    ASSERT_EQ(declared.size(), reference.size());
    for (qsizetype i = 0; i < declared.size(); ++i) {
        QStringList columns;
        for (const schema::ColumnShape& c : reference[i].columns) columns << c.name;
        EXPECT_EQ(declared[i].name, reference[i].name);
        // The later columns are appended to the others and must give the server's order, so a
        // later column has to stand at the end of its table in the schema.
        EXPECT_EQ(declared[i].columns + declared[i].laterColumns, columns)
            << declared[i].name.toStdString();
    }
    EXPECT_EQ(schema::declaredTables().last().laterColumns,
              (QStringList{"yPkodtol", "yPkodig", "yFosszeg", "yAosszeg", "yEtol", "yEig"}));
}
