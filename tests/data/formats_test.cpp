// The short date form, typed numbers and the display forms.
#include "values/formats.h"
#include "values/typed_date.h"

#include <gtest/gtest.h>

// Tables of typed text and expected result pin how fmt reads and prints dates and numbers; the
// tests share no state and need no database. Dates have two readers: parseDate takes the dotted
// year-first form only, while readTypedDate also takes variants people type, and both results are
// compared after formatDate has turned them back into text. Numbers are checked in both
// directions, from typed text to a double or a decimal text, and from a double to the grouped,
// plain and CSV forms.
TEST(DateForm, AcceptsCalendarDatesOnly) {
    struct Case {
        const char* text;
        bool ok;
        // Compared only when a date was read, so refused rows leave it empty.
        const char* printed;
    };
    const Case cases[] = {
        {"2010.05.31", true, "2010.05.31"},
        {"2010.5.3", true, "2010.05.03"},
        {"2012.02.29", true, "2012.02.29"},
        {"2010.02.29", false, ""},
        {"2010.02.30", false, ""},
        {"2010.13.01", false, ""},
        {"2010.00.10", false, ""},
        {"2010.01.00", false, ""},
        {"2010.1", false, ""},
        {"", false, ""},
        {"2010-05-31", false, ""},
        {"10.05.31", false, ""},
        {"2010.05.31.", false, ""},
        {" 2010.05.31", false, ""},
        {"2010.005.31", false, ""},
        {"abcd.ef.gh", false, ""},
        {"0999.01.01", false, ""},
    };
    for (const Case& c : cases) {
        const auto d = fmt::parseDate(QString::fromUtf8(c.text));
        EXPECT_EQ(d.has_value(), c.ok) << c.text;
        // EXPECT_EQ does not end the test, so an empty result must be kept from the dereference
        // below.
        if (d) {
            EXPECT_EQ(fmt::formatDate(*d), QString::fromUtf8(c.printed)) << c.text;
        }
    }
}

TEST(DateForm, ReadsDatesAsPeopleTypeThem) {
    struct Case {
        // Names the case in the failure message; it is no input to the reader.
        const char* shows;
        const char* text;
        const char* read;  // empty: no date
    };
    const Case cases[] = {
        {"the short form", "2027.01.01", "2027.01.01"},
        {"one-digit month and day", "2027.1.5", "2027.01.05"},
        {"eight digits", "20270101", "2027.01.01"},
        {"a closing dot", "2027.01.01.", "2027.01.01"},
        {"the written form with blanks", "2027. 1. 5.", "2027.01.05"},
        {"pasted with hyphens", "2027-12-31", "2027.12.31"},
        {"pasted with slashes", "2027/3/4", "2027.03.04"},
        {"blanks around", "  2027.01.01 ", "2027.01.01"},
        {"a leap day", "20280229", "2028.02.29"},
        {"no leap day", "2027.02.29", ""},
        {"eight digits naming no day", "20271301", ""},
        {"seven digits", "2027011", ""},
        {"separators mixed", "2027-01.01", ""},
        {"two closing dots", "2027.01.01..", ""},
        {"two dots in a row", "2027..01.01", ""},
        {"month and day only", "2027.01", ""},
        {"a two-digit year", "27.01.01", ""},
        {"a three-digit month", "2027.001.01", ""},
        {"a year before 1000", "0999.01.01", ""},
        {"letters", "2027.jan.01", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        const auto d = fmt::readTypedDate(QString::fromUtf8(c.text));
        // A refused text becomes a null QString, which Qt compares equal to the empty text in the
        // table.
        EXPECT_EQ(d ? fmt::formatDate(*d) : QString(), QString::fromUtf8(c.read)) << c.shows;
    }
}

TEST(DateForm, ComparesDatesNotTexts) {
    // As plain text the order would be reversed: after "2010." the '1' sorts above the '0'.
    EXPECT_LT(fmt::compareDateTexts(QStringLiteral("2010.1.5"), QStringLiteral("2010.01.31")), 0);
    // Here too text order misleads, since '1' sorts below '9' although October follows September.
    EXPECT_GT(fmt::compareDateTexts(QStringLiteral("2010.10.1"), QStringLiteral("2010.9.30")), 0);
    EXPECT_EQ(fmt::compareDateTexts(QStringLiteral("2010.1.5"), QStringLiteral("2010.01.05")), 0);
    EXPECT_EQ(fmt::today(), QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
}

TEST(NumberForm, DecimalCommaOnly) {
    struct Case {
        const char* text;
        bool ok;
        double value;
        // The typed decimals survive in this form: "12,50" gives "12.50", though its value is
        // 12.5. A bare comma is tidied, so ",5" gives "0.5" and "7," gives "7".
        const char* decimal;
    };
    const Case cases[] = {
        {"12,5", true, 12.5, "12.5"}, {"12", true, 12, "12"},  {"-3,25", true, -3.25, "-3.25"},
        {",5", true, 0.5, "0.5"},     {"7,", true, 7, "7"},    {"12,50", true, 12.5, "12.50"},
        {"12.5", false, 0, ""},       {"1,2,3", false, 0, ""}, {"", false, 0, ""},
        {",", false, 0, ""},          {"12a", false, 0, ""},   {"1 000", false, 0, ""},
    };
    for (const Case& c : cases) {
        const auto v = fmt::parseNumber(QString::fromUtf8(c.text));
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        if (v) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
        // Stands outside the check above because refused input has a result here as well: the
        // empty text.
        EXPECT_EQ(fmt::numberToDecimalText(QString::fromUtf8(c.text)), QString::fromUtf8(c.decimal))
            << c.text;
    }
    EXPECT_DOUBLE_EQ(*fmt::parseNumberLoose(QStringLiteral("667.125")), 667.125);
    EXPECT_DOUBLE_EQ(*fmt::parseNumberLoose(QStringLiteral("667,125")), 667.125);
    // The loose reader takes a point or a comma as the decimal sign, but not both in one number.
    EXPECT_FALSE(fmt::parseNumberLoose(QStringLiteral("1.2,3")).has_value());
}

TEST(DisplayForms, ShortListsNameTheFirstItemsAndCountTheRest) {
    const QStringList three{QStringLiteral("010001"), QStringLiteral("010002"),
                            QStringLiteral("020003")};
    EXPECT_EQ(fmt::shortList(three, 3), QStringLiteral("010001, 010002, 020003"));
    // The second argument is the full count, of which the list holds just the first items: 1203 -
    // 3 leaves 1 200, printed with grouping.
    EXPECT_EQ(fmt::shortList(three, 1203),
              QStringLiteral("010001, 010002, 020003 és további 1 200"));
    EXPECT_EQ(fmt::shortList({}, 0), QString());
}

TEST(DisplayForms, GroupingRoundingAndPlain) {
    struct Case {
        double v;
        const char* money2;
        const char* whole;
        const char* plain;
        const char* csv;
    };
    // The doubles are chosen for their edges: 667.125 is exact in binary, so 667,13 is a true tie
    // rounded away from zero; -0.004 loses its sign once it rounds to zero; and 0.1 + 0.2,
    // slightly above 0.3 as a double, must still print as 0,3.
    const Case cases[] = {
        {0, "0,00", "0", "0", "0"},
        {1234.5, "1 234,50", "1 235", "1234,5", "1234.5"},
        {-1234.5, "-1 234,50", "-1 235", "-1234,5", "-1234.5"},
        {667.125, "667,13", "667", "667,125", "667.125"},
        {1000000, "1 000 000,00", "1 000 000", "1000000", "1000000"},
        {-0.004, "0,00", "0", "-0,004", "-0.004"},
        {0.1 + 0.2, "0,30", "0", "0,3", "0.3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fmt::money2(c.v), QString::fromUtf8(c.money2)) << c.v;
        EXPECT_EQ(fmt::whole(c.v), QString::fromUtf8(c.whole)) << c.v;
        EXPECT_EQ(fmt::plain(c.v), QString::fromUtf8(c.plain)) << c.v;
        EXPECT_EQ(fmt::csvNumber(c.v), QString::fromUtf8(c.csv)) << c.v;
    }
    EXPECT_EQ(fmt::displayText(QVariant(QDate(2010, 5, 3))), QStringLiteral("2010.05.03"));
    // An invalid QVariant shows as empty text.
    EXPECT_EQ(fmt::displayText(QVariant()), QString());
}
