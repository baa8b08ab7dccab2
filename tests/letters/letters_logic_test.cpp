// The dunning letter run against vouchers and charges written straight into their tables: who
// gets a letter, in which order, with which sums; and the voting sheet's inputs.
#include "letters/dunning_letters.h"
#include "letters/voting_sheet.h"
#include "statements/work_ledger.h"

#include "db/db_error.h"
#include "db/query.h"
#include "patterns/user_messages.h"
#include "tests/support/test_database.h"

#include <QFile>
#include <QTemporaryDir>
#include <array>

using namespace letters;
using statements::PartnerRange;

namespace {

// Tests who gets a letter and with which sums, and the voting sheet's inputs, on rows written by
// hand. A dunning test calls charge and payment, then run, which prepares the letters for a list
// of ranges and returns the rows of partners who still owe. The preparation leaves its query rows
// in ZQ90 of the shared data(), so a check on ZQ90 speaks of the latest run. SetUp must come
// first, because it registers the column codes and partners the vouchers refer to. The later tests
// do without vouchers.
class DunningLetters : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        load(
            QStringLiteral("INSERT INTO oszlopkod (oKod, oMegn) VALUES ('a021', 'Felújítási "
                           "bank'), ('a07211', 'Üzemeltetési díj');\n"
                           "INSERT INTO partner (pKod, pTulajnev, pCim) VALUES ('010001', 'Kiss "
                           "Anna', 'Fő utca 1. 1/1'),"
                           " ('010002', 'Nagy Béla', 'Fő utca 1. 1/2'), ('010003', 'Tóth Cecília', "
                           "'Fő utca 1. 2/1'),"
                           " ('020001', 'Szabó Dénes', 'Kert utca 2. 1/1')"));
    }
    // The voucher number is E plus the partner code, so the tests here charge a partner once per
    // clean set of tables. The three-string arg fills %1 to %3 in one pass and leaves %4 for the
    // amount: 5000 for 010001 gives voucher E010001 with eFosszeg 5000.
    void charge(const QString& partner, double amount,
                const QString& date = QStringLiteral("2010.03.01"),
                const QString& code = QStringLiteral("a07211")) {
        load(
            QStringLiteral("INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod) "
                           "VALUES ('E%1', '%2', '%3', %4, 0, '%1')")
                .arg(partner, date, code)
                .arg(amount));
    }
    // Writes a voucher head and one item with the amount in tAosszeg, the paid side. The
    // settlement date stands in the head and decides whether a run's period takes the payment in.
    // The arg order matters: the strings take %1 to %3, then the amount %4 and the partner %5.
    void payment(const QString& no, const QString& partner, double amount,
                 const QString& settled = QStringLiteral("2010.04.10"),
                 const QString& code = QStringLiteral("a021")) {
        load(QStringLiteral("INSERT INTO fej (fBszam, fKkelt) VALUES ('%1', '%2');\n"
                            "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES "
                            "('%1', '%3', 0, %4, '%5')")
                 .arg(no, settled, code)
                 .arg(amount)
                 .arg(partner));
    }
    // The from date is fixed at 2010-01-01, so a test puts a row outside the period by the row's
    // own date. A refusal is reported without stopping the test, so callers assert on the codes
    // before they index the rows.
    QVector<LetterRow> run(const QVector<PartnerRange>& ranges,
                           const QString& to = QStringLiteral("2010.12.31")) {
        const DunningRun letters = prepareDunningLetters(
            data(), messages, ranges, EnteredDate(QDate(2010, 1, 1)), EnteredDate::fromText(to));
        EXPECT_FALSE(letters.refusal);
        return letterRecipients(letters);
    }
    static QStringList codes(const QVector<LetterRow>& rows) {
        QStringList out;
        for (const LetterRow& r : rows) out << r.code;
        return out;
    }
    RecordingMessages messages;
    const PartnerRange stairs1{QStringLiteral("010001"), QStringLiteral("010036")};
    const PartnerRange stairs2{QStringLiteral("020001"), QStringLiteral("020099")};
};

TEST_F(DunningLetters, OnlyPartnersWhoOweGetLettersInCodeOrder) {
    charge(QStringLiteral("010001"), 5000);
    payment(QStringLiteral("B1"), QStringLiteral("010001"), 3000);
    charge(QStringLiteral("010002"), 1000);
    payment(QStringLiteral("B2"), QStringLiteral("010002"), 1000);
    charge(QStringLiteral("020001"), 2000);
    // The second stairwell is checked first: the letters still come in code order.
    const QVector<LetterRow> rows = run({stairs2, stairs1});
    // 010001 owes 5000 - 3000 = 2000 and 020001 owes 2000, while 010002 stands at 1000 - 1000 = 0
    // and drops out.
    ASSERT_EQ(codes(rows), (QStringList{QStringLiteral("010001"), QStringLiteral("020001")}));
    EXPECT_EQ(rows[0].owner, QStringLiteral("Kiss Anna"));
    EXPECT_EQ(rows[0].address, QStringLiteral("Fő utca 1. 1/1"));
    EXPECT_EQ(rows[0].due, Money::forints(5000));
    EXPECT_EQ(rows[0].paid, Money::forints(3000));
    EXPECT_EQ(rows[1].due, Money::forints(2000));
    EXPECT_EQ(rows[1].paid, Money());
    // The letter query itself has a row for every partner with rows, the paid-up one too.
    EXPECT_EQ(data().ZQ90.rowCount(), 3);
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(DunningLetters, PaidUpPartnersGetNoLetterWhereverTheyStand) {
    struct Case {
        const char* name;
        // Zero means no payment voucher at all, not a voucher of 0.
        double paid1, paid2, paid3;  // against 1000 due each
        QStringList letters;
    };
    // The paid-up partners stand first, in the first two places, in the last two and then
    // everywhere. In the second case 010003 has paid 10 of 1000, so 990 is open and it alone gets
    // a letter.
    const Case cases[] = {
        {"overpaid first row", 1500, 0, 0, {QStringLiteral("010002"), QStringLiteral("010003")}},
        {"two paid-up rows first", 1000, 1200, 10, {QStringLiteral("010003")}},
        {"paid-up after one that owes", 0, 1000, 1000, {QStringLiteral("010001")}},
        {"nobody owes", 1000, 1000, 2000, {}},
    };
    for (const Case& c : cases) {
        // The fixture has already run this once before the body. It runs again per case because
        // the same charges and voucher numbers B0 to B2 come back, and charges kept from the case
        // before would raise the due sums.
        SetUp();  // clean tables and the partners again
        const double paid[] = {c.paid1, c.paid2, c.paid3};
        for (int i = 0; i < 3; ++i) {
            const QString code = QStringLiteral("01000%1").arg(i + 1);
            charge(code, 1000);
            if (paid[i] > 0) payment(QStringLiteral("B%1").arg(i), code, paid[i]);
        }
        EXPECT_EQ(codes(run({stairs1})), c.letters) << c.name;
    }
}

TEST_F(DunningLetters, PartnerInTwoCheckedRangesCountsOnce) {
    charge(QStringLiteral("010001"), 5000);
    payment(QStringLiteral("B1"), QStringLiteral("010001"), 3000);
    charge(QStringLiteral("010002"), 1000);
    const PartnerRange firstTwo{QStringLiteral("010001"), QStringLiteral("010002")};
    // Both partners lie in all three ranges. Counted once per range, 010001 would show 15000 due
    // and 9000 paid.
    const QVector<LetterRow> rows = run({firstTwo, stairs1, firstTwo});
    ASSERT_EQ(codes(rows), (QStringList{QStringLiteral("010001"), QStringLiteral("010002")}));
    EXPECT_EQ(rows[0].due, Money::forints(5000));
    EXPECT_EQ(rows[0].paid, Money::forints(3000));
    EXPECT_EQ(rows[1].due, Money::forints(1000));
}

// The fill over several ranges copies each line and charge once, also where ranges overlap.
TEST_F(DunningLetters, FillOverOverlappingRangesCopiesEachRowOnce) {
    charge(QStringLiteral("010001"), 5000);
    payment(QStringLiteral("B1"), QStringLiteral("010001"), 3000);
    charge(QStringLiteral("020001"), 2000);
    // The count and sums below read the whole table, so it must hold nothing but this fill's rows.
    load(QStringLiteral("DELETE FROM munka"));
    statements::PartnerFilter filter =
        statements::PartnerFilter::range({QStringLiteral("010001"), QStringLiteral("010002")});
    // With the filter's first range, 010001 is covered three times and 020001 once. Three ledger
    // rows are expected, two charges and one payment: 5000 + 2000 = 7000 in mFosszeg and 3000 in
    // mAosszeg.
    filter.more = {stairs1, stairs2, stairs1};
    statements::RunReport fill(messages);
    ASSERT_TRUE(statements::fillWorkLedger(data(), fill, filter, EnteredDate(QDate(2010, 1, 1)),
                                           EnteredDate(QDate(2010, 12, 31))));
    Query& q = data().ZQ31;
    q.close();
    q.setSql(
        QStringLiteral("SELECT COUNT(*) AS db, SUM(mFosszeg) AS f, SUM(mAosszeg) AS a FROM munka"));
    q.open();
    EXPECT_EQ(q.integer(QStringLiteral("db")), 3);
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("f")), 7000);
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("a")), 3000);
}

TEST_F(DunningLetters, DateRangeAndColumnCodesOfTheSums) {
    // The to date belongs to the period: a charge on 2010-12-31 itself still brings a letter, one
    // dated a day later does not.
    charge(QStringLiteral("010001"), 1000, QStringLiteral("2010.12.31"));
    charge(QStringLiteral("010002"), 4000, QStringLiteral("2011.01.01"));  // after the to date
    charge(QStringLiteral("010003"), 700, QStringLiteral("2010.06.01"),
           QStringLiteral("x999"));  // code not registered
    payment(QStringLiteral("B1"), QStringLiteral("010001"), 600,
            QStringLiteral("2009.12.31"));  // settled before
    // The 600 settled a day before the from date is left out, so 010001 has paid 0. The 700 of
    // 010003 counts although its column code is not registered.
    const QVector<LetterRow> rows = run({stairs1});
    ASSERT_EQ(codes(rows), (QStringList{QStringLiteral("010001"), QStringLiteral("010003")}));
    EXPECT_EQ(rows[0].paid, Money());
    EXPECT_EQ(rows[1].due, Money::forints(700));
}

TEST_F(DunningLetters, EachRunStartsFromAnEmptyLedgerAndNoRangeGivesNoRows) {
    charge(QStringLiteral("010001"), 1000);
    // Two runs that find 010001 come first, so the zero rows in ZQ90 after the run without ranges
    // show that nothing of theirs is carried over.
    EXPECT_EQ(run({stairs1}).size(), 1);
    EXPECT_EQ(run({stairs1}).size(), 1);
    EXPECT_TRUE(run({}).isEmpty());
    EXPECT_EQ(data().ZQ90.rowCount(), 0);
    // A line with only a from code matches no partner.
    EXPECT_TRUE(run({{QStringLiteral("010001"), QString()}}).isEmpty());
}

TEST(LetterSettings, PlaceNameComesFromSiteIniOrTheBuiltInTown) {
    QTemporaryDir dir;
    EXPECT_EQ(defaultPlace(dir.path()), QStringLiteral("Budapest"));
    QFile ini(dir.filePath(QStringLiteral("site.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The name is written as UTF-8 bytes. A hex escape takes in all hex digits that follow it, so
    // the next character must not be 0-9 or a-f; here k, r or another backslash ends it.
    ini.write("[letters]\nplace=\"Sz\xc3\xa9kesfeh\xc3\xa9rv\xc3\xa1r\"\n");
    ini.close();
    EXPECT_EQ(defaultPlace(dir.path()), QStringLiteral("Székesfehérvár"));
}

TEST(VotingSheetInputs, DefaultsAndWholeNumbers) {
    const VotingSheet d = VotingSheet::defaults();
    EXPECT_EQ(d.title.text, QStringLiteral("Cim sor helye"));
    EXPECT_EQ(d.body.text, QStringLiteral("Szövegrész helye"));
    // The answer line is laid out by character count: Igen at 0 to 3, 42 characters up to position
    // 45, Nem at 46 to 48, then 27 more, 76 in total.
    EXPECT_EQ(d.answer.text.size(), 4 + 42 + 3 + 27);
    EXPECT_TRUE(d.answer.text.startsWith(QStringLiteral("Igen ")));
    EXPECT_EQ(d.answer.text.mid(46, 3), QStringLiteral("Nem"));
    EXPECT_EQ((std::array{d.title.fontSize, d.title.height, d.body.fontSize, d.body.height,
                          d.answer.fontSize, d.answer.height}),
              (std::array{12, 50, 10, 80, 12, 25}));
    EXPECT_EQ(wholeNumber(QStringLiteral("300")), 300);  // the bar's range does not bind the box
    // Empty input, a decimal comma, letters and an exponent are refused with an exception, not
    // read as 0 or as a prefix such as 12.
    for (const char* bad : {"", "12,5", "abc", "1e3"})
        EXPECT_THROW(wholeNumber(QString::fromLatin1(bad)), AppError) << bad;
}

class VotingPartners : public DbTest {};

TEST_F(VotingPartners, RangeIsInclusiveInCodeOrderAndEmptyWhenReversed) {
    // 010002 goes in before 010001, so the ascending list below cannot come from the insertion
    // order.
    load(
        QStringLiteral("INSERT INTO partner (pKod, pTulajnev) VALUES ('010002', 'B'), ('010001', "
                       "'A'), ('010003', 'C'), ('020001', 'D')"));
    openVotingPartners(data(), QStringLiteral("010001"), QStringLiteral("010003"));
    QStringList listed;
    for (int r = 0; r < data().ZQ31.rowCount(); ++r)
        listed << data().ZQ31.textAt(r, QStringLiteral("pKod"));
    EXPECT_EQ(listed, (QStringList{QStringLiteral("010001"), QStringLiteral("010002"),
                                   QStringLiteral("010003")}));
    // No code is both at least 010003 and at most 010001, so the three rows of the first call give
    // way to none.
    openVotingPartners(data(), QStringLiteral("010003"), QStringLiteral("010001"));
    EXPECT_EQ(data().ZQ31.rowCount(), 0);
}

}  // namespace
