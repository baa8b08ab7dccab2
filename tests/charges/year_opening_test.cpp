// The year opening against the database: the balances it carries, the range, the totals, the
// checks before anything changes, the all-or-nothing replacement of the charges, and each line
// and charge carried exactly once across successive openings.
#include "charges/year_opening.h"
#include "db/db_error.h"
#include "patterns/user_messages.h"
#include "statements/work_ledger.h"
#include "tests/support/test_database.h"
#include "values/formats.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using charges::OpeningInputs;

namespace {

// Runs the year opening on a test database and compares what it leaves in the charges, the record
// of openings and the scratch tables. The tests build books out of vouchers and charges, run the
// opening through one helper and read the tables back as sorted text rows, checking the messages
// alongside. An opening replaces the charges dated before it with one balance for each partner in
// the range that has entries, keeps the later charges and is recorded. The next one must be dated
// after the last recorded, so successive openings run in date order. Other tests break a step on
// purpose to see what is left behind.
class YearOpening : public DbTest {
  protected:
    // The codes of the boxes registered, and the ends of the ranges the tests open.
    void SetUp() override {
        DbTest::SetUp();
        load(QStringLiteral(
            "INSERT INTO oszlopkod (oKod) VALUES ('a071'), ('a072');"
            "INSERT INTO partner (pKod) VALUES ('000000'), ('100000'), ('293711'), ('999999');"));
    }
    QStringList books() {
        return charges() + rows(QStringLiteral("SELECT * FROM nyitas ORDER BY yID"));
    }
    // Sorted by partner before date, so the expected rows depend little on the order of booking.
    // The method shares its name with the namespace charges; charges:: still reaches the
    // namespace, since a function is passed over before ::.
    QStringList charges() {
        return rows(QStringLiteral(
            "SELECT eBszam, eKkelt, eoKod, CAST(eFosszeg AS CHAR), CAST(eAosszeg AS CHAR), ePkod "
            "FROM eloiras ORDER BY ePkod, eKkelt, eID"));
    }
    // Each partner's balance as the books show it from the date on: its charges plus the lines
    // settled on or after the date.
    QStringList balancesFrom(const QString& date) {
        // The charges need no date limit: after an opening they start with its balances, while
        // older voucher lines stay in the books and would count twice without the >= condition.
        // UNION ALL keeps equal rows, so two lines of the same partner and amount both add up.
        return rows(
            QStringLiteral(
                "SELECT p, CAST(SUM(b) AS CHAR) FROM ("
                " SELECT ePkod AS p, eFosszeg - eAosszeg AS b FROM eloiras"
                " UNION ALL SELECT tPkod, tFosszeg - tAosszeg FROM tetelek"
                " JOIN fej ON fBszam = tBszam WHERE fKkelt >= '%1') x GROUP BY p ORDER BY p")
                .arg(date));
    }

    // A voucher with one line per (partner, upper, lower), settled on the date.
    void voucher(const QString& number, const QString& date,
                 const QVector<std::tuple<QString, int, int>>& lines) {
        load(QStringLiteral("INSERT INTO fej (fBszam, fTkelt, fKkelt) VALUES ('%1', '%2', '%2');")
                 .arg(number, date));
        for (const auto& [partner, upper, lower] : lines)
            load(QStringLiteral("INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) "
                                "VALUES ('%1', 'f011', %2, %3, '%4');")
                     .arg(number)
                     .arg(upper)
                     .arg(lower)
                     .arg(partner));
    }
    void charge(const QString& partner, const QString& date, int upper, int lower = 0) {
        load(
            QStringLiteral("INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod) "
                           "VALUES ('77', '%1', 'a021', %2, %3, '%4');")
                .arg(date)
                .arg(upper)
                .arg(lower)
                .arg(partner));
    }

    // Gives inputs whose codes and range SetUp has registered, so only the date or a changed field
    // can spoil them. The date is text so that a day that does not exist can be passed, and the
    // method is static because a lambda without captures calls it.
    static OpeningInputs inputs(const QString& date, const QString& from = QStringLiteral("000000"),
                                const QString& to = QStringLiteral("999999")) {
        return {QStringLiteral("NY"),   date, QStringLiteral("a071"),
                QStringLiteral("a072"), from, to};
    }
    charges::OpeningResult open(const OpeningInputs& in) {
        return charges::runYearOpening(data(), messages, in);
    }

    RecordingMessages messages;
};

TEST_F(YearOpening, CarriesEachPartnersBalanceOnItsCodeWithTheNumberAndDate) {
    // 100001: upper 30000, lower 25000 over lines and charges; 100002: 10000 and 12000;
    // 100003 evens out; lines of 1998 count like any other; a line without a partner code forms
    // the group under the empty code, below the range.
    voucher(QStringLiteral("1"), QStringLiteral("1998.03.01"),
            {{"100001", 10000, 0}, {"100002", 0, 12000}});
    voucher(QStringLiteral("2"), QStringLiteral("2010.06.01"),
            {{"100001", 0, 25000}, {"100003", 500, 0}, {"", 9, 0}});
    charge(QStringLiteral("100001"), QStringLiteral("2010.01.01"), 20000);
    charge(QStringLiteral("100002"), QStringLiteral("2010.01.01"), 10000);
    charge(QStringLiteral("100003"), QStringLiteral("2010.02.01"), 0, 500);
    charge(QStringLiteral("293712"), QStringLiteral("2010.02.01"), 4000);
    load(QStringLiteral("INSERT INTO partner (pKod) VALUES ('100004');"));

    // The balances come out as 10000 - 25000 + 20000 = 5000 for 100001, -12000 + 10000 = -2000 for
    // 100002 and 500 - 500 = 0 for 100003. The sign picks the code and the side: 5000 goes on a071
    // in eFosszeg, -2000 on a072 as 2000 in eAosszeg, and 0 on a071 with both sides at 0.
    const auto r = open(
        inputs(QStringLiteral("2011.01.01"), QStringLiteral("100000"), QStringLiteral("293711")));

    // The question counts registered partners in the range, not those with a balance: 100004 is
    // counted though it gets no charge, and 100001 gets a charge though it has no row in partner.
    EXPECT_EQ(outcome(r.refusal), "done");
    // The registered partners of the range: 100000, 100004 and 293711.
    EXPECT_EQ(
        messages.texts,
        (QStringList{QStringLiteral(
                         "2 partner a tartományon kívül: egyenlegük nem kerül át\r000000, 999999"),
                     QStringLiteral("A(z) 2011.01.01 nyitás 3 partner előírását cseréli le. "
                                    "Folytatja?"),
                     charges::openingDoneText()}));
    // 293712 lies above the range: its charge is gone all the same and it gets none.
    EXPECT_EQ(charges(), (QStringList{"NY|2011.01.01|a071|5000.0000|0.0000|100001",
                                      "NY|2011.01.01|a072|0.0000|2000.0000|100002",
                                      "NY|2011.01.01|a071|0.0000|0.0000|100003"}));
    EXPECT_EQ(r.sumF, Money::forints(5000));
    EXPECT_EQ(r.sumA, Money::forints(2000));
    // The scratch tables: each partner's sums of lines and of charges, and the balance rows.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM munka")), QStringList{"8"});
    // The eight rows in munka are four groups of lines (the empty code, 100001, 100002, 100003)
    // and four of charges (100001, 100002, 100003, 293712). nf joins them into five balances and
    // still holds the partners outside the range, whose 9 and 4000 are missing from the charges
    // and totals above.
    EXPECT_EQ(rows(QStringLiteral("SELECT nPkod, CAST(nF1 AS CHAR) FROM nf ORDER BY nPkod")),
              (QStringList{"|9.0000", "100001|5000.0000", "100002|-2000.0000", "100003|0.0000",
                           "293712|4000.0000"}));
    // The record: the range and the totals written, for the list of openings.
    ASSERT_EQ(charges::listOpenings(data()).size(), 1);
    const charges::OpeningRecord o = charges::listOpenings(data()).first();
    EXPECT_EQ(QStringList({fmt::formatDate(o.date), o.number, o.fromPartner, o.toPartner}),
              QStringList({"2011.01.01", "NY", "100000", "293711"}));
    EXPECT_EQ(o.sumF, Money::forints(5000));
    EXPECT_EQ(o.sumA, Money::forints(2000));
}

TEST_F(YearOpening, ARunOverNoBooksWritesNothingAndTotalsZero) {
    // Four partners are registered but none has a line or a charge, so there is no balance to
    // write. That differs from entries that even out, which do get a row with zeros.
    const auto r = open(inputs(QStringLiteral("2011.01.01")));
    EXPECT_EQ(outcome(r.refusal), "done");
    EXPECT_TRUE(charges().isEmpty());
    EXPECT_EQ(r.sumF, Money());
    EXPECT_EQ(r.sumA, Money());
}

TEST_F(YearOpening, InputsAreCheckedBeforeAnythingChanges) {
    charge(QStringLiteral("100001"), QStringLiteral("2010.01.01"), 100);
    // The rows marked régi show whether a refused run touched the scratch tables. 100101 and
    // 101428 are both registered, so the reversed range below fails on its order alone.
    load(QStringLiteral(
        "INSERT INTO partner (pKod) VALUES ('100101'), ('101428');"
        "INSERT INTO nyitas (yKkelt, yBszam, yTetel) VALUES ('2010.01.01', 'RÉGI', 0);"
        "INSERT INTO munka (mBszam, mPkod) VALUES ('régi', '100001');"
        "INSERT INTO nf (nBszam) VALUES ('régi');"));
    const QStringList before = books();
    struct Case {
        const char* name;
        OpeningInputs in;
        QString field;
        QString text;
    };
    // Starts from inputs that would be accepted and spoils one field, so each refusal has a single
    // cause. The parameter is a plain function pointer, which a lambda converts to only while it
    // captures nothing.
    const auto with = [](void (*change)(OpeningInputs&)) {
        OpeningInputs in = inputs(QStringLiteral("2011.01.01"));
        change(in);
        return in;
    };
    const QString badCode = QStringLiteral("Az oszlopkód legfeljebb 6 karakter lehet!");
    // The long values lie one past the limit, 9 characters for 8 and 7 for 6. a07 is a prefix of
    // the registered a071 and is still refused, so codes are matched whole. 100001 has a charge
    // but no row in partner, and the charge does not make it a valid end of the range; 10l428 has
    // a letter l in the place of a 1.
    const Case cases[] = {
        {"no number", with([](OpeningInputs& in) { in.number.clear(); }), QStringLiteral("number"),
         QStringLiteral("Adja meg a bizonylatszámot!")},
        {"long number", with([](OpeningInputs& in) { in.number = QStringLiteral("123456789"); }),
         QStringLiteral("number"), QStringLiteral("A bizonylatszám legfeljebb 8 karakter lehet!")},
        {"no date", inputs(QString()), QStringLiteral("date"), QStringLiteral("Hibás dátum!")},
        {"no such day", inputs(QStringLiteral("2011.13.01")), QStringLiteral("date"),
         QStringLiteral("Hibás dátum!")},
        {"date of the last opening", inputs(QStringLiteral("2010.01.01")), QStringLiteral("date"),
         QStringLiteral("A nyitás dátumának a legutóbbi nyitás (2010.01.01) utáninak kell lennie! "
                        "Ha azt kell megismételni, előbb vonja vissza.")},
        {"before the last opening", inputs(QStringLiteral("2009.06.30")), QStringLiteral("date"),
         QStringLiteral("A nyitás dátumának a legutóbbi nyitás (2010.01.01) utáninak kell lennie! "
                        "Ha azt kell megismételni, előbb vonja vissza.")},
        {"no over code", with([](OpeningInputs& in) { in.overCode.clear(); }),
         QStringLiteral("overCode"), QStringLiteral("Adja meg a túlfizetés kódját!")},
        {"long over code", with([](OpeningInputs& in) { in.overCode = QStringLiteral("a071000"); }),
         QStringLiteral("overCode"), badCode},
        {"unregistered over code",
         with([](OpeningInputs& in) { in.overCode = QStringLiteral("a079"); }),
         QStringLiteral("overCode"),
         QStringLiteral("A túlfizetés kódja (a079) nincs az oszlopkódok között!")},
        {"long arrears code",
         with([](OpeningInputs& in) { in.arrearsCode = QStringLiteral("a072000"); }),
         QStringLiteral("arrearsCode"), badCode},
        {"unregistered arrears code",
         with([](OpeningInputs& in) { in.arrearsCode = QStringLiteral("a07"); }),
         QStringLiteral("arrearsCode"),
         QStringLiteral("A hátralék kódja (a07) nincs az oszlopkódok között!")},
        {"no first partner", with([](OpeningInputs& in) { in.fromPartner.clear(); }),
         QStringLiteral("fromPartner"), QStringLiteral("Adja meg a kezdő partnerkódot!")},
        {"mistyped first partner",
         with([](OpeningInputs& in) { in.fromPartner = QStringLiteral("10l428"); }),
         QStringLiteral("fromPartner"),
         QStringLiteral("A kezdő partnerkód (10l428) nincs a partnerek között!")},
        {"no last partner", with([](OpeningInputs& in) { in.toPartner.clear(); }),
         QStringLiteral("toPartner"), QStringLiteral("Adja meg a záró partnerkódot!")},
        {"unregistered last partner",
         with([](OpeningInputs& in) { in.toPartner = QStringLiteral("100001"); }),
         QStringLiteral("toPartner"),
         QStringLiteral("A záró partnerkód (100001) nincs a partnerek között!")},
        {"reversed range",
         inputs(QStringLiteral("2011.01.01"), QStringLiteral("101428"), QStringLiteral("100101")),
         QStringLiteral("fromPartner"),
         QStringLiteral("A kezdő partnerkód (101428) nagyobb a záró partnerkódnál (100101)!")},
    };
    // The books are not reset between cases: one comparison after the loop covers all of them, the
    // declined run included.
    for (const Case& c : cases) {
        messages.texts.clear();
        const auto r = open(c.in);
        EXPECT_EQ(outcome(r.refusal), "refused") << c.name;
        EXPECT_EQ(r.refusal.field, c.field) << c.name;
        EXPECT_EQ(messages.texts, QStringList{c.text}) << c.name;
    }
    // "Nem" to the question: asked once, nothing else said or changed.
    messages.texts.clear();
    messages.answers = {false};
    const auto r = open(
        inputs(QStringLiteral("2011.01.01"), QStringLiteral("100101"), QStringLiteral("101428")));
    EXPECT_EQ(outcome(r.refusal), "refused");
    // No input is at fault after a No, so the refusal names no field.
    EXPECT_TRUE(r.refusal.field.isEmpty());
    EXPECT_EQ(
        messages.texts,
        (QStringList{
            QStringLiteral(
                "4 partner a tartományon kívül: egyenlegük nem kerül át\r000000, 100000, "
                "293711, 999999"),
            QStringLiteral("A(z) 2011.01.01 nyitás 2 partner előírását cseréli le. Folytatja?")}));

    EXPECT_EQ(books(), before);
    EXPECT_EQ(rows(QStringLiteral("SELECT mBszam FROM munka")), QStringList{"régi"});
    EXPECT_EQ(rows(QStringLiteral("SELECT nBszam FROM nf")), QStringList{"régi"});
}

// A trigger that fails every statement of one kind on a table, dropped again by its guard. A
// temporary table takes no trigger: the run works on the books' own scratch tables meanwhile.
struct FailingTrigger {
    // Members are built in the order they are declared, so books is in place before the trigger is
    // created, and it is released only after the destructor's body has dropped the trigger. Keep
    // books declared first: created earlier, the trigger could meet a temporary table.
    FailingTrigger(TData& d, const QString& event, const QString& table) : books(d), data(d) {
        data.execute(QStringLiteral("CREATE TRIGGER test_fail BEFORE %1 ON %2 FOR EACH ROW "
                                    "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'teszt'")
                         .arg(event, table));
    }
    ~FailingTrigger() { data.execute(QStringLiteral("DROP TRIGGER IF EXISTS test_fail")); }
    const ScratchAside books;
    TData& data;
};

TEST_F(YearOpening, AFailedWriteOfTheOpeningChargesLeavesTheChargesAsTheyWere) {
    voucher(QStringLiteral("1"), QStringLiteral("2010.06.01"), {{"100001", 300, 0}});
    charge(QStringLiteral("100001"), QStringLiteral("2010.01.01"), 100);
    charge(QStringLiteral("100002"), QStringLiteral("2010.01.01"), 200);
    const QStringList before = charges();
    // A view in the way of the last step: everything is written and the swap itself fails.
    data().execute(QStringLiteral("CREATE VIEW nyitas_regi AS SELECT 1 AS a"));
    // nyitas_regi is the name the old record of openings takes in the swap, so the view blocks it.
    // The failure comes as an exception, not as an outcome.
    EXPECT_THROW(open(inputs(QStringLiteral("2011.01.01"))), DbError);
    data().execute(QStringLiteral("DROP VIEW nyitas_regi"));
    EXPECT_EQ(charges(), before);
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM nyitas")).isEmpty());
    // The new tables built for the swap end in _uj and must be gone after the failure. In LIKE a
    // bare _ matches any character, so it is escaped, and the backslash is doubled for C++.
    EXPECT_TRUE(
        rows(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                            "DATABASE() AND table_name LIKE '%\\_uj'"))
            .isEmpty());
    // Nothing was recorded, so a second try carries everything.
    messages.texts.clear();
    // Had the failed run been recorded, the same date would be refused here as not later than the
    // last opening. The carried sums are 300 + 100 = 400 and 200.
    EXPECT_EQ(outcome(open(inputs(QStringLiteral("2011.01.01"))).refusal), "done");
    EXPECT_EQ(charges(), (QStringList{"NY|2011.01.01|a071|400.0000|0.0000|100001",
                                      "NY|2011.01.01|a071|200.0000|0.0000|100002"}));
}

TEST_F(YearOpening, AnOpeningInPlaceIsDoneThoughItsOldTablesCannotBeDropped) {
    voucher(QStringLiteral("1"), QStringLiteral("2010.06.01"), {{"100001", 300, 0}});
    charge(QStringLiteral("100001"), QStringLiteral("2010.01.01"), 100);
    // A key pointing at the record of openings follows it to its old name and holds it there.
    data().execute(QStringLiteral(
        "CREATE TABLE test_ref (yID BIGINT, FOREIGN KEY (yID) REFERENCES nyitas (yID))"));
    // The old record cannot be dropped while test_ref points at it, as a foreign key keeps its
    // parent table in place. By then the swap has happened, so the outcome is done and the balance
    // stands: 300 + 100 = 400.
    const auto r = open(inputs(QStringLiteral("2011.01.01")));
    // Has to go before the clean-up below, which could not drop the old table otherwise.
    data().execute(QStringLiteral("DROP TABLE test_ref"));
    EXPECT_EQ(outcome(r.refusal), "done");
    EXPECT_EQ(r.sumF, Money::forints(400));
    EXPECT_EQ(messages.texts.last(), charges::openingDoneText());
    EXPECT_EQ(charges(), QStringList{"NY|2011.01.01|a071|400.0000|0.0000|100001"});
    const QString left = QStringLiteral(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE() AND "
        "table_name IN ('eloiras_uj', 'nyitas_uj', 'eloiras_regi', 'nyitas_regi')");
    EXPECT_FALSE(rows(left).isEmpty());
    charges::removeInterruptedOpening(data());
    EXPECT_TRUE(rows(left).isEmpty());
}

TEST_F(YearOpening, AFailedStepBeforeTheChargesEndsTheRunWithItsMessage) {
    // The charge is needed for the failure: a row trigger fires only when the UPDATE meets a row,
    // and nf gets one from this balance.
    charge(QStringLiteral("100001"), QStringLiteral("2010.01.01"), 100);
    const QStringList before = charges();
    FailingTrigger failing(data(), QStringLiteral("UPDATE"), QStringLiteral("nf"));
    const auto r = open(inputs(QStringLiteral("2011.01.01")));
    // This step reports its error as the outcome failed with a message, while the blocked swap in
    // the test above throws DbError. A caller has to expect both.
    EXPECT_EQ(outcome(r.refusal), "failed");
    EXPECT_EQ(messages.texts.last(), QStringLiteral("Hiba: nBszam, nKkelt UPDATE nf -ben "));
    EXPECT_EQ(charges(), before);
}

TEST_F(YearOpening, TheNewYearsVouchersAndChargesAreNotCarried) {
    // The date of the opening itself is the border: 2010.12.31 is carried, 2011.01.01 is not. The
    // balance is 1000 - 100 = 900; the -300 and -50 stay outside it.
    voucher(QStringLiteral("1"), QStringLiteral("2010.12.31"), {{"100001", 1000, 0}});
    // Booked before the opening runs, settled in the new year.
    voucher(QStringLiteral("2"), QStringLiteral("2011.01.01"), {{"100001", 0, 300}});
    charge(QStringLiteral("100001"), QStringLiteral("2010.12.01"), 0, 100);
    charge(QStringLiteral("100001"), QStringLiteral("2011.01.01"), 0, 50);

    ASSERT_EQ(outcome(open(inputs(QStringLiteral("2011.01.01"))).refusal), "done");

    EXPECT_EQ(charges(), (QStringList{"77|2011.01.01|a021|0.0000|50.0000|100001",
                                      "NY|2011.01.01|a071|900.0000|0.0000|100001"}));
    // The new year's statement shows the opening, the kept charge and the new voucher once each.
    statements::RunReport run(messages);
    // The opening works in munka too, so the ledger is cleared first; its sums would otherwise mix
    // with the statement's rows.
    ASSERT_TRUE(statements::clearWorkLedger(data(), run));
    ASSERT_TRUE(statements::fillWorkLedger(
        data(), run, statements::PartnerFilter::partner("100001"), EnteredDate(QDate(2011, 1, 1)),
        EnteredDate(QDate(2011, 12, 31))));
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT mBszam, CAST(mFosszeg - mAosszeg AS CHAR) FROM munka ORDER BY mBszam")),
              (QStringList{"2|-300.0000", "77|-50.0000", "NY|900.0000"}));
}

TEST_F(YearOpening, SuccessiveOpeningsCarryEveryLineAndChargeOnce) {
    voucher(QStringLiteral("1"), QStringLiteral("2009.05.01"),
            {{"100001", 1000, 0}, {"100002", 0, 70}});
    charge(QStringLiteral("100001"), QStringLiteral("2009.01.01"), 0, 400);
    voucher(QStringLiteral("2"), QStringLiteral("2010.02.01"),
            {{"100001", 0, 30}});  // booked early
    // Carries 1000 - 400 = 600 and -70. Voucher 2 is settled in 2010, so its 30 is not in the
    // opening but is in the balance from that date: 600 - 30 = 570.
    ASSERT_EQ(outcome(open(inputs(QStringLiteral("2010.01.01"))).refusal), "done");
    EXPECT_EQ(balancesFrom(QStringLiteral("2010.01.01")),
              (QStringList{"100001|570.0000", "100002|-70.0000"}));

    // The next year: its own lines and charges, the last of them settled on its last day.
    voucher(QStringLiteral("3"), QStringLiteral("2010.07.01"), {{"100002", 5, 0}});
    voucher(QStringLiteral("4"), QStringLiteral("2010.12.31"), {{"100001", 8, 0}});
    charge(QStringLiteral("100002"), QStringLiteral("2010.03.01"), 100);
    // The opening of 2010 is now an old charge itself and is carried on in place of the lines it
    // summed up. Counting voucher 1 again would give 1578 instead of 578. 100002 changes sides on
    // the way, from -70 on a072 to 35 on a071.
    ASSERT_EQ(outcome(open(inputs(QStringLiteral("2011.01.01"))).refusal), "done");
    // Every line and charge ever booked, once: 1000 - 400 - 30 + 8 and -70 + 5 + 100.
    EXPECT_EQ(charges(), (QStringList{"NY|2011.01.01|a071|578.0000|0.0000|100001",
                                      "NY|2011.01.01|a071|35.0000|0.0000|100002"}));

    // Running it again on the same date is refused and changes no balance.
    EXPECT_EQ(outcome(open(inputs(QStringLiteral("2011.01.01"))).refusal), "refused");
    EXPECT_EQ(balancesFrom(QStringLiteral("2011.01.01")),
              (QStringList{"100001|578.0000", "100002|35.0000"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT yKkelt, yBszam FROM nyitas ORDER BY yID")),
              (QStringList{"2010.01.01|NY", "2011.01.01|NY"}));
}

TEST_F(YearOpening, SettingsComeFromTheFileWithAMessageWhenItIsShortOrMissing) {
    // The default is the first of January of the given day's own year, not of the next.
    EXPECT_EQ(charges::defaultOpeningDate(QDate(2010, 5, 31)).text(), QStringLiteral("2010.01.01"));
    QTemporaryDir dir;
    auto write = [&](const QByteArray& bytes) {
        QFile f(QDir(dir.path()).filePath(QStringLiteral("nyito.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("NY2011\r\na07001 \r\na07002\r\n100000\r\n199999\r\nmore\r\n");
    // Five lines are used, in the order number, two codes, two partners; the sixth is ignored.
    // Only the line end is cut, so a07001 keeps its space while no \r gets into the values.
    OpeningInputs in = charges::readOpeningSettings(dir.path(), messages);
    EXPECT_TRUE(messages.texts.isEmpty());
    // Lines are taken whole, trailing space and all; the date is not the file's.
    EXPECT_EQ(QStringList(
                  {in.number, in.date, in.overCode, in.arrearsCode, in.fromPartner, in.toPartner}),
              QStringList({"NY2011", "", "a07001 ", "a07002", "100000", "199999"}));

    // A short file fills nothing: its lines may be shifted or cut off.
    write("NY2011\na07001\n");
    in = charges::readOpeningSettings(dir.path(), messages);
    // Two lines of five: even the two that could be read are not taken over, so number and
    // overCode come back empty.
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral(
                  "A \"nyito.txt\" csak 2 sorból áll az 5 helyett! A nyitó adatok üresek.")});
    EXPECT_EQ(QStringList({in.number, in.overCode, in.arrearsCode, in.toPartner}),
              QStringList({"", "", "", ""}));

    messages.texts.clear();
    QFile::remove(QDir(dir.path()).filePath(QStringLiteral("nyito.txt")));
    in = charges::readOpeningSettings(dir.path(), messages);
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral("A \"nyito.txt\" nem olvasható! A nyitó adatok üresek.")});
    // A missing file does not throw: the caller gets a message and empty inputs, which the
    // opening's own checks would refuse.
    EXPECT_TRUE(in.number.isEmpty() && in.fromPartner.isEmpty());
}

}  // namespace
