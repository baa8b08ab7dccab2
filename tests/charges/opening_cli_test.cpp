// The rates and the year opening from a script, with the books checked afterwards: options over
// the settings files, the stairwells by line number, and a second opening a year later.
#include "cli/cli_main.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Calls runCli in the test process with a config for the test database and a work directory of its
// own. The tests put settings files there, run commands and compare exit statuses and rows: 0 for
// done, 1 for refused input, 2 for a command line that does not fit.
class OpeningCli : public DbTest {
  protected:
    // The work directory must exist before write, which creates files but no directories.
    void SetUp() override {
        DbTest::SetUp();
        QDir().mkpath(dir.filePath(QStringLiteral("work")));
    }
    int run(const QStringList& command) {
        const QString config = TestDatabase::get().writeConfig(dir.path());
        return runCli(QStringList{QStringLiteral("--config"), config, QStringLiteral("--workdir"),
                                  dir.filePath(QStringLiteral("work"))} +
                      command);
    }
    // Replaces a file of the same name. A failed ASSERT ends this helper, not the test that called
    // it.
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(QStringLiteral("work/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(OpeningCli, RatesGoToThePartnersOfTheNumberedStairwells) {
    // 010001 lies in the range of the file's second line, 010037 just past its end, and 020003 in
    // the range of the first line.
    load(
        QStringLiteral("INSERT INTO partner (pKod, pFeluj, pUzem, pTart) VALUES "
                       "('010001', 1, 1, 1), ('010037', 1, 1, 1), ('020003', 1, 1, 1);"));
    // The ranges are out of numerical order on purpose of the check: stairwell 1 is the first
    // line, 020001-020005, and not the partners that begin with 01.
    write(QStringLiteral("lepcsohazak.txt"),
          "020001-020005 Fő utca 2.\r\n010001-010036 Fő utca 1.\r\n");
    // A decimal point and a decimal comma are both accepted, and 0 is a valid rate.
    const QStringList rates = {QStringLiteral("--renovation"), QStringLiteral("12.5"),
                               QStringLiteral("--operating"),  QStringLiteral("8,25"),
                               QStringLiteral("--reserve"),    QStringLiteral("0")};
    EXPECT_EQ(run(QStringList{QStringLiteral("rates"), QStringLiteral("--stairwell"),
                              QStringLiteral("1")} +
                  rates),
              0);
    // The file has two lines, so there is no stairwell 3.
    EXPECT_EQ(run(QStringList{QStringLiteral("rates"), QStringLiteral("--stairwell"),
                              QStringLiteral("3")} +
                  rates),
              2);
    // A stairwell without rates is an error of the command line; missing rates are not taken as 0.
    EXPECT_EQ(run({QStringLiteral("rates"), QStringLiteral("--stairwell"), QStringLiteral("2")}),
              2);
    // Only 020003 has the new rates. The other two still have 1 throughout, so the run for
    // stairwell 2 that ended with 2 wrote nothing for 010001.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT pKod, CAST(pFeluj AS CHAR), CAST(pUzem AS CHAR), CAST(pTart AS CHAR) "
                  "FROM partner ORDER BY pKod")),
              (QStringList{"010001|1.0000|1.0000|1.0000", "010037|1.0000|1.0000|1.0000",
                           "020003|12.5000|8.2500|0.0000"}));
}

TEST_F(OpeningCli, RatesRefuseAStairwellLineThatNamesNoPartner) {
    load(QStringLiteral("INSERT INTO partner (pKod, pFeluj) VALUES ('010001', 1), ('010036', 1);"));
    // The second line has the letter O where a digit belongs, so its lower end is no partner
    // number.
    write(QStringLiteral("lepcsohazak.txt"),
          "010001-010036 Fő utca 1.\r\n01O001-010036 Fő utca 3.\r\n");
    // Both lines are chosen, the good one first. The bad one has to refuse the whole command
    // before any rate is written.
    EXPECT_EQ(
        run({QStringLiteral("rates"), QStringLiteral("--stairwell"), QStringLiteral("1"),
             QStringLiteral("--stairwell"), QStringLiteral("2"), QStringLiteral("--renovation"),
             QStringLiteral("9"), QStringLiteral("--operating"), QStringLiteral("1"),
             QStringLiteral("--reserve"), QStringLiteral("0")}),
        1);
    // Both partners belong to the good first line, and neither got the renovation rate of 9.
    EXPECT_EQ(rows(QStringLiteral("SELECT CAST(pFeluj AS CHAR) FROM partner")),
              (QStringList{"1.0000", "1.0000"}));
}

// The first opening carries 100 - 40 = 60 for 000100. The second adds the voucher of 2010.05.01 to
// that: 60 + 10 = 70. Had it counted the voucher of 2009 again, the result would be 170.
TEST_F(OpeningCli, TwoYearlyOpeningsCarryEachLineOnce) {
    write(QStringLiteral("nyito.txt"), "NY\r\na07001\r\na07002\r\n000000\r\n999999\r\n");
    // The two registered partners are the ends of the range in nyito.txt. 000100 lies between them
    // and is carried without being registered itself.
    load(QStringLiteral(
        "INSERT INTO oszlopkod (oKod) VALUES ('a07001'), ('a07002');"
        "INSERT INTO partner (pKod) VALUES ('000000'), ('999999');"
        "INSERT INTO fej (fBszam, fKkelt) VALUES ('1', '2009.05.01'), ('2', '2010.05.01');"
        "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES "
        "('1', 'f011', 100, 0, '000100'), ('2', 'f011', 10, 0, '000100');"
        "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod) VALUES "
        "('5', '2009.01.01', 'a021', 0, 40, '000100');"));
    EXPECT_EQ(
        run({QStringLiteral("opening"), QStringLiteral("--date"), QStringLiteral("2010.01.01")}),
        0);
    // The option takes the place of the number in the settings file, which is still NY.
    EXPECT_EQ(
        run({QStringLiteral("opening"), QStringLiteral("--date"), QStringLiteral("2011.01.01"),
             QStringLiteral("--number"), QStringLiteral("NY2011")}),
        0);
    // One row in all: the charge of the first opening was replaced, not kept beside the new one.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT eBszam, eKkelt, eoKod, CAST(eFosszeg AS CHAR), ePkod FROM eloiras")),
              QStringList{"NY2011|2011.01.01|a07001|70.0000|000100"});
}

// Each case spoils one part of the settings for an opening that would otherwise run, as the last
// steps prove by running it with the unspoiled file.
TEST_F(OpeningCli, RefusedInputsExitOneAndLeaveTheBooksAsTheyWere) {
    // An opening of 2010 is already on record, so the books have something to lose in both tables.
    // The charge of 2010.02.01 lies after it and is what the opening of 2011 would carry.
    load(
        QStringLiteral("INSERT INTO oszlopkod (oKod) VALUES ('a07001'), ('a07002');"
                       "INSERT INTO partner (pKod) VALUES ('100101'), ('101428');"
                       "INSERT INTO nyitas (yKkelt, yBszam) VALUES ('2010.01.01', 'NY2010');"
                       "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES "
                       "('5', '2010.02.01', 'a021', 100, '100101');"));
    const auto books = [&] {
        return rows(QStringLiteral("SELECT * FROM eloiras ORDER BY eID")) +
               rows(QStringLiteral("SELECT * FROM nyitas ORDER BY yID"));
    };
    const QStringList before = books();
    // The valid settings, with both partners and both codes registered; the cases that use them go
    // wrong through their options.
    const QByteArray settings = "NY2011\r\na07001\r\na07002\r\n100101\r\n101428\r\n";
    struct Case {
        const char* name;
        QByteArray file;  // nyito.txt; none when empty
        QStringList options;
    };
    // 101429 and a07003 are not registered. The reversed range has two registered ends, so it is
    // the order that gets it refused. In the case with one line and an option, the option supplies
    // one code, which does not complete the settings.
    const Case cases[] = {
        {"reversed range", settings, {"--from-partner", "101428", "--to-partner", "100101"}},
        {"unregistered partner", settings, {"--to-partner", "101429"}},
        {"empty number in the file", "\r\na07001\r\na07002\r\n100101\r\n101428\r\n", {}},
        {"unregistered code", settings, {"--arrears-code", "a07003"}},
        {"short file", "NY2011\r\na07001\r\na07002\r\n", {}},
        {"short file, the rest given", "NY2011\r\n", {"--over-code", "a07001"}},
        {"no file", QByteArray(), {}},
    };
    for (const Case& c : cases) {
        // Removed first, so that the case without a file does not find the one of the case before.
        QFile::remove(dir.filePath(QStringLiteral("work/nyito.txt")));
        if (!c.file.isEmpty()) write(QStringLiteral("nyito.txt"), c.file);
        // Status 1 for all of them, including a missing file: the command line is well formed and
        // the input is at fault.
        EXPECT_EQ(run(QStringList{QStringLiteral("opening"), QStringLiteral("--date"),
                                  QStringLiteral("2011.01.01")} +
                      c.options),
                  1)
            << c.name;
        EXPECT_EQ(books(), before) << c.name;
    }
    // The same settings in order run the opening.
    write(QStringLiteral("nyito.txt"), settings);
    // Same date and same partners as in the refused runs, so those were refused for their settings
    // and not for the date.
    EXPECT_EQ(
        run({QStringLiteral("opening"), QStringLiteral("--date"), QStringLiteral("2011.01.01")}),
        0);
    // The balance of 100 is positive and goes on the first of the two codes, a07001.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT eBszam, eoKod, CAST(eFosszeg AS CHAR), ePkod FROM eloiras")),
        QStringList{"NY2011|a07001|100.0000|100101"});
}

// The rights the README names for a user of an external server are enough for the opening's
// table swap and for its undo.
TEST_F(OpeningCli, TheOpeningAndItsUndoNeedNoMoreThanTheDocumentedRights) {
    TestDatabase& db = TestDatabase::get();
    // Sets up a second database user with the documented rights, so a statement that needs more
    // would fail in the runs below.
    db.documentedUser(QStringLiteral("vzclerk"), QStringLiteral("titok"));
    load(QStringLiteral(
        "INSERT INTO oszlopkod (oKod) VALUES ('a07001'), ('a07002');"
        "INSERT INTO partner (pKod) VALUES ('000100'), ('000200');"
        "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod) VALUES "
        "('5', '2010.01.01', 'a021', 0, 40, '000100'), ('6', '2010.02.01', 'a021', 9, 0, "
        "'000200');"));
    // Includes keys and every column, since the undo must give back the same rows and not just
    // equal balances.
    const QString before = rows(QStringLiteral("SELECT * FROM eloiras ORDER BY eID")).join('\n');
    const QString config = dir.filePath(QStringLiteral("clerk.conf"));
    {
        // The block ends the life of the file object, which writes the config out before the first
        // command reads it.
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[database]\nsocket=%1\nuser=vzclerk\npassword=titok\n"
                               "database=%2\n")
                    .arg(db.settings().socket, db.database())
                    .toUtf8());
    }
    // The counterpart of run with the clerk's config, so that the commands do not connect as the
    // usual test user.
    const auto asClerk = [&](const QStringList& command) {
        return runCli(QStringList{QStringLiteral("--config"), config, QStringLiteral("--workdir"),
                                  dir.filePath(QStringLiteral("work"))} +
                      command);
    };
    // The options give every setting, and no nyito.txt is written in this test: the file is not
    // needed then.
    EXPECT_EQ(
        asClerk({QStringLiteral("opening"), QStringLiteral("--date"), QStringLiteral("2011.01.01"),
                 QStringLiteral("--number"), QStringLiteral("NY"), QStringLiteral("--over-code"),
                 QStringLiteral("a07001"), QStringLiteral("--arrears-code"),
                 QStringLiteral("a07002"), QStringLiteral("--from-partner"),
                 QStringLiteral("000100"), QStringLiteral("--to-partner"),
                 QStringLiteral("000200")}),
        0);
    // Each partner has one opening charge, standing for -40 and for 9; the charges numbered 5 and
    // 6 are gone from the table until the undo.
    EXPECT_EQ(rows(QStringLiteral("SELECT eBszam, ePkod FROM eloiras ORDER BY ePkod")),
              (QStringList{"NY|000100", "NY|000200"}));
    EXPECT_EQ(asClerk({QStringLiteral("opening"), QStringLiteral("undo")}), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM eloiras ORDER BY eID")).join('\n'), before);
    // A user belongs to the server and not to the tables, so clearing the tables would not remove
    // it.
    db.admin(QStringLiteral("DROP USER 'vzclerk'@'localhost'"));
}

}  // namespace
