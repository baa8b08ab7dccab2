// The bank, cash and reserve balances: exact code matching, the sums, a bad opening balance, and
// reading banknyito.txt.
#include "ledger/bank_balances.h"
#include "patterns/user_messages.h"
#include "tests/support/test_database.h"
#include "values/formats.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using ledger::AccountGroups;

namespace {

// Fixture for calling the calculation and the file reader without a dialog. Tests post lines with
// lines(), adjust the default groups and compare the results, while messages records what the user
// would have been told.
class BankBalances : public DbTest {
  protected:
    // Takes the bracketed value rows of one INSERT, in the order voucher, code, upper amount,
    // lower amount.
    void lines(const QString& values) {
        load(QStringLiteral("INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg) VALUES %1;")
                 .arg(values));
    }
    RecordingMessages messages;
};

TEST_F(BankBalances, SumsTheUpperAndLowerAmountsOnEachGroupsExactCodes) {
    load(QStringLiteral(
        "INSERT INTO fej (fBszam, fKkelt) VALUES ('1', '2024.03.01'), ('2', '1999.01.05');"));
    // f012 and F012 count (case ignored), f0121 does not (exact match); an upper amount on a
    // lower code does not count; a line dated years ago and one without a header count.
    lines(
        QStringLiteral("('1', 'f012', 25000, 0), ('2', 'F012', 5000, 0), ('1', 'f0121', 999, 999), "
                       "('9', 'f193', 5000, 0), ('1', 'a022', 777, 20000), ('1', 'a202', 0, 40), "
                       "('1', 'f191', 12.5, 0)"));
    // The codes stay at their defaults, and the two openings that are set cover a whole number and
    // one with a decimal comma.
    AccountGroups groups = ledger::defaultAccountGroups();
    groups[0].opening = QStringLiteral("100000");
    groups[2].opening = QStringLiteral("2500,50");

    const auto r = ledger::computeBalances(data(), groups, messages);

    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_TRUE(r[0].computed && r[1].computed && r[2].computed);
    // 25000 on f012, 5000 on F012 and 5000 on f193, whose voucher 9 has no header. The 999 on
    // f0121 and the 777 on the upper side of a022 stay out.
    EXPECT_EQ(r[0].upper, Money::forints(35000));
    EXPECT_EQ(r[0].lower, Money::forints(20000));
    // Opening plus upper minus lower: 100000 + 35000 - 20000.
    EXPECT_EQ(r[0].balance, Money::forints(115000));
    // The default "a202 " with its trailing space selects the lines on a202.
    EXPECT_EQ(r[1].upper, Money());
    EXPECT_EQ(r[1].lower, Money::forints(40));
    // A balance may go below zero: 0 + 0 - 40.
    EXPECT_EQ(r[1].balance, Money::forints(-40));
    // The comma is read as the decimal sign: 2500.50 + 12.50 = 2513.
    EXPECT_EQ(r[2].balance, Money::forints(2513));
}

TEST_F(BankBalances, TypedCodesAreUsedAndAGroupWithoutLinesShowsItsOpening) {
    lines(QStringLiteral("('1', 'f999', 70, 0), ('1', 'a998', 0, 20)"));
    AccountGroups groups = ledger::defaultAccountGroups();
    // Just two of the group's four codes are replaced; the others keep their defaults and find no
    // lines.
    groups[1].upper2 = QStringLiteral("f999");
    groups[1].lower1 = QStringLiteral("a998");
    groups[2].opening = QStringLiteral("300");
    const auto r = ledger::computeBalances(data(), groups, messages);
    EXPECT_EQ(r[0].balance, Money());
    // The opening is 0, so 70 - 20 = 50.
    EXPECT_EQ(r[1].balance, Money::forints(50));
    // A sum over no rows is NULL in SQL, yet the totals must come out as zero and the balance as
    // the opening.
    EXPECT_EQ(r[2].upper, Money());
    EXPECT_EQ(r[2].lower, Money());
    EXPECT_EQ(r[2].balance, Money::forints(300));
}

TEST_F(BankBalances, AnOpeningThatIsNoNumberStopsAtItsGroupAfterItsTotals) {
    lines(QStringLiteral("('1', 'f011', 10, 0), ('1', 'f013', 5, 0)"));
    AccountGroups groups = ledger::defaultAccountGroups();
    // A point used to group thousands is not accepted, so this text is refused and not read as 1
    // or as 1000.
    groups[1].opening = QStringLiteral("1.000");
    const auto r = ledger::computeBalances(data(), groups, messages);
    EXPECT_EQ(messages.texts, QStringList{ledger::badOpeningText(groups[1])});
    EXPECT_EQ(messages.texts.first(),
              QStringLiteral("Hibás nyitó egyenleg (Felújítási): \"1.000\" nem szám!"));
    // The group before the bad one keeps its result, a balance of zero.
    EXPECT_EQ(r[0].balance, Money());
    // A group counts as computed once its totals are there, even when its balance is missing. Code
    // that uses the balance has to test it separately.
    EXPECT_TRUE(r[1].computed);
    EXPECT_EQ(r[1].upper, Money::forints(10));
    EXPECT_FALSE(r[1].balance.has_value());
    // The calculation ends at the bad opening, so the third group is left untouched although f013
    // has a line.
    EXPECT_FALSE(r[2].computed);
}

TEST_F(BankBalances, TheFileFillsTheGroupsInOrderAndAShortOrMissingFileKeepsTheDefaults) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("banknyito.txt"));
    auto write = [&](const QStringList& fileLines) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fileLines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    };
    QStringList full;
    for (int i = 1; i <= 15; ++i) full << QStringLiteral("x%1").arg(i);
    // Sixteen lines: what follows the fifteenth is ignored without a message.
    write(full + QStringList{"extra"});
    AccountGroups g = ledger::readBankOpenings(dir.path(), messages);
    EXPECT_TRUE(messages.texts.isEmpty());
    // Samples the places where a shift by one line would show: the whole first group, the start of
    // the second (x6) and the last opening (x15).
    EXPECT_EQ(QStringList({g[0].upper1, g[0].lower1, g[0].upper2, g[0].lower2, g[0].opening,
                           g[1].upper1, g[2].opening}),
              QStringList({"x1", "x2", "x3", "x4", "x5", "x6", "x15"}));

    // Seven lines fill the first group and the first two codes of the second; from the eighth on
    // the defaults stand.
    write({"f012", "a022", "f193", "a203", "2500", "f011", "a021"});
    g = ledger::readBankOpenings(dir.path(), messages);
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral(
                  "A \"banknyito.txt\" csak 7 sorból áll a 15 helyett! A hiányzó sorok helyén az "
                  "alapértelmezések állnak.")});
    EXPECT_EQ(g[0].opening, QStringLiteral("2500"));
    EXPECT_EQ(g[1].lower1, QStringLiteral("a021"));
    EXPECT_EQ(g[1].upper2, QStringLiteral("f192"));
    EXPECT_EQ(g[1].lower2, QStringLiteral("a202 "));
    EXPECT_EQ(g[1].opening, QStringLiteral("0"));

    messages.texts.clear();
    QFile::remove(path);
    // An unreadable file has its own message, different from the one for a short file, and still
    // returns usable groups.
    g = ledger::readBankOpenings(dir.path(), messages);
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral("A \"banknyito.txt\" nem olvasható! A kódok az "
                                         "alapértelmezések, a nyitó egyenlegek 0.")});
    const AccountGroups defaults = ledger::defaultAccountGroups();
    // Compared with the defaults themselves, so values left from the earlier reads would be
    // noticed.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g[i].upper1, defaults[i].upper1);
        EXPECT_EQ(g[i].lower2, defaults[i].lower2);
        EXPECT_EQ(g[i].opening, QStringLiteral("0"));
    }
}

}  // namespace
