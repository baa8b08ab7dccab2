// A month run from a script: charges generate, date and post through the command-line tool,
// and the charges register's add, change, delete and list, with the books checked afterwards.
#include "charges/template_posting.h"
#include "cli/cli_main.h"
#include "tests/support/test_database.h"

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>
#include <cstdio>

namespace {

// Runs the command-line tool inside the test process, through the same entry point with a config
// for the test database, then reads the tables to see what each command did. Commands of one test
// share the database and a temporary directory, so they build on one another the way a script's
// steps would. The exit status carries the outcome: 0 for done, 1 when the data or the register's
// rules refuse, 2 when the command line itself cannot be used. Messages arrive on stderr, even for
// success, and are captured by redirecting that stream around a single run.
class ChargesCli : public DbTest {
  protected:
    // The global options come first and the command under test follows them. The config is written
    // again for each run, while the work directory keeps its path throughout the test.
    int run(const QStringList& command) {
        const QString config = TestDatabase::get().writeConfig(dir.path());
        return runCli(QStringList{QStringLiteral("--config"), config, QStringLiteral("--workdir"),
                                  dir.filePath(QStringLiteral("work"))} +
                      command);
    }
    // Runs a command and returns what it wrote to stderr (the tool runs in this process).
    QString runForMessages(const QStringList& command, int& status) {
        const QString path = dir.filePath(QStringLiteral("stderr.txt"));
        // The order matters. Text still buffered is flushed first, so it goes to the real stderr
        // and not into the file. Descriptor 2 is then duplicated and replaced, which also catches
        // code that writes to the descriptor directly. The flush after the run pushes the tool's
        // last words into the file before descriptor 2 is restored; without it they could appear
        // on the real stderr and be absent from the result.
        std::fflush(stderr);
        const int saved = dup(2);
        // Opening for writing empties the file, so the result holds the messages of this run
        // alone, although the path is reused.
        FILE* file = std::fopen(path.toLocal8Bit().constData(), "w");
        dup2(fileno(file), 2);
        status = run(command);
        std::fflush(stderr);
        dup2(saved, 2);
        ::close(saved);
        std::fclose(file);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    // All charges in key order, one text for each row, so a single comparison notices an added,
    // removed or altered row.
    QStringList charges() { return rows(QStringLiteral("SELECT * FROM eloiras ORDER BY eID")); }
    // Holds the config, the work directory and the captured stderr, and is deleted together with
    // the fixture.
    QTemporaryDir dir;
};

const QString kCharge = QStringLiteral("charge");

}  // namespace

// Generation fills the template table, dating stamps it, and posting copies it into the charges.
// Posting is tried too early and a second time as well, and must be refused both times.
TEST_F(ChargesCli, AMonthFromGenerationToPosting) {
    load(QStringLiteral(
        "INSERT INTO partner (pKod, pm2, pFeluj, pUzem, pTart) VALUES"
        " ('000100', 80, 25, 10.5, 0), ('000101', 80, 0, 10, 5), ('000103', 53.37, 12.5, 1, 2);"
        "UPDATE sorszam SET sEsorszam = '41';"));
    const QString charges = QStringLiteral("charges");
    int status = 0;
    // No question on the command line: the closing words go to stderr.
    EXPECT_EQ(runForMessages({charges, QStringLiteral("generate"), QStringLiteral("--codes"),
                              QStringLiteral("f011,a021,a022")},
                             status),
              QStringLiteral("2 partner előírása elkészült\n"));
    EXPECT_EQ(status, 0);
    // Two partners with three codes each make six rows. The rows of one partner share a number,
    // and the counter at 41 makes these 42 and 43.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) AS n FROM meloiras WHERE lBszam IN ('42', '43')")),
        6);
    EXPECT_EQ(run({charges, QStringLiteral("post")}), 1) << "undated";
    // A month 13 is a usage error here, status 2, and the template rows stay undated until the
    // next command.
    EXPECT_EQ(run({charges, QStringLiteral("date"), QStringLiteral("--date"),
                   QStringLiteral("2010.13.01")}),
              2);
    EXPECT_EQ(run({charges, QStringLiteral("date"), QStringLiteral("--date"),
                   QStringLiteral("2010.05.01")}),
              0);
    EXPECT_EQ(runForMessages({charges, QStringLiteral("post")}, status),
              QStringLiteral("6 előírás feladva 2010.05.01 dátummal\n"));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(run({charges, QStringLiteral("post")}), 1) << "the month is posted already";
    // Still six after the refused second posting: nothing was charged twice.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) AS n FROM eloiras WHERE eKkelt = '2010.05.01'")), 6);
    // 53.37 × 12.5 is 667.125 and is stored as 667. A posted f011 charge has its amount on the
    // upper side, unlike a new one entered by hand, which goes lower for a code beginning with f.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) AS n FROM eloiras WHERE eoKod = 'f011' AND eFosszeg = 667"
                  " AND eAosszeg = 0 AND ePkod = '000103' AND eBszam = '43'")),
              1);
    // Two codes instead of three are refused as a usage error, and so is a list whose third code
    // has eight characters.
    EXPECT_EQ(run({charges, QStringLiteral("generate"), QStringLiteral("--codes"),
                   QStringLiteral("f011,a021")}),
              2);
    EXPECT_EQ(run({charges, QStringLiteral("generate"), QStringLiteral("--codes"),
                   QStringLiteral("f011,a021,a0222222")}),
              2);
}

// A charge entered by hand on the first of the month must not make the month look posted already,
// and its number must not be handed out again by the generation.
TEST_F(ChargesCli, AHandChargeBeforeTheMonthsRunOnItsDate) {
    load(QStringLiteral(
        "INSERT INTO partner (pKod, pm2, pFeluj, pUzem, pTart) VALUES ('000100', 80, 25, 10, 1),"
        " ('000101', 60, 0, 0, 0);"
        "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f011', 'Felújítás'), ('501', 'Egyéb');"
        "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES"
        " ('41', '2010.05.01', 'f011', 2000, '000100');"
        "UPDATE sorszam SET sEsorszam = '41';"));
    const QString charges = QStringLiteral("charges");
    EXPECT_EQ(
        run({kCharge, QStringLiteral("add"), QStringLiteral("--date"), QStringLiteral("2010.06.01"),
             QStringLiteral("--code"), QStringLiteral("501"), QStringLiteral("--amount"),
             QStringLiteral("1200.50"), QStringLiteral("--partner"), QStringLiteral("000101")}),
        0);
    // The key is 2 because one charge was loaded before. A code beginning with a digit puts the
    // amount upper. It was typed with a decimal point, and rows shows it with a comma and without
    // trailing zeros.
    EXPECT_EQ(rows(QStringLiteral("SELECT eBszam, eFosszeg, eAosszeg FROM eloiras WHERE eID = 2")),
              QStringList{QStringLiteral("42|1200,5|0")});
    EXPECT_EQ(run({charges, QStringLiteral("generate"), QStringLiteral("--codes"),
                   QStringLiteral("f011,a021,a022")}),
              0);
    // The hand charge took 42, so the generation goes on with 43. There is one number because one
    // partner gets rows; the other has zero in all three rate columns.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT lBszam FROM meloiras")),
              QStringList{QStringLiteral("43")});
    EXPECT_EQ(run({charges, QStringLiteral("date"), QStringLiteral("--date"),
                   QStringLiteral("2010.06.01")}),
              0);
    EXPECT_EQ(run({charges, QStringLiteral("post")}), 0);
    // One loaded charge, one entered by hand and three posted ones.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM eloiras")), 5);
    int status = 0;
    EXPECT_EQ(runForMessages({charges, QStringLiteral("post")}, status),
              charges::alreadyPostedText(QStringLiteral("2010.06"), 3) + QLatin1Char('\n'));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM eloiras")), 5);
}

// Every refusal must be told, return its status and change nothing, neither the charges nor the
// counter.
TEST_F(ChargesCli, RefusedEditsLeaveTheChargesAsTheyWere) {
    load(QStringLiteral(
        "INSERT INTO partner (pKod) VALUES ('100'), ('101');"
        "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f011', 'Felújítás'), ('a021', 'Üzem');"
        "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod) VALUES"
        " ('5', '2010.04.01', 'a021', 840, 0, '100'), ('6', '2010.04.01', 'f011', 0, 2000, "
        "'101');"));
    // Taken once, before the loop. As no case may change anything, the same snapshot serves them
    // all.
    const QStringList before = charges();
    const QString counter = QStringLiteral("SELECT sEsorszam FROM sorszam");
    const QStringList counterBefore = rows(counter);
    auto add = [](const QString& date, const QString& code, const QString& amount,
                  const QString& partner) {
        return QStringList{kCharge,
                           QStringLiteral("add"),
                           QStringLiteral("--date"),
                           date,
                           QStringLiteral("--code"),
                           code,
                           QStringLiteral("--amount"),
                           amount,
                           QStringLiteral("--partner"),
                           partner};
    };
    auto change = [](const QString& id, const QString& option, const QString& value) {
        return QStringList{kCharge, QStringLiteral("change"), id, option, value};
    };
    const QString ok = QStringLiteral("2010.05.01");
    struct Case {
        const char* what;
        QStringList command;
        int status;
        const char* message;  // the whole of stderr; nullptr: not compared (usage texts)
    };
    // Status 1 goes with values that can be read but do not fit the books or the rules, such as
    // 2010.02.30 or partner 10, which is only the beginning of 100. Status 2 goes with input that
    // is unusable as it stands: an amount of 12a, an empty value, a missing option, a nine-digit
    // number or a key with a letter.
    const Case cases[] = {
        {"unknown code",
         add(ok, QStringLiteral("f099"), QStringLiteral("5"), QStringLiteral("100")), 1,
         "Nincs ilyen oszlopkód!\n"},
        {"unknown partner",
         add(ok, QStringLiteral("f011"), QStringLiteral("5"), QStringLiteral("10")), 1,
         "Nincs ilyen partnerkód!\n"},
        {"zero amount",
         add(ok, QStringLiteral("f011"), QStringLiteral("0,00"), QStringLiteral("100")), 1,
         "Az összeg nulla!\n"},
        {"no such date",
         add(QStringLiteral("2010.02.30"), QStringLiteral("f011"), QStringLiteral("5"),
             QStringLiteral("100")),
         1, "Hibás dátum!\n"},
        {"blank before the code",
         add(ok, QStringLiteral(" f011"), QStringLiteral("5"), QStringLiteral("100")), 1,
         "Szóköz az oszlopkód előtt!\n"},
        {"change: unknown code",
         change(QStringLiteral("1"), QStringLiteral("--code"), QStringLiteral("a099")), 1,
         "Nincs ilyen oszlopkód!\n"},
        {"change: zero amount",
         change(QStringLiteral("2"), QStringLiteral("--amount"), QStringLiteral("0")), 1,
         "Az összeg nulla!\n"},
        {"change: bad date",
         change(QStringLiteral("1"), QStringLiteral("--date"), QStringLiteral("2010.13.01")), 1,
         "Hibás dátum!\n"},
        {"change: no such charge",
         change(QStringLiteral("7"), QStringLiteral("--amount"), QStringLiteral("5")), 1,
         "Nincs 7 azonosítójú előírás!\n"},
        {"delete: no such charge",
         {kCharge, QStringLiteral("delete"), QStringLiteral("7")},
         1,
         "Nincs 7 azonosítójú előírás!\n"},
        {"amount is not a number",
         add(ok, QStringLiteral("f011"), QStringLiteral("12a"), QStringLiteral("100")), 2, nullptr},
        {"empty value", add(ok, QStringLiteral("f011"), QStringLiteral("5"), QString()), 2,
         nullptr},
        {"option left out",
         {kCharge, QStringLiteral("add"), QStringLiteral("--date"), ok},
         2,
         nullptr},
        {"number of 9 digits",
         add(ok, QStringLiteral("f011"), QStringLiteral("5"), QStringLiteral("100"))
             << QStringLiteral("--number") << QStringLiteral("123456789"),
         2, nullptr},
        {"number with a letter",
         change(QStringLiteral("1"), QStringLiteral("--number"), QStringLiteral("5a")), 2, nullptr},
        {"change: key is not a number",
         change(QStringLiteral("x1"), QStringLiteral("--amount"), QStringLiteral("5")), 2, nullptr},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a status that was never set could not pass for a right one.
        int status = -1;
        const QString messages = runForMessages(c.command, status);
        EXPECT_EQ(status, c.status) << c.what;
        if (c.message) {
            EXPECT_EQ(messages, QString::fromUtf8(c.message)) << c.what;
        }
        EXPECT_FALSE(messages.isEmpty()) << c.what;
        EXPECT_EQ(charges(), before) << c.what;
        // A refused add must not use up a number either, or the sequence would get a gap.
        EXPECT_EQ(rows(counter), counterBefore) << c.what;
    }
}

TEST_F(ChargesCli, AddChangeDeleteAndList) {
    load(QStringLiteral(
        "INSERT INTO partner (pKod) VALUES ('100'), ('101');"
        "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f011', 'Felújítás'), ('a021', 'Üzem');"
        "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod) VALUES"
        " ('5', '2010.04.01', 'a021', 840, 0, '100'), ('6', '2010.04.01', 'f011', 2000, 0, "
        "'101');"));
    int status = -1;
    // Left out on change: the stored values stay, the side included (a posted f011 charge keeps
    // its amount upper); the other row is not touched.
    const QStringList second = rows(QStringLiteral("SELECT * FROM eloiras WHERE eID = 1"));
    // A successful change says nothing on stderr; the delete further down does.
    EXPECT_EQ(runForMessages({kCharge, QStringLiteral("change"), QStringLiteral("2"),
                              QStringLiteral("--amount"), QStringLiteral("2100,5")},
                             status),
              QString());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(charges(),
              (QStringList{second.first(), QStringLiteral("2|6|2010.04.01|f011|2100,5|0|101")}));
    // A new code letter puts the amount where the rule says; a number is kept as given.
    EXPECT_EQ(run({kCharge, QStringLiteral("change"), QStringLiteral("1"), QStringLiteral("--code"),
                   QStringLiteral("f011"), QStringLiteral("--partner"), QStringLiteral("101"),
                   QStringLiteral("--number"), QStringLiteral("0007")}),
              0);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM eloiras WHERE eID = 1")),
              QStringList{QStringLiteral("1|0007|2010.04.01|f011|0|840|101")});
    // The date may be typed without leading zeros; 2010.5.2 is stored as 2010.05.02. The negative
    // amount stays upper, as for any new charge on a code beginning with a.
    EXPECT_EQ(run({kCharge, QStringLiteral("add"), QStringLiteral("--number"), QStringLiteral("9"),
                   QStringLiteral("--date"), QStringLiteral("2010.5.2"), QStringLiteral("--code"),
                   QStringLiteral("a021"), QStringLiteral("--amount"), QStringLiteral("-12.25"),
                   QStringLiteral("--partner"), QStringLiteral("100")}),
              0);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM eloiras WHERE eID = 3")),
              QStringList{QStringLiteral("3|9|2010.05.02|a021|-12,25|0|100")});
    EXPECT_EQ(rows(QStringLiteral("SELECT sEsorszam FROM sorszam")),
              QStringList{QStringLiteral("9")})
        << "numbers given above the counter move it on (0007, then 9)";

    // The closing words go to stderr although the deletion succeeded, so a script should judge by
    // the status and not by whether stderr is empty.
    EXPECT_EQ(runForMessages({kCharge, QStringLiteral("delete"), QStringLiteral("2")}, status),
              QStringLiteral("Az előírás sor törlölve!\n"));
    EXPECT_EQ(status, 0);
    // Two loaded charges and one added, less the one deleted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM eloiras")), 2);
}
