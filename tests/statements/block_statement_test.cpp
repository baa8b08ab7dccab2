// The block figures, the months factor, the code file and the group lines in nf.
#include "statements/block_statement.h"

#include "db/query.h"
#include "patterns/user_messages.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace statements;

namespace {

// Computes block figures over a small fixed set of partners, charges and vouchers and compares
// them with sums that can be done by hand. The fixture loads two flats in the range 010001 to
// 010002 and one outside it, plus charges and payments that fall just inside or outside the codes
// and dates. figures() runs the calculation with the default codes; the group test runs several
// ranges and reads the lines written to nf. Changing a row in SetUp changes the expected numbers
// in several tests.
class Block : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        load(QStringLiteral(
            "INSERT INTO partner (pKod, pm2, pFeluj, pUzem) VALUES ('010001', 60, 50, 100), "
            "('010002', 40, 50, 100),"
            " ('020001', 70.5, 10, 20);\n"
            "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES ('E1', "
            "'2010.02.01', 'a021', 1000, '010001'),"
            " ('E2', '2010.02.01', 'f31', 2000, '010002'), ('E3', '2010.02.01', 'f311', 400, "
            "'010002'),"
            " ('E4', '2010.02.01', 'f32', 300, '010001'), ('E5', '2010.02.01', 'a07211', 120, "
            "'010001'),"
            " ('E6', '2010.03.01', 'a07111', 80, '010002'), ('E7', '2010.02.01', 'a021', 9000, "
            "'020001');\n"
            "INSERT INTO fej (fBszam, fKkelt) VALUES ('1', '2010.02.15'), ('2', '2009.12.31');\n"
            "INSERT INTO tetelek (tBszam, toKod, tAosszeg, tPkod) VALUES ('1', 'a021', 2500, "
            "'010001'), ('2', 'a021', 700, '010001'),"
            " ('1', 'x99', 600, '010002')"));
    }
    // The default range covers the first two partners; 020001 stays out unless a test asks for it.
    BlockFigures figures(const QString& from, const QString& to,
                         const QString& partnerFrom = QStringLiteral("010001"),
                         const QString& partnerTo = QStringLiteral("010002")) {
        return computeBlockFigures(data(), {partnerFrom, partnerTo}, EnteredDate::fromText(from),
                                   EnteredDate::fromText(to), BlockCodes{});
    }
    RecordingMessages messages;
};

// Whole calendar months are counted, however few days are touched: 2010.11.01 to 2011.02.28 gives
// 12 + 2 - 11 + 1 = 4. A reversed range and a date that does not exist, such as month 13, give 0.
TEST(BlockMonths, CountsEveryMonthTheRangeTouches) {
    struct Case {
        const char* from;
        const char* to;
        int months;
    } cases[] = {
        {"2010.01.01", "2010.12.31", 12}, {"2010.03.01", "2010.03.31", 1},
        {"2010.03.10", "2010.03.12", 1},  {"2010.11.01", "2011.02.28", 4},
        {"2010.02.01", "2010.01.31", 0},  {"2010.13.01", "2010.12.31", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(monthsCovered(EnteredDate::fromText(QString::fromUtf8(c.from)),
                                EnteredDate::fromText(QString::fromUtf8(c.to))),
                  c.months)
            << c.from << " " << c.to;
}

TEST_F(Block, FiguresOfTwoFlats) {
    const BlockFigures f = figures(QStringLiteral("2010.01.01"), QStringLiteral("2010.12.31"));
    // a021, f31 and the a07... codes between them; f311 and f32 sort after f31.
    EXPECT_EQ(f.charged, Money::forints(3200));
    EXPECT_EQ(f.paid, Money::forints(2500));  // the 2009 voucher and the x99 line are outside
    // Paid minus charged, 2500 - 3200, so a debt is negative.
    EXPECT_EQ(f.balance(), Money::forints(-700));
    // Just the a07211 charge; the a07111 charge is counted as renovation on the next line. Both
    // are also part of the 3200 charged.
    EXPECT_EQ(f.operatingCharged, Money::forints(120));
    EXPECT_EQ(f.renovationCharged, Money::forints(80));
    // 60 + 40 square metres.
    EXPECT_EQ(f.blockArea, 100);
    EXPECT_EQ(f.blockRenovation, 60000);  // 50 x 100 m2 x 12 months
    // 100 x 100 m2 x 12 months.
    EXPECT_EQ(f.blockOperating, 120000);

    const BlockFigures march = figures(QStringLiteral("2010.03.01"), QStringLiteral("2010.03.31"));
    // One month of the same rate: 50 x 100 x 1. The block amounts follow from area and months, not
    // from the charges booked.
    EXPECT_EQ(march.blockRenovation, 5000);
    // E6 is the single charge dated in March.
    EXPECT_EQ(march.charged, Money::forints(80));
    EXPECT_EQ(march.renovationCharged, Money::forints(80));
}

TEST_F(Block, EmptyPartnerRangeGivesZeros) {
    const BlockFigures f = figures(QStringLiteral("2010.01.01"), QStringLiteral("2010.12.31"),
                                   QStringLiteral("030001"), QStringLiteral("030099"));
    // SQL sums over no rows are NULL, and the figures must still read as zero.
    EXPECT_EQ(f.charged, Money());
    EXPECT_EQ(f.paid, Money());
    EXPECT_EQ(f.blockArea, 0);
    EXPECT_EQ(f.blockOperating, 0);
    // An empty to code matches nothing.
    EXPECT_EQ(figures(QStringLiteral("2010.01.01"), QStringLiteral("2010.12.31"),
                      QStringLiteral("010001"), QString())
                  .blockArea,
              0);
}

TEST_F(Block, FiguresAcrossAYearEnd) {
    load(
        QStringLiteral("INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES ('E8', "
                       "'2011.01.10', 'a021', 500, '010001')"));
    const BlockFigures f = figures(QStringLiteral("2010.11.01"), QStringLiteral("2011.02.28"));
    // Only E8 lies between November and February; the other charges are from February and March
    // 2010.
    EXPECT_EQ(f.charged, Money::forints(500));
    // Four months although the year changes, so the count must not use month numbers alone.
    EXPECT_EQ(f.blockRenovation, 50 * 100 * 4);
    const BlockFigures all = figures(QStringLiteral("2010.01.01"), QStringLiteral("2011.12.31"));
    EXPECT_EQ(all.charged, Money::forints(3700));
}

TEST_F(Block, CodesFromTheFileOrTheDefaults) {
    QTemporaryDir dir;
    RecordingMessages said;
    // Without the file the defaults are used and the user is told once.
    BlockCodes c = readBlockCodes(dir.path(), &said);
    EXPECT_EQ(c.first, QStringLiteral("a021"));
    EXPECT_EQ(c.renovation, QStringLiteral("a07111"));
    EXPECT_EQ(said.texts, QStringList{blockCodesMissingText()});
    QFile f(dir.filePath(QStringLiteral("tombfoly.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The order of the lines decides their meaning: first, last, operating, renovation. The line
    // ends are CR LF, and the CR must not end up in the code.
    f.write("a022\r\nf32\r\n");
    f.close();
    // The recorder keeps adding texts, so it is emptied before each reading.
    said.texts.clear();
    c = readBlockCodes(dir.path(), &said);
    EXPECT_EQ(c.first, QStringLiteral("a022"));
    EXPECT_EQ(c.last, QStringLiteral("f32"));
    // Two lines are too few: the codes that were read are kept, the other two stay at their
    // defaults, and a different message says so.
    EXPECT_EQ(c.operating, QStringLiteral("a07211"));
    EXPECT_EQ(said.texts, QStringList{blockCodesShortText()});
    // Appending completes the same file to four lines, which is read without a message.
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("a07212\r\na07112\r\n");
    f.close();
    said.texts.clear();
    c = readBlockCodes(dir.path(), &said);
    EXPECT_EQ(c.renovation, QStringLiteral("a07112"));
    EXPECT_TRUE(said.texts.isEmpty());
}

TEST_F(Block, GroupLinesAreNumbersOrderedByFromCode) {
    // A line left from an earlier run, which must not show up among the new ones.
    load(QStringLiteral("INSERT INTO nf (nBszam) VALUES ('old')"));
    // Makes the area 60.25 + 40 = 100.25, so that a rounded or truncated value would be noticed.
    load(QStringLiteral("UPDATE partner SET pm2 = 60.25 WHERE pKod = '010001'"));
    // The ranges are passed in reverse order on purpose: the rows must come back sorted by from
    // code.
    const BlockGroupRun group = writeBlockGroup(
        data(), messages,
        {{QStringLiteral("020001"), QStringLiteral("020099")},
         {QStringLiteral("010001"), QStringLiteral("010002")}},
        EnteredDate(QDate(2010, 1, 1)), EnteredDate(QDate(2010, 12, 31)), BlockCodes{});
    // Fatal, because rows is dereferenced below.
    ASSERT_FALSE(group.refusal);
    // last follows the order of the ranges passed in, not the sorted order of the rows.
    EXPECT_EQ(group.last.range.from, QStringLiteral("010001"));
    ASSERT_EQ(group.rows, &data().ZQ81) << "the print reads the lines as frDBDataSet1";
    const Query& q = *group.rows;
    ASSERT_EQ(q.rowCount(), 2);
    // nEredeti holds the from code and nSzoveg the to code of the range.
    EXPECT_EQ(q.textAt(0, QStringLiteral("nEredeti")), QStringLiteral("010001"));
    EXPECT_EQ(q.textAt(0, QStringLiteral("nSzoveg")), QStringLiteral("010002"));
    EXPECT_EQ(q.textAt(0, QStringLiteral("nF11")), QStringLiteral("3200"));
    EXPECT_EQ(q.textAt(0, QStringLiteral("nF13")), QStringLiteral("-700"));
    // The fraction survives: 100.25 m2.
    EXPECT_EQ(q.textAt(0, QStringLiteral("nA18")), QStringLiteral("100,25"));
    // The charge E7 of partner 020001, left out of the other tests.
    EXPECT_EQ(q.textAt(1, QStringLiteral("nF11")), QStringLiteral("9000"));

    // No checked line: nf is emptied and nothing listed.
    const BlockGroupRun none = writeBlockGroup(data(), messages, {}, EnteredDate(QDate(2010, 1, 1)),
                                               EnteredDate(QDate(2010, 12, 31)), BlockCodes{});
    ASSERT_FALSE(none.refusal);
    // The run before left two lines in nf, so zero rows shows that the table is cleared even when
    // there is nothing to write.
    EXPECT_EQ(none.rows->rowCount(), 0);
    EXPECT_TRUE(messages.texts.isEmpty());
}

}  // namespace
