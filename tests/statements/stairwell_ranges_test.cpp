// The stairwell range list: the position rule, short and empty lines, the check list orders and
// a missing file; the shared date inputs.
#include "statements/stairwell_ranges.h"
#include "statements/work_ledger.h"

#include "patterns/user_messages.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace statements;

namespace {

// Characters 1 to 6 are the from code and 8 to 13 the to code. The seventh is skipped, whatever it
// is: a dash, a space and a slash all work.
TEST(StairwellRanges, RangeOfLineByPosition) {
    struct Case {
        const char* line;
        const char* from;
        const char* to;
    } cases[] = {
        {"010001-010036 Fő utca 1.", "010001", "010036"},
        {"010001 010036 Fő utca 1.", "010001", "010036"},
        {"010001/010036", "010001", "010036"},
        {"010001", "010001", ""},
        {"010001-0100", "010001", "0100"},
        {"0100", "0100", ""},
        {"", "", ""},
        {" 10001-010036", " 10001", "010036"},
    };
    for (const Case& c : cases) {
        // A short line gives what it has, without padding: "010001-0100" ends in "0100", and
        // "0100" has no to code at all. A leading space counts as a position, so " 10001" comes
        // back with it.
        const PartnerRange r = rangeOfLine(QString::fromUtf8(c.line));
        EXPECT_EQ(r.from, QString::fromUtf8(c.from)) << c.line;
        EXPECT_EQ(r.to, QString::fromUtf8(c.to)) << c.line;
    }
}

// An empty line stays in the list as an empty entry, so the lines after it keep their places.
TEST(StairwellRanges, FileKeepsEmptyLinesAndEveryLineEnd) {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("lepcsohazak.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Windows-1250 bytes, as a plain Windows editor writes them: "Fő" is 0x46 0xF5.
    f.write("020001-020010 F\xf5 utca 2.\r\n\r\n010001-010036 A\rB\n");
    // The bytes contain all three line ends. The lone carriage return splits "A" from "B", and the
    // final line feed does not add an empty fifth entry.
    f.close();
    RecordingMessages messages;
    const QStringList file = loadStairwellList(dir.path(), ListOrder::FileOrder, messages);
    EXPECT_EQ(file, (QStringList{QStringLiteral("020001-020010 Fő utca 2."), QString(),
                                 QStringLiteral("010001-010036 A"), QStringLiteral("B")}));
    // Sorted as texts: the empty entry comes first, digits come before letters, so "B" ends up
    // last.
    const QStringList sorted = loadStairwellList(dir.path(), ListOrder::Sorted, messages);
    EXPECT_EQ(sorted,
              (QStringList{QString(), QStringLiteral("010001-010036 A"),
                           QStringLiteral("020001-020010 Fő utca 2."), QStringLiteral("B")}));
    EXPECT_TRUE(messages.texts.isEmpty());
}

// A missing list is not fatal: the caller gets an empty list and the user one message.
TEST(StairwellRanges, MissingFileIsAnnouncedAndGivesAnEmptyList) {
    QTemporaryDir dir;
    RecordingMessages messages;
    EXPECT_TRUE(loadStairwellList(dir.path(), ListOrder::Sorted, messages).isEmpty());
    EXPECT_EQ(messages.texts, QStringList{stairwellFileMissingText()});
    // A folder of that name cannot be read either.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("lepcsohazak.txt")));
    // Emptied so that the count below belongs to the second attempt alone.
    messages.texts.clear();
    EXPECT_TRUE(loadStairwellList(dir.path(), ListOrder::FileOrder, messages).isEmpty());
    EXPECT_EQ(messages.texts.size(), 1);
}

TEST(StatementInputs, DefaultRangeAndDateOrder) {
    const DateRange r = defaultDateRange(QDate(2010, 5, 17));
    EXPECT_EQ(r.from.text(), QStringLiteral("2010.01.01"));
    EXPECT_EQ(r.to.text(), QStringLiteral("2010.12.31"));
    const auto inOrderTexts = [](const char* from, const char* to) {
        return inOrder(EnteredDate::fromText(QString::fromUtf8(from)),
                       EnteredDate::fromText(QString::fromUtf8(to)));
    };
    EXPECT_FALSE(inOrderTexts("2010.05.01", "2010.04.30"));
    EXPECT_TRUE(inOrderTexts("2010.05.01", "2010.05.01"));
    // Dates without leading zeros compare by the dates they name, not as texts.
    EXPECT_TRUE(inOrderTexts("2010.1.5", "2010.01.31"));
    EXPECT_FALSE(inOrderTexts("2010.02.1", "2010.01.31"));
    // A box that names no date compares as its text, also against a date.
    EXPECT_FALSE(inOrderTexts("2010.02.30", "2010.02.1"));
    EXPECT_TRUE(inOrderTexts("", "2010.01.01"));
}

}  // namespace
