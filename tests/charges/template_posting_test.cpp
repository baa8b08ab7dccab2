// A month posted once: the posting refused for a month posted already (whatever the template's
// numbers and date within the month), its record, and the undo of the last posting, each with the
// charges and the record compared before and after.
#include "charges/template_posting.h"
#include "charges/template_operations.h"
#include "cli/cli_main.h"
#include "db/books_state.h"
#include "db/schema_compare.h"
#include "patterns/user_messages.h"
#include "tests/support/test_database.h"

#include <QTemporaryDir>

namespace {

// Runs the posting of the charge template and its undo against a test database. SetUp gives two
// partners, a generated template and the date 2027.01.01; generating and dating have to come
// before the first posting. The tests post, change the books or the template, try again, and
// compare snapshots of the charges and the posting records, along with the outcome and the exact
// messages. Tests built on a table of cases clean the tables and call SetUp by hand for each case.
// The last test drops the record table and gets it back through the command line's upgrade.
class Posting : public DbTest {
  protected:
    // Two partners at three codes give six charges: 2000, 800 and 400 for 000100, then 1200, 600
    // and 0 for 000101. The zero charge is posted too, which is why the tests expect 6 and not 5.
    void SetUp() override {
        DbTest::SetUp();
        load(
            QStringLiteral("INSERT INTO partner (pKod, pm2, pFeluj, pUzem, pTart) VALUES"
                           " ('000100', 80, 25, 10, 5), ('000101', 60, 20, 10, 0);"));
        generate();
        date(QDate(2027, 1, 1));
        messages.texts.clear();
    }
    void generate(int partners = 2) {
        ASSERT_EQ(charges::generateTemplate(data(), messages, QStringLiteral("f011"),
                                            QStringLiteral("a021"), QStringLiteral("a022"))
                      .partners,
                  partners);
    }
    void date(const QDate& d) { ASSERT_FALSE(charges::dateTemplate(data(), messages, d)); }
    // Checks with EXPECT because a function that returns a value cannot use ASSERT. Callers
    // compare the returned count themselves, and a posting that was not done prints the messages
    // that explain it.
    qint64 post() {
        const auto r = charges::postTemplate(data(), messages);
        EXPECT_EQ(outcome(r.refusal), "done") << messages.texts.join('|').toStdString();
        return r.charges;
    }
    // The charges and the record of the postings (without its time), whole.
    QStringList books() {
        return rows(QStringLiteral("SELECT eID, eBszam, eKkelt, eoKod, CAST(eFosszeg AS CHAR), "
                                   "CAST(eAosszeg AS CHAR), ePkod FROM eloiras ORDER BY eID")) +
               rows(QStringLiteral(
                   "SELECT gID, gKkelt, gBszamtol, gBszamig, gDarab, CAST(gOsszeg AS CHAR), gEtol, "
                   "gEig, gEllenor, gTetel, gFelhasznalo FROM feladas ORDER BY gID"));
    }
    // Keeps the texts shown, questions included. Where a test sets no answers the undo's question
    // counts as a yes; answers = {false} stands for a No.
    RecordingMessages messages;
};

}  // namespace

TEST_F(Posting, TheSameMonthIsRefusedWhateverTheDateAndNumbersAndTheNextMonthPosts) {
    struct Case {
        const char* name;
        std::function<void()> before;  // between the first posting and the second
    };
    const Case cases[] = {
        {"the same date", [] {}},
        {"another date of the month", [&] { date(QDate(2027, 1, 31)); }},
        {"the template generated again (new numbers)",
         [&] {
             generate();
             date(QDate(2027, 1, 1));
         }},
        {"generated again and dated in the month",
         [&] {
             generate();
             date(QDate(2027, 1, 15));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest calls SetUp once per test, not per case. Cleaning and setting up by hand
        // gives each case fresh books; otherwise the first posting of the second case would find
        // January posted already.
        TestDatabase::get().cleanTables();
        SetUp();
        ASSERT_EQ(post(), 6);
        c.before();
        messages.texts.clear();
        const QStringList before = books();
        const auto again = charges::postTemplate(data(), messages);
        EXPECT_EQ(outcome(again.refusal), "refused");
        EXPECT_EQ(messages.texts,
                  QStringList{charges::alreadyPostedText(QStringLiteral("2027.01"), 6)});
        EXPECT_EQ(books(), before) << "nothing changed";
        // The dialog offers nothing when every partner has the month's charges.
        messages.texts.clear();
        EXPECT_EQ(
            outcome(charges::postTemplate(data(), messages, charges::PartlyPosted::OfferTheRest)
                        .refusal),
            "refused");
        EXPECT_EQ(messages.texts.size(), 1);
        date(QDate(2027, 2, 1));
        EXPECT_EQ(post(), 6);
        // One record for January and one for February: the two refused attempts in between must
        // not leave a record.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM feladas")), 2);
    }
}

TEST_F(Posting, EachPostingIsRecordedAndTheLastOneTakenBackWhole) {
    load(
        QStringLiteral("INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES "
                       "('NY', '2026.12.31', 'a07001', 100, '000100');"));
    // Despite its name this snapshot holds the one charge loaded above. It shows later that the
    // undo keeps charges that belong to no posting.
    const QStringList empty = books();
    ASSERT_EQ(post(), 6);
    const auto list = charges::listPostings(data());
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].date, QDate(2027, 1, 1));
    // A number belongs to a partner, not to a charge: the six charges run under 1 for 000100 and 2
    // for 000101.
    EXPECT_EQ(list[0].firstNumber, QStringLiteral("1"));
    EXPECT_EQ(list[0].lastNumber, QStringLiteral("2"));
    EXPECT_EQ(list[0].count, 6);
    // 80 x (25 + 10 + 5) + 60 x (20 + 10 + 0)
    EXPECT_EQ(list[0].total.pointText(), QStringLiteral("5000"));
    EXPECT_EQ(list[0].user, QStringLiteral("lirabo"));
    // The time differs on each run, so only its length is checked: a date and time to the second,
    // as in 2027-01-01 08:00:00, take 19 characters.
    EXPECT_EQ(list[0].postedAt.size(), 19);
    // The charge loaded at the start took id 1, so the six posted charges have the ids 2 to 7.
    EXPECT_EQ(rows(QStringLiteral("SELECT gEtol, gEig FROM feladas")),
              QStringList{QStringLiteral("2|7")});
    const QStringList january = books();

    date(QDate(2027, 2, 1));
    ASSERT_EQ(post(), 6);
    messages.texts.clear();
    // The last posting goes, February; January stays.
    const auto feb = charges::undoLastPosting(data(), messages);
    EXPECT_EQ(outcome(feb.refusal), "done");
    EXPECT_EQ(feb.charges, 6);
    EXPECT_EQ(messages.texts,
              (QStringList{QStringLiteral("A(z) 2027.02.01 feladás (6 előírás, 5 000 Ft) "
                                          "visszavonása törli az előírásait. Folytatja?"),
                           QStringLiteral("A(z) 2027.02.01 feladás visszavonva: 6 előírás "
                                          "törölve.")}));
    EXPECT_EQ(books(), january);
    // With February gone, January is the last posting, so the undo can be repeated back to the
    // first record. The charge left then has no record, and a further undo is refused.
    EXPECT_EQ(outcome(charges::undoLastPosting(data(), messages).refusal), "done");
    EXPECT_EQ(books(), empty) << "the books as they were before January's posting";
    messages.texts.clear();
    EXPECT_EQ(outcome(charges::undoLastPosting(data(), messages).refusal), "refused");
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Nincs visszavonható feladás.")});

    // After the undo the month posts again.
    date(QDate(2027, 1, 1));
    EXPECT_EQ(post(), 6);
}

TEST_F(Posting, TheUndoIsRefusedOnceAChargeChangedOrWasPaidOrTheMonthClosed) {
    const QString changed = QStringLiteral(
        "A(z) 2027.01.01 feladás nem vonható vissza: előírásai közül azóta töröltek vagy "
        "módosítottak. A hibás tételeket az Előírások között javítsa.");
    const QString paid = QStringLiteral(
        "A(z) 2027.01.01 feladás nem vonható vissza: partnereire azóta befizetést könyveltek "
        "(a(z) B2701 bizonylaton).");
    // %1 is filled per case with the settlement date. The payment is on 000101, a partner of the
    // posting, and its number B2701 has to reappear in the refusal.
    const QString payment = QStringLiteral(
        "INSERT INTO fej (fBszam, fKkelt) VALUES ('B2701', '%1');"
        "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tPkod) VALUES ('B2701', 'f011', 100, "
        "'000101');");
    struct Case {
        const char* name;
        QString change;
        QString refusal;  // empty: the undo runs
    };
    // The changes rely on the posted ids 1 to 6. Swapping 1200 and 600 between ids 4 and 5 leaves
    // the count at 6 and the total at 5000, and the date, code, partner and number cases alter id
    // 6, whose amount is 0, so comparing count and total alone would miss them. Moving an amount
    // across sets eAosszeg first because MySQL applies assignments from left to right; reversed,
    // both sides would end at 0. A payment dated in the posting's month blocks the undo, one dated
    // the day before the posting does not.
    const Case cases[] = {
        {"a charge deleted", QStringLiteral("DELETE FROM eloiras WHERE eID = 3;"), changed},
        {"an amount changed", QStringLiteral("UPDATE eloiras SET eFosszeg = 2001 WHERE eID = 1;"),
         changed},
        {"an amount moved to the other side",
         QStringLiteral("UPDATE eloiras SET eAosszeg = eFosszeg, eFosszeg = 0 WHERE eID = 1;"),
         changed},
        {"two amounts swapped",
         QStringLiteral("UPDATE eloiras SET eFosszeg = IF(eID = 4, 600, 1200) WHERE eID IN (4, "
                        "5);"),
         changed},
        {"a date changed",
         QStringLiteral("UPDATE eloiras SET eKkelt = '2027.01.02' WHERE eID = 6;"), changed},
        {"a code changed", QStringLiteral("UPDATE eloiras SET eoKod = 'a023' WHERE eID = 6;"),
         changed},
        {"a partner changed", QStringLiteral("UPDATE eloiras SET ePkod = '000102' WHERE eID = 6;"),
         changed},
        {"a number changed", QStringLiteral("UPDATE eloiras SET eBszam = '9' WHERE eID = 6;"),
         changed},
        {"a payment of the month booked since", payment.arg(QStringLiteral("2027.01.10")), paid},
        {"a payment of December booked since", payment.arg(QStringLiteral("2026.12.31")), {}},
        {"a charge of another partner added",
         QStringLiteral("INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES "
                        "('3', '2027.01.05', 'f011', 10, '000102');"),
         {}},
        {"the month closed by an opening",
         QStringLiteral("INSERT INTO nyitas (yKkelt, yBszam) VALUES ('2027.02.01', 'NY');"),
         QStringLiteral("A 2027.02.01 előtti időszak lezárva (nyitás). Előbb vonja vissza a "
                        "nyitást.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase::get().cleanTables();
        SetUp();
        ASSERT_EQ(post(), 6);
        load(c.change);
        messages.texts.clear();
        const QStringList before = books();
        const auto r = charges::undoLastPosting(data(), messages);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(outcome(r.refusal), "done") << messages.texts.join('|').toStdString();
            // Only the posted ids must be gone: the charge added for 000102 has a later id and is
            // not part of the posting.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM eloiras WHERE eID <= 6")), 0);
            continue;
        }
        EXPECT_EQ(outcome(r.refusal), "refused");
        EXPECT_EQ(messages.texts, QStringList{c.refusal});
        EXPECT_EQ(books(), before) << "nothing changed";
    }

    // "Nem" to the question changes nothing.
    TestDatabase::get().cleanTables();
    SetUp();
    ASSERT_EQ(post(), 6);
    const QStringList before = books();
    messages.answers = {false};
    EXPECT_EQ(outcome(charges::undoLastPosting(data(), messages).refusal), "refused");
    EXPECT_EQ(books(), before);
}

TEST_F(Posting, BooksPostedBeforeTheRecordAreKnownByTheirNumbers) {
    // Posted by the earlier program: each partner's three rows under one number, no record. A
    // charge entered by hand has a number of its own.
    const QString earlier = QStringLiteral(
        "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES"
        " ('31', '%1', 'f011', 2000, '000100'), ('31', '%1', 'a021', 800, '000100'),"
        " ('31', '%1', 'a022', 400, '000100'), ('32', '%1', 'f011', 1200, '000101'),"
        " ('32', '%1', 'a021', 600, '000101'), ('32', '%1', 'a022', 0, '000101');");
    struct Case {
        const char* name;
        QString fixture;
        qint64 found;  // the month's charges taken for posted; 0: the posting runs
    };
    // Rows on the template's codes under one shared number are taken for a posting, whatever day
    // of the month they stand on. arg replaces each %1, so one date reaches all six rows. A lone
    // row is passed over when its number is its own (40), but counts when the template holds that
    // number for the partner (2 for 000101): the posting is then refused with a count of 1.
    const Case cases[] = {
        {"the month posted by the earlier program", earlier.arg(QStringLiteral("2027.01.01")), 6},
        {"posted on another day of the month", earlier.arg(QStringLiteral("2027.01.03")), 6},
        {"the month before posted", earlier.arg(QStringLiteral("2026.12.01")), 0},
        {"a hand charge on a template code",
         QStringLiteral("INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES "
                        "('40', '2027.01.01', 'f011', 2000, '000100');"),
         0},
        {"a single posted row under the template's number",
         QStringLiteral("INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES "
                        "('2', '2027.01.20', 'a021', 600, '000101');"),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase::get().cleanTables();
        SetUp();
        load(c.fixture);
        const QStringList before = books();
        const auto r = charges::postTemplate(data(), messages);
        if (c.found == 0) {
            EXPECT_EQ(outcome(r.refusal), "done") << messages.texts.join('|').toStdString();
            continue;
        }
        EXPECT_EQ(outcome(r.refusal), "refused");
        EXPECT_EQ(messages.texts,
                  QStringList{charges::alreadyPostedText(QStringLiteral("2027.01"), c.found)});
        EXPECT_EQ(books(), before);
    }
}

TEST_F(Posting, TheDialogMayPostThePartnersThatHaveNoneAfterAYes) {
    ASSERT_EQ(post(), 6);
    // A new flat joins in January; the template is generated again.
    load(
        QStringLiteral("INSERT INTO partner (pKod, pm2, pFeluj, pUzem, pTart) VALUES "
                       "('000102', 50, 20, 10, 2);"));
    // Generating again gives the three partners the numbers 3, 4 and 5, while January's posted
    // charges keep 1 and 2.
    generate(3);
    date(QDate(2027, 1, 1));
    messages.texts.clear();
    const QStringList before = books();
    // The refusal and the question arrive as one text, parted by \r: 6 charges found, 1 partner
    // without any.
    const QString asked = charges::alreadyPostedText(QStringLiteral("2027.01"), 6) +
                          QStringLiteral("\r") +
                          charges::postTheRestQuestion(QStringLiteral("2027.01"), 1);
    EXPECT_EQ(
        asked.section('\r', 1),
        QStringLiteral("1 partnernek még nincs feladott előírása a(z) 2027.01 hónapra. Csak az ő "
                       "előírásaikat adja fel?"));

    // The command line refuses; the dialog asks, and "Nem" changes nothing.
    EXPECT_EQ(outcome(charges::postTemplate(data(), messages).refusal), "refused");
    messages.answers = {false};
    EXPECT_EQ(
        outcome(
            charges::postTemplate(data(), messages, charges::PartlyPosted::OfferTheRest).refusal),
        "refused");
    EXPECT_EQ(messages.texts.last(), asked);
    EXPECT_EQ(books(), before);

    messages.texts.clear();
    messages.answers = {true};
    const auto r = charges::postTemplate(data(), messages, charges::PartlyPosted::OfferTheRest);
    EXPECT_EQ(outcome(r.refusal), "done");
    EXPECT_EQ(r.charges, 3);
    EXPECT_EQ(messages.texts,
              (QStringList{asked, QStringLiteral("3 előírás feladva 2027.01.01 dátummal")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT ePkod FROM eloiras WHERE eID > 6")),
              QStringList{QStringLiteral("000102")});
    // January now has two records. The second covers 3 charges under the single number 5, the new
    // partner's; 3 and 4 belong to partners already charged and are skipped.
    EXPECT_EQ(rows(QStringLiteral("SELECT gDarab, gBszamtol, gBszamig FROM feladas ORDER BY gID")),
              (QStringList{QStringLiteral("6|1|2"), QStringLiteral("3|5|5")}));
    // Now every partner has January.
    messages.texts.clear();
    EXPECT_EQ(
        outcome(
            charges::postTemplate(data(), messages, charges::PartlyPosted::OfferTheRest).refusal),
        "refused");
    // 9 is the 6 charges of the first posting and the 3 of the second: the count covers the month,
    // not a single record.
    EXPECT_EQ(messages.texts,
              QStringList{charges::alreadyPostedText(QStringLiteral("2027.01"), 9)});
}

// Books of the version before the record: told to run the upgrade, which adds the table.
TEST_F(Posting, BooksWithoutTheRecordAreUpgraded) {
    QTemporaryDir dir;
    const QString config = TestDatabase::get().writeConfig(dir.path());
    const auto cli = [&](const QStringList& command) {
        return runCli(QStringList{QStringLiteral("--config"), config, QStringLiteral("--workdir"),
                                  dir.filePath(QStringLiteral("work")),
                                  QStringLiteral("--server-dir"),
                                  dir.filePath(QStringLiteral("server"))} +
                      command);
    };
    data().execute(QStringLiteral("DROP TABLE feladas"));
    // books:: names the namespace although the fixture has a method books(): before :: the
    // compiler looks only for namespaces, types and templates.
    const books::Inspection seen = books::inspect(data());
    EXPECT_EQ(seen.state, books::State::Earlier);
    EXPECT_EQ(seen.missing, QStringList{QStringLiteral("a(z) feladas tábla")});
    QStringList differences;
    for (const auto& d : schema::compare(data())) differences << d.text;
    EXPECT_TRUE(differences.contains(QStringLiteral("feladas: a tábla hiányzik")))
        << differences.join('\n').toStdString();
    // On books of the earlier state this command ends with exit code 3, while the upgrade has to
    // accept the same books and end with 0.
    EXPECT_EQ(cli({QStringLiteral("charges"), QStringLiteral("postings")}), 3);
    EXPECT_EQ(cli({QStringLiteral("db"), QStringLiteral("upgrade")}), 0);
    EXPECT_EQ(books::inspect(data()).state, books::State::Whole);
    EXPECT_EQ(cli({QStringLiteral("charges"), QStringLiteral("post")}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM feladas")), 1);
}
