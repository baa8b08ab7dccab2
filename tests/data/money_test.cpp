// Money: typed amounts, display forms, the books' rounding, exact sums, and exact reads and
// binds through a query.
#include "values/money.h"
#include "db/db_error.h"
#include "db/query.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <type_traits>

// An amount becomes a number only through toDouble(): "double d = Money{}" and Money / 3 do not
// compile, so no sum slips into floating point unnoticed.
static_assert(!std::is_convertible_v<Money, double>);
// is_convertible covers implicit conversion only; this also rules out an explicit one such as
// static_cast<double>(Money{}).
static_assert(!std::is_constructible_v<double, Money>);
// Keeps an amount from turning silently into an integer, where forints and ten-thousandths could
// be confused.
static_assert(!std::is_convertible_v<Money, qint64>);
// An expression that does not compile inside requires makes the concept false instead of stopping
// the build, which lets the asserts below test for a missing operator.
template <typename T>
concept DividesByNumber = requires(T a) {
    a / 3;
};
template <typename T>
concept ComparesWithNumber = requires(T a) {
    // An amount has to be compared with another amount, as in m("-0,0001") < Money().
    a < 0;
};
// The control for the next assert: double satisfies both concepts, so their being false for Money
// comes from Money and not from a concept that can never hold.
static_assert(DividesByNumber<double> && ComparesWithNumber<double>);
static_assert(!DividesByNumber<Money> && !ComparesWithNumber<Money>);

namespace {
// The result is dereferenced unchecked, so the text must be one that parseLoose accepts. More than
// four decimals are rounded already here, before the tested call sees the amount.
Money m(const char* typed) {
    return *Money::parseLoose(QString::fromUtf8(typed));
}
}  // namespace

TEST(MoneyParse, TypedAndLooseForms) {
    struct Case {
        const char* text;
        std::optional<qint64> typed;  // units read by the decimal-comma form
        std::optional<qint64> loose;  // units read when a point or blanks around are allowed
    };
    // An empty optional, marking in the table a text that the reader must refuse.
    const std::optional<qint64> no;
    const Case cases[] = {
        {"12,5", 125000, 125000},
        {",5", 5000, 5000},
        {"7,", 70000, 70000},
        {"+4", 40000, 40000},
        {"-3,25", -32500, -32500},
        {"-0", 0, 0},
        {"0012,50", 125000, 125000},
        {"1,23456", 12346, 12346},  // the fifth place rounds the fourth half away from zero
        {"0,00005", 1, 1},
        {"-0,00005", -1, -1},
        {"0,000049999", 0, 0},
        {"999999999", 9999999990000, 9999999990000},
        {"99999999999999,9999", 999999999999999999, 999999999999999999},  // DECIMAL(18,4)
        {"10000000000000000", no, no},  // beyond what ten-thousandths hold
        {"12.5", no, 125000},
        {" 667.125 ", no, 6671250},
        {"1.2,3", no, no},
        {"1.2.3", no, no},
        {"1,2,3", no, no},
        {"1 000", no, no},
        {"", no, no},
        {",", no, no},
        {"-", no, no},
        {"12a", no, no},
        {"١٢", no, no},  // digits outside ASCII
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto typed = Money::parse(text);
        const auto loose = Money::parseLoose(text);
        EXPECT_EQ(typed.has_value(), c.typed.has_value()) << c.text;
        EXPECT_EQ(loose.has_value(), c.loose.has_value()) << c.text;
        // Both sides are tested because a mismatch reported above does not stop the loop, and
        // either optional may be empty.
        if (typed && c.typed) {
            EXPECT_EQ(typed->units(), *c.typed) << c.text;
        }
        if (loose && c.loose) {
            EXPECT_EQ(loose->units(), *c.loose) << c.text;
        }
    }
}

TEST(MoneyForms, PlainPointTwoDecimalsAndWhole) {
    struct Case {
        // One unit is a ten-thousandth: 12345000 units are 1234,5.
        qint64 units;
        const char* plain;
        const char* point;
        const char* money2;
        const char* whole;
    };
    // Each form rounds from the units and not from another rounded form: 4999 units show as 0,50
    // with two decimals but as 0 in whole, where rounding 0,50 again would give 1.
    const Case cases[] = {
        {0, "0", "0", "0,00", "0"},
        {1, "0,0001", "0.0001", "0,00", "0"},
        {12345000, "1234,5", "1234.5", "1 234,50", "1 235"},
        // Half away from zero, not half up: -1234,5 is shown as -1 235.
        {-12345000, "-1234,5", "-1234.5", "-1 234,50", "-1 235"},
        {6671250, "667,125", "667.125", "667,13", "667"},
        {-40, "-0,004", "-0.004", "0,00", "0"},  // no "-" before a figure that rounds to zero
        {-50, "-0,005", "-0.005", "-0,01", "0"},
        {4999, "0,4999", "0.4999", "0,50", "0"},
        {-5000, "-0,5", "-0.5", "-0,50", "-1"},
        {10000000000, "1000000", "1000000", "1 000 000,00", "1 000 000"},
        {9999999990000, "999999999", "999999999", "999 999 999,00", "999 999 999"},
        {9999999999999, "999999999,9999", "999999999.9999", "1 000 000 000,00", "1 000 000 000"},
        {999999999999999999, "99999999999999,9999", "99999999999999.9999", "100 000 000 000 000,00",
         "100 000 000 000 000"},
    };
    for (const Case& c : cases) {
        const Money v = Money::fromUnits(c.units);
        EXPECT_EQ(v.plainText(), QString::fromUtf8(c.plain)) << c.units;
        EXPECT_EQ(v.pointText(), QString::fromUtf8(c.point)) << c.units;
        EXPECT_EQ(v.money2Text(), QString::fromUtf8(c.money2)) << c.units;
        EXPECT_EQ(v.wholeText(), QString::fromUtf8(c.whole)) << c.units;
        // Needs the loose reader, as parse refuses a decimal point. An empty result compares
        // unequal to the amount, so a failed read fails the test too.
        EXPECT_EQ(Money::parseLoose(v.pointText()), v) << "reads back: " << c.units;
    }
}

TEST(MoneyRounding, HalfAwayFromZeroAtEveryPlace) {
    struct Case {
        const char* value;
        int decimals;
        const char* rounded;
    };
    // Rounding happens in one step: 1,0049 goes to 1, not through 1,005 to 1,01. For "0,00015" m()
    // has already made 0,0002 of the text, which then rounds to 0 at three places. pointText drops
    // trailing zeros, hence "1" and not "1.00".
    const Case cases[] = {
        {"1,005", 2, "1.01"},      {"-1,005", 2, "-1.01"}, {"1,0049", 2, "1"},
        {"2,5", 0, "3"},           {"-2,5", 0, "-3"},      {"-2,4999", 0, "-2"},
        {"667,125", 2, "667.13"},  {"0,00015", 3, "0"},    {"0,0015", 3, "0.002"},
        {"12,3456", 4, "12.3456"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m(c.value).rounded(c.decimals).pointText(), QString::fromUtf8(c.rounded))
            << c.value << " to " << c.decimals;
}

TEST(MoneyRounding, CutsAndPartsGoTowardZero) {
    struct Case {
        const char* value;
        int decimals;
        const char* cut;
    };
    // A negative count cuts to the left of the decimal sign: -3 keeps whole thousands, so
    // 123456,78 becomes 123000 and 999,99 becomes 0.
    const Case cases[] = {
        {"1,0099", 2, "1"},      {"-1,0099", 2, "-1"},      {"123456,78", -3, "123000"},
        {"-1999,5", 0, "-1999"}, {"12,3456", 4, "12.3456"}, {"999,99", -3, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m(c.value).truncated(c.decimals).pointText(), QString::fromUtf8(c.cut))
            << c.value << " to " << c.decimals;
    // The multiplication has to come before the division: 1000010 / 3 is cut to 333336.6666, while
    // cutting 100001 / 3 to 33333.6666 first would end in 333336.666.
    EXPECT_EQ(m("100001").part(10, 3).pointText(), QStringLiteral("333336.6666"));
    // The cut goes toward zero for negative amounts as well; rounding down would give -3.3334.
    EXPECT_EQ(m("-10").part(1, 3).pointText(), QStringLiteral("-3.3333"));
    EXPECT_EQ(m("380000").part(15, 100).pointText(), QStringLiteral("57000"));
}

TEST(MoneySums, ExactWhereDoublesDrift) {
    EXPECT_EQ(m("0,1") + m("0,2"), m("0,3"));
    EXPECT_EQ((m("0,1") + m("0,2")).plainText(), QStringLiteral("0,3"));
    // Starts at zero; a thousand additions of 100 units make exactly 100000 units, which is 10
    // forints.
    Money cents;
    for (int i = 0; i < 1000; ++i) cents += m("0,01");
    EXPECT_EQ(cents, Money::forints(10));
    EXPECT_TRUE((m("1234,56") - m("1234,56")).isZero());
    EXPECT_EQ(m("100") - m("250,5"), -m("150,5"));
    EXPECT_EQ(Money::forints(999999999) * 3, m("2999999997"));
    EXPECT_LT(m("-0,0001"), Money());
    EXPECT_GT(m("999999999"), m("999999998,9999"));
    EXPECT_EQ(m("-7").abs(), Money::forints(7));
    EXPECT_DOUBLE_EQ(m("667,125").toDouble(), 667.125);
}

// Adds nothing to DbTest; the separate suite gives the database fixture to the query test alone,
// as googletest does not allow TEST and TEST_F to share a suite name.
class MoneyQueries : public DbTest {};

TEST_F(MoneyQueries, DecimalsReadAndBindExactly) {
    // 18 digits: more than a double carries, so only an exact read gives them back.
    load(
        QStringLiteral("INSERT INTO tetelek (tBszam, tFosszeg, tAosszeg) VALUES "
                       "('1', 0.1, NULL), ('1', 0.2, 0), ('2', 99999999999999.9999, -0.0001);"));
    Query& q = data().ZQ21;
    // ORDER BY fixes which group is read first: '1' with sums 0.3 and 0, then '2' with the
    // 18-digit amount.
    q.setSql(
        QStringLiteral("SELECT tBszam, SUM(tFosszeg) AS f, SUM(tAosszeg) AS a, "
                       "SUM(tFosszeg) * 1.5 AS wide FROM tetelek GROUP BY tBszam ORDER BY tBszam"));
    q.open();
    EXPECT_EQ(q.money(QStringLiteral("f")), m("0,3"));
    // SUM skips the NULL, so NULL and 0 add up to 0.
    EXPECT_EQ(q.money(QStringLiteral("a")), Money());
    EXPECT_EQ(q.money(QStringLiteral("wide")), m("0,45"));
    EXPECT_EQ(q.text(QStringLiteral("f")), QStringLiteral("0,3"));
    q.next();
    // The column is named f in the statement: the lookup ignores case.
    EXPECT_EQ(q.money(QStringLiteral("F")).pointText(), QStringLiteral("99999999999999.9999"));
    EXPECT_EQ(q.money(QStringLiteral("a")), m("-0,0001"));
    // Places beyond the fourth (a product) round half away from zero, as a stored amount would.
    EXPECT_EQ(q.money(QStringLiteral("wide")).pointText(), QStringLiteral("149999999999999.9999"));
    // Reads row 0 by its index while the query stands on the second row, hence the first group's
    // sum.
    EXPECT_EQ(q.moneyAt(0, q.fieldIndex(QStringLiteral("f"))), m("0,3"));

    q.setSql(
        QStringLiteral("INSERT INTO tetelek (tBszam, tFosszeg, tAosszeg) VALUES ('3', :p1, :p2)"));
    q.bindMoney(QStringLiteral("p1"), m("12345678901234,5678"));
    q.bindMoney(QStringLiteral("p2"), -m("0,0001"));
    q.exec();
    // Casting to CHAR makes the server write out what it stored, so the binding is checked without
    // going through Money's own reading.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT CAST(tFosszeg AS CHAR), CAST(tAosszeg AS CHAR) FROM tetelek "
                            "WHERE tBszam = '3'")),
        QStringList{QStringLiteral("12345678901234.5678|-0.0001")});

    q.setSql(QStringLiteral("SELECT 'x' AS word, 3 AS n, NULL AS nothing"));
    q.open();
    // An integer column is read as whole forints, not as units.
    EXPECT_EQ(q.money(QStringLiteral("n")), Money::forints(3));
    // NULL reads as zero, so money() alone cannot tell a missing amount from a zero one.
    EXPECT_EQ(q.money(QStringLiteral("nothing")), Money());
    // Text that is no number raises an error instead of passing for zero.
    EXPECT_THROW(q.money(QStringLiteral("word")), AppError);
}
