// Taking over the earlier program's books: db check lists how they differ from the schema, db
// upgrade refuses every obstacle with nothing changed, or converts them after a backup with every
// amount, text and date kept.
#include "backup/books_backup.h"
#include "cli/cli_main.h"
#include "cli/takeover_commands.h"
#include "db/database_session.h"
#include "db/schema_upgrade.h"
#include "files/paths.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// The tables as the earlier program left them: floating-point amounts, no unique keys, undeclared
// partner widths, latin1 columns holding its latin2 bytes, dates with times, MyISAM vouchers.
QStringList earlierTables(const QString& fej, const QString& tetelek) {
    // Every column of the list is followed by a comma, the last one too, so nPkod can be joined on
    // directly in the statement for nf.
    QString nfMoney;
    for (const QString& c : TData::nfMoneyColumns()) nfMoney += c + QStringLiteral(" FLOAT, ");
    const QString latin1 = QStringLiteral(" DEFAULT CHARSET=latin1");
    // Only fej and tetelek take their names from the caller, so that the mixed-case test can make
    // Fej and Tetelek. There is no nyitas among the tables, which the comparison has to report as
    // missing.
    return {
        QStringLiteral("CREATE TABLE %1 (fID BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY, fBszam "
                       "VARCHAR(8), fRkelt DATETIME, fTkelt DATETIME, fKkelt DATETIME, fEredeti "
                       "VARCHAR(45), fSzoveg VARCHAR(45)) ENGINE=MyISAM")
                .arg(fej) +
            latin1,
        QStringLiteral("CREATE TABLE %1 (tID BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY, tBszam "
                       "VARCHAR(8), toKod VARCHAR(6), tFosszeg DOUBLE, tAosszeg FLOAT, tPkod "
                       "VARCHAR(6)) ENGINE=MyISAM")
                .arg(tetelek) +
            latin1,
        QStringLiteral(
            "CREATE TABLE partner (pID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, pKod "
            "VARCHAR(255), pCim VARCHAR(255), pTulajnev VARCHAR(255), pTulajcim "
            "VARCHAR(255), pTulajTel VARCHAR(255), pTulajEmail VARCHAR(255) CHARACTER "
            "SET utf8mb4, pCsoportos VARCHAR(255), pBank VARCHAR(255), pBanknev "
            "VARCHAR(255), pm2 FLOAT, pFo FLOAT, pFeluj FLOAT, pUzem FLOAT, pTart FLOAT, "
            "pMemo TEXT)") +
            latin1,
        QStringLiteral("CREATE TABLE sorszam (sID BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY, sJel "
                       "VARCHAR(8), sPkod VARCHAR(5), sEsorszam VARCHAR(9), sBank FLOAT, sPenz "
                       "FLOAT)") +
            latin1,
        QStringLiteral("CREATE TABLE kod (dID BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY, dKod "
                       "VARCHAR(6))") +
            latin1,
        QStringLiteral("CREATE TABLE kontir (kID BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY, kMegn "
                       "VARCHAR(45), kOkod VARCHAR(6), kSzorzo FLOAT, kPkod VARCHAR(5), kEkelt "
                       "DATE, km2 FLOAT, kFo FLOAT, kosszeg VARCHAR(20))") +
            latin1,
        QStringLiteral(
            "CREATE TABLE eloiras (eID BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY, eBszam "
            "VARCHAR(8), eKkelt DATETIME, eoKod VARCHAR(6), eFosszeg FLOAT, eAosszeg "
            "FLOAT, ePkod VARCHAR(6))") +
            latin1,
        QStringLiteral("CREATE TABLE nf (nID BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY, nBszam "
                       "VARCHAR(8), nTkelt DATE, nKkelt DATE, nEredeti VARCHAR(45), nSzoveg "
                       "VARCHAR(45), ") +
            nfMoney + QStringLiteral("nPkod VARCHAR(6), nHo VARCHAR(2) NOT NULL DEFAULT '')") +
            latin1,
        QStringLiteral("CREATE TABLE munka (mID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, mBszam "
                       "VARCHAR(8), mKkelt DATE, moKod VARCHAR(6), mFosszeg FLOAT, mAosszeg FLOAT, "
                       "mPkod VARCHAR(6), mHonap VARCHAR(2), mTomb VARCHAR(4))") +
            latin1,
        QStringLiteral("CREATE TABLE meloiras (lID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, lBszam "
                       "VARCHAR(8), lKkelt DATE, loKod VARCHAR(6), lFosszeg FLOAT, lAosszeg FLOAT "
                       "NOT NULL DEFAULT 0, lPkod VARCHAR(6))") +
            latin1,
        QStringLiteral("CREATE TABLE oszlopkod (oID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, oKod "
                       "VARCHAR(6), oMegn VARCHAR(45), oSor VARCHAR(6), oOszlop VARCHAR(6))") +
            latin1,
    };
}

// The earlier program's rows: its latin2 bytes written raw into latin1 columns ("Kőműves Ődön",
// "Űrlap ő"), binary noise in the amounts, times on the dates.
QStringList earlierRows(const QString& fej, const QString& tetelek) {
    // The X'...' literals put bytes into the latin1 columns without conversion. Byte F5 is õ in
    // latin1 and ő in latin2; written as ordinary text, ő could not be stored in latin1 at all.
    return {
        QStringLiteral("INSERT INTO %1 (fBszam, fRkelt, fTkelt, fKkelt, fEredeti, fSzoveg) VALUES "
                       "('1', '2010-05-31 13:45:00', '2010-05-30 00:00:00', '2010-06-01 "
                       "23:59:59', X'DB726C617020F5', 'befizetes'), ('CS1005', '2010-05-31', "
                       "NULL, '2010-05-31', '', 'OTP')")
            .arg(fej),
        QStringLiteral("INSERT INTO %1 (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES "
                       "('1', 'f011', 100.1 + 0.2, 0, '000123'), ('1', 'a021', 0, 16508.25, "
                       "'000123'), ('CS1005', 'f011', 12345678901.23456, 1234567.875, ''), "
                       "('CS1005', 'a021', -0.00004, 0.1, '000124')")
            .arg(tetelek),
        QStringLiteral("INSERT INTO partner (pKod, pCim, pTulajnev, pTulajEmail, pm2, pFo, pFeluj, "
                       "pMemo) VALUES ('000123', 'Fo utca 1.', X'4BF56DFB76657320D564F66E', "
                       "'ősz@példa.hu', 54.25, 2, 120.5, X'E17276ED7A74FB72F5'), ('000124', "
                       "'Fo utca 2.', 'Kiss Anna', '', 61.1, 3, 120.5, NULL)"),
        QStringLiteral("INSERT INTO sorszam (sJel, sEsorszam) VALUES ('1005', '77')"),
        // An amount the earlier program kept as text.
        QStringLiteral("INSERT INTO kontir (kMegn, kosszeg) VALUES ('x', '1234.5')"),
        QStringLiteral("INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f011', X'4C616B62E972'), "
                       "('a021', 'Befizetes')"),
        QStringLiteral("INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES "
                       "('77', '2010-06-01 08:00:00', 'f011', 16508.25, '000123')"),
    };
}

// Every table's structure and contents, for "nothing changed".
QStringList snapshot(TData& data) {
    // One entry a table, so a table added, dropped or renamed also makes two snapshots differ.
    QStringList out;
    for (const QString& t : schema::tableNames(data)) {
        // The second column is the CREATE statement, which covers engine, collation, widths and
        // keys as well as the next AUTO_INCREMENT number.
        QSqlQuery create = data.run(QStringLiteral("SHOW CREATE TABLE `%1`").arg(t));
        create.next();
        // EXTENDED reads every row, so changed contents show even where the structure stayed the
        // same.
        QSqlQuery sum = data.run(QStringLiteral("CHECKSUM TABLE `%1` EXTENDED").arg(t));
        sum.next();
        out << create.value(1).toString() + QStringLiteral(" / ") + sum.value(1).toString();
    }
    return out;
}

QStringList texts(const QList<schema::Difference>& differences) {
    QStringList out;
    for (const schema::Difference& d : differences) out << d.text;
    return out;
}

// The earlier books in a database of their own on the test server, reached over --config too.
class EarlierBooks : public ::testing::Test {
  protected:
    void SetUp() override {
        TestDatabase& db = TestDatabase::get();
        database = db.database() + QStringLiteral("_earlier");
        // TearDown only disconnects, so the database of the test before is normally still there
        // and goes here.
        db.admin(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database));
        db.admin(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET latin1").arg(database));
        db.admin(
            QStringLiteral("GRANT ALL PRIVILEGES ON `%1`.* TO 'lirabo'@'localhost'").arg(database));
        ConnectionSettings s = db.settings();
        s.database = database;
        books.connect(s);
        for (const QString& sql : earlierTables(QStringLiteral("fej"), QStringLiteral("tetelek")) +
                                      earlierRows(QStringLiteral("fej"), QStringLiteral("tetelek")))
            books.execute(sql);
    }
    void TearDown() override { books.disconnect(); }

    // A backup step that writes a real dump and counts its calls.
    schema::BackupStep backupStep() {
        // The step keeps a pointer to the fixture and must not outlive it; the tests use it up
        // within the call of upgrade.
        return [this] {
            // Counted before the dump is written, so a call whose dump fails counts too.
            ++backups;
            // The dump goes into the test's temporary folder and disappears with it.
            paths::setAutomaticBackupDir(dir.filePath(QStringLiteral("mentes")));
            return backup::writeAutomaticBackup(books, QStringLiteral("frissites"));
        };
    }
    // Gives one string a row, its fields joined by |, with NULL as an empty text. Queries that
    // join the fields in SQL wrap nullable columns in IFNULL, because CONCAT_WS skips NULL
    // together with its separator and the remaining fields would move up.
    QStringList rows(const QString& sql) {
        QStringList out;
        QSqlQuery q = books.run(sql);
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i) fields << q.value(i).toString();
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }

    QString database;
    TData books;
    QTemporaryDir dir;
    // Counts how often the backup step was called: 0 after a refusal, 1 after an upgrade.
    int backups = 0;
};

}  // namespace

TEST_F(EarlierBooks, CheckListsEveryKindOfDifferenceOneALine) {
    const QStringList d = texts(schema::compare(books));
    // One sample stands for each kind of difference. They are looked up without regard to order,
    // and other lines in the list do no harm.
    for (const char* want :
         {"fej: MyISAM tábla; a program InnoDB táblát vár",
          "fej: a tábla illesztése latin1_swedish_ci, a programé latin2_hungarian_ci",
          "fej.fBszam: üres (NULL) értéket is elfogad, a programé nem",
          "fej.fKkelt: típusa datetime, a programé date",
          "fej.fEredeti: illesztése latin1_swedish_ci, a programé latin2_hungarian_ci",
          "fej.fEredeti: alapértéke nincs (NULL), a programé ''",
          "fej: hiányzik az egyedi kulcs (fBszam)", "fej: hiányzik az index (fKkelt)",
          "tetelek.tFosszeg: típusa double, a programé decimal(18,4)",
          "partner.pID: típusa int(11), a programé bigint(20)",
          "partner.pCim: szélessége varchar(255), a programé varchar(100)",
          "partner.pTulajEmail: illesztése utf8mb4_general_ci, a programé latin2_hungarian_ci",
          "partner: hiányzik az egyedi kulcs (pKod)", "nyitas: a tábla hiányzik"})
        EXPECT_TRUE(d.contains(QString::fromUtf8(want))) << want << "\n"
                                                         << d.join('\n').toStdString();

    // The program's own books differ in nothing.
    EXPECT_EQ(texts(schema::compare(TestDatabase::get().data())), QStringList());
}

TEST_F(EarlierBooks, UpgradeKeepsEveryAmountTextAndDateAndASecondRunDoesNothing) {
    const schema::UpgradeResult r = schema::upgrade(books, backupStep());
    // An ASSERT, since every check below reads converted tables; the obstacles are printed to tell
    // why an upgrade was refused.
    ASSERT_EQ(r.outcome, schema::UpgradeResult::Outcome::Upgraded)
        << r.obstacles.join('\n').toStdString();
    EXPECT_EQ(texts(r.remaining), QStringList());
    EXPECT_EQ(backups, 1);
    ASSERT_TRUE(QFile::exists(r.backupPath));
    QFile dump(r.backupPath);
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dump.readAll().contains("CREATE TABLE `tetelek`")) << "the dump holds the books";
    // Rounding to four places moves no amount by more than 0.00005.
    EXPECT_EQ(r.changedAmounts, QStringList());

    // 100.3 has no exact binary form and comes out as 100.3000, 12345678901.23456 is rounded to
    // .2346, and -0.00004 becomes 0.0000 without a sign. MySQL prints a FLOAT with about six
    // digits, so a conversion through text would spoil 16508.25 and 1234567.875.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT CONCAT_WS('|', tID, tFosszeg, tAosszeg) FROM tetelek ORDER BY tID")),
              (QStringList{"1|100.3000|0.0000", "2|0.0000|16508.2500",
                           "3|12345678901.2346|1234567.8750", "4|0.0000|0.1000"}));
    // 54.25 and 120.5 are exact in a FLOAT. 61.1 is held as about 61.0999985, and rounding to four
    // places brings 61.1000 back.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT CONCAT_WS('|', pm2, pFo, pFeluj) FROM partner ORDER BY pID")),
        (QStringList{"54.2500|2.0000|120.5000", "61.1000|3.0000|120.5000"}));
    // The 08:00:00 is cut off. In the vouchers below, 23:59:59 likewise stays on 2010-06-01 and is
    // not rounded up to the next day.
    EXPECT_EQ(rows(QStringLiteral("SELECT CONCAT_WS('|', eKkelt, eFosszeg) FROM eloiras")),
              (QStringList{"2010-06-01|16508.2500"}));
    // The dates without their times.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT CONCAT_WS('|', fRkelt, IFNULL(fTkelt, ''), fKkelt) FROM fej ORDER BY fID")),
        (QStringList{"2010-05-31|2010-05-30|2010-06-01", "2010-05-31||2010-05-31"}));
    // The earlier program's latin2 bytes, now read as latin2: ő and ű survive.
    EXPECT_EQ(rows(QStringLiteral("SELECT CONCAT_WS('|', pTulajnev, pTulajEmail, IFNULL(pMemo, "
                                  "'')) FROM partner ORDER BY pID")),
              (QStringList{QStringLiteral("Kőműves Ődön|ősz@példa.hu|árvíztűrő"),
                           QStringLiteral("Kiss Anna||")}));
    // The second voucher's text was empty and stays so; QString() is null, but it compares equal
    // to an empty string.
    EXPECT_EQ(rows(QStringLiteral("SELECT fEredeti FROM fej ORDER BY fID")),
              (QStringList{QStringLiteral("Űrlap ő"), QString()}));
    // The byte of é is the same in latin1 and latin2, so this row holds under either reading. The
    // rows with ő and ű are the ones that tell the two apart.
    EXPECT_EQ(rows(QStringLiteral("SELECT oMegn FROM oszlopkod ORDER BY oID")),
              (QStringList{QStringLiteral("Lakbér"), QStringLiteral("Befizetes")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT CONCAT_WS('|', sJel, sEsorszam) FROM sorszam")),
              QStringList{"1005|77"});
    // The column was VARCHAR(20) and is now an amount with four decimals, so the text 1234.5 reads
    // 1234.5000.
    EXPECT_EQ(rows(QStringLiteral("SELECT kosszeg FROM kontir")), QStringList{"1234.5000"});
    // The unique codes hold now.
    EXPECT_THROW(books.execute(QStringLiteral("INSERT INTO partner (pKod) VALUES ('000123')")),
                 DbError);

    // Taken after the refused INSERT, because a failed insert can use up an AUTO_INCREMENT number.
    // Only what the second run does is compared.
    const QStringList before = snapshot(books);
    const schema::UpgradeResult again = schema::upgrade(books, backupStep());
    // Books that already match end the upgrade before the backup step, so the count stays at 1.
    EXPECT_EQ(again.outcome, schema::UpgradeResult::Outcome::Current);
    EXPECT_EQ(backups, 1) << "no second backup";
    EXPECT_EQ(snapshot(books), before);
}

TEST_F(EarlierBooks, ObstaclesAreAllListedAndNothingChanges) {
    // Two partners with one code and two vouchers with one number as the new collation compares
    // them (case and trailing spaces aside), an empty code, a text too long, a letter latin2
    // lacks, an amount too large.
    books.execute(QStringLiteral(
        "INSERT INTO partner (pKod, pCim, pTulajEmail) VALUES ('000123 ', 'Fo utca 1/a', ''), "
        "('', 'nincs kodja', ''), ('000130', REPEAT('x', 101), 'számla €-ban')"));
    // This row gets fID 3 and clashes with CS1005, which has fID 2.
    books.execute(QStringLiteral("INSERT INTO fej (fBszam, fSzoveg) VALUES ('cs1005', 'masik')"));
    // The amount has 15 whole digits. A decimal(18,4) holds 14 before the point, so the largest
    // amount that fits is 99999999999999.9999.
    books.execute(QStringLiteral(
        "INSERT INTO tetelek (tBszam, toKod, tFosszeg) VALUES ('9', 'f011', 100000000000000)"));
    // With a decimal comma the text is no number for the conversion, while the 1234.5 from SetUp
    // passes.
    books.execute(QStringLiteral("INSERT INTO kontir (kMegn, kosszeg) VALUES ('y', '12,5')"));
    const QStringList before = snapshot(books);

    const schema::UpgradeResult r = schema::upgrade(books, backupStep());
    EXPECT_EQ(r.outcome, schema::UpgradeResult::Outcome::Refused);
    // The obstacles are looked for before the backup step, so a refusal leaves no dump.
    EXPECT_EQ(backups, 0);
    EXPECT_EQ(snapshot(books), before) << "every table unchanged";
    // One run has to name every obstacle; stopping at the first would leave the later texts
    // missing here.
    const QString all = r.obstacles.join('\n');
    // The brackets hold row ids. SetUp makes two partners, so the three added ones get pID 3, 4
    // and 5 in the order of their VALUES: 3 shares its code with 1, 4 has no code, and 5 has both
    // the 101 characters and the € sign. The fifth line of tetelek and the second row of kontir
    // follow in the same way.
    for (const char* want :
         {"partnerkód 2 sorban szerepel (pID: 1, 3)", "bizonylatszám 2 sorban szerepel (fID: 2, 3)",
          "A(z) partner.pKod 1 sorban üres a(z) partnerkód (pID: 4)",
          "A(z) partner.pCim 1 sorban hosszabb 100 karakternél (pID: 5)",
          "A(z) partner.pTulajEmail 1 sorban olyan betűt tartalmaz, amelyet a könyvek latin2 "
          "betűkészlete nem tud tárolni (pID: 5)",
          "A(z) tetelek.tFosszeg 1 sorban nagyobb az összeg, mint amit a program tárol (legfeljebb "
          "14 egész jegy) (tID: 5)",
          "A(z) kontir.kosszeg 1 sorban nem szám áll (kID: 2)"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(want))) << want << "\n" << all.toStdString();
    // Each obstacle has to close with the advice to run the upgrade again, not just the last one.
    for (const QString& o : r.obstacles)
        EXPECT_TRUE(o.endsWith(QStringLiteral("majd futtassa újra a frissítést (db upgrade).")))
            << o.toStdString();
}

TEST_F(EarlierBooks, AFailedBackupChangesNothing) {
    const QStringList before = snapshot(books);
    // The step throws where it should return a path, and the exception has to come through upgrade
    // with its type kept. MySQL commits each ALTER TABLE by itself, so a table changed before the
    // backup could not be rolled back.
    EXPECT_THROW(
        schema::upgrade(books, []() -> QString { throw AppError(QStringLiteral("tele")); }),
        AppError);
    EXPECT_EQ(snapshot(books), before);
}

TEST_F(EarlierBooks, CommandLineChecksUpgradesAndPrintsTheBackup) {
    TestDatabase& db = TestDatabase::get();
    const QString config = db.writeConfig(dir.path(), database);
    const QStringList common{
        QStringLiteral("--config"),     config,
        QStringLiteral("--workdir"),    dir.filePath(QStringLiteral("work")),
        QStringLiteral("--server-dir"), dir.filePath(QStringLiteral("server"))};
    // Exit 1 means that differences were listed. The same command gives 0 once the books are
    // upgraded, and 2 when a surplus word makes the call wrong.
    EXPECT_EQ(runCli(common + QStringList{"db", "check"}), 1);
    EXPECT_EQ(runCli(common + QStringList{"db", "check", "x"}), 2);
    // Every command that works on the books says to upgrade them first, in Hungarian.
    for (const QStringList& command :
         {QStringList{"partner", "list"}, QStringList{"balances"}, QStringList{"db", "init"}}) {
        // Captured anew for each command, so a hint printed by one cannot satisfy the check of the
        // next.
        testing::internal::CaptureStderr();
        EXPECT_EQ(runCli(common + command), 3) << command.join(' ').toStdString();
        const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_TRUE(err.contains(QStringLiteral("vaduzivevudo-cli db upgrade")))
            << command.join(' ').toStdString() << ": " << err.toStdString();
    }
    EXPECT_EQ(runCli(common + QStringList{"db", "upgrade"}), 0);
    // Exactly one dump, so neither db check nor the refused commands wrote any.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("server/mentes"))).entryList({"*.sql"}).size(), 1);
    EXPECT_EQ(runCli(common + QStringList{"db", "check"}), 0);
    EXPECT_EQ(runCli(common + QStringList{"db", "upgrade"}), 0);
    // The second upgrade had nothing to convert and added no dump.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("server/mentes"))).entryList({"*.sql"}).size(), 1);
    EXPECT_EQ(runCli(common + QStringList{"partner", "list"}), 0);

    // The backup of the earlier books loads back over the upgraded ones, and is told to upgrade.
    const QString saved =
        dir.filePath(QStringLiteral("server/mentes/")) +
        QDir(dir.filePath(QStringLiteral("server/mentes"))).entryList({"*.sql"}).first();
    EXPECT_EQ(runCli(common + QStringList{"db", "restore", saved, "--replace"}), 0);
    // The restored dump brings the earlier structure back with the rows, so the command that ran a
    // moment ago is refused again.
    EXPECT_EQ(runCli(common + QStringList{"partner", "list"}), 3);
    EXPECT_EQ(runCli(common + QStringList{"db", "upgrade"}), 0);
    EXPECT_EQ(runCli(common + QStringList{"partner", "list"}), 0);
}

// A server that tells table names apart by case, as the earlier program's often did.
TEST(EarlierBooksMixedCase, TablesAreRenamedAndTwoSpellingsAreRefused) {
    // Declared first and so removed last, after the session whose server keeps its files in it.
    QTemporaryDir dir;
    DatabaseTarget target;
    target.serverDir = dir.filePath(QStringLiteral("server"));
    // Whether a server tells table names apart by case is fixed when it starts and cannot be set
    // for one connection, so the test needs a server of its own.
    target.serverOptions = {QStringLiteral("--lower-case-table-names=0"),
                            QStringLiteral("--innodb-buffer-pool-size=32M"),
                            QStringLiteral("--innodb-log-file-size=16M")};
    DatabaseSession session(target);
    TData books;
    session.open(books);
    // On a server that ignores case, Tetelek and tetelek would be one table and the second CREATE
    // below would fail, so the test stops here.
    ASSERT_FALSE(schema::caseInsensitiveNames(books));
    {
        // The earlier books' own nf and munka, not the connection's scratch tables.
        const ScratchAside earlier(books);
        // The tables found after opening go first, so that the earlier CREATE statements find
        // their names free. This has to stay inside the block, since it also concerns nf and
        // munka.
        for (const QString& t : schema::tableNames(books))
            books.execute(QStringLiteral("DROP TABLE `%1`").arg(t));
        // Only these two names are in mixed case, so they are the two tables the upgrade has to
        // rename.
        for (const QString& sql : earlierTables(QStringLiteral("Fej"), QStringLiteral("Tetelek")) +
                                      earlierRows(QStringLiteral("Fej"), QStringLiteral("Tetelek")))
            books.execute(sql);
    }

    const QStringList differences = texts(schema::compare(books));
    EXPECT_TRUE(differences.contains(QStringLiteral(
        "fej: a tábla neve Fej; a program fej néven éri el, a kiszolgáló pedig megkülönbözteti a "
        "kis- és nagybetűket (lower_case_table_names=0)")))
        << differences.join('\n').toStdString();

    // Both spellings of one table: refused, nothing changed.
    books.execute(QStringLiteral("CREATE TABLE tetelek LIKE Tetelek"));
    // LIKE copies the structure without rows, so this snapshot holds an empty tetelek beside the
    // filled Tetelek.
    const QStringList before = snapshot(books);
    int backups = 0;
    // Counts its calls and returns a path without writing a dump, as this test looks only at how
    // often the step runs.
    const auto backup = [&] {
        ++backups;
        return dir.filePath(QStringLiteral("mentes.sql"));
    };
    schema::UpgradeResult r = schema::upgrade(books, backup);
    EXPECT_EQ(r.outcome, schema::UpgradeResult::Outcome::Refused);
    EXPECT_TRUE(r.obstacles.join('\n').contains(
        QStringLiteral("A(z) tetelek tábla több írásmóddal is megvan (Tetelek, tetelek)")))
        << r.obstacles.join('\n').toStdString();
    EXPECT_EQ(snapshot(books), before);
    EXPECT_EQ(backups, 0);

    // On this server the name means the lower-case copy alone; Tetelek keeps its four rows and is
    // then the only spelling left.
    books.execute(QStringLiteral("DROP TABLE tetelek"));
    r = schema::upgrade(books, backup);
    ASSERT_EQ(r.outcome, schema::UpgradeResult::Outcome::Upgraded)
        << r.obstacles.join('\n').toStdString();
    EXPECT_EQ(texts(r.remaining), QStringList());
    EXPECT_EQ(backups, 1);
    const QStringList tables = schema::tableNames(books);
    // The old name must be gone as well, since a table left under it would be a second spelling
    // and an obstacle for the next upgrade.
    EXPECT_TRUE(tables.contains(QStringLiteral("fej")) && !tables.contains(QStringLiteral("Fej")));
    EXPECT_TRUE(tables.contains(QStringLiteral("tetelek")) &&
                !tables.contains(QStringLiteral("Tetelek")));
    // The cast returns the sum as decimal digits and not as a floating-point number, so it can be
    // compared exactly.
    QSqlQuery q =
        books.run(QStringLiteral("SELECT COUNT(*), CAST(SUM(tAosszeg) AS CHAR) FROM tetelek"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 4);
    // 0 + 16508.25 + 1234567.875 + 0.1 gives 1251076.225, shown with four decimals. Together with
    // the count of 4 it shows that the rows came along with the rename.
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("1251076.2250"));
    // Closed through the session while both still exist, before the temporary folder is removed.
    session.close(books);
}
