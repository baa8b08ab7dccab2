// The rates by stairwell against the database: the ranges of the checked lines, the lines left
// out, and a rate that does not read.
#include "stairwell_rates.h"
#include "test_database.h"
#include "user_messages.h"

namespace {

// Calls updateStairwellRates() directly with line texts like those of the list, so reading the
// ranges and writing the rates are tested apart from the dialog.
class StairwellRates : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // The partners sit on the edges: 010001 and 010036 are the ends of the first range, 010037
        // is one past it, 020001 and 020005 are the ends of the second. A bound that became
        // exclusive would show at once.
        load(
            QStringLiteral("INSERT INTO partner (pKod, pFeluj, pUzem, pTart) VALUES "
                           "('010001', 1, 1, 1), ('010036', 1, 1, 1), ('010037', 1, 1, 1), "
                           "('020001', 1, 1, 1), ('020005', 1, 1, 1);"));
    }
    // Borrows the data module's query ZQ11, closed first so that its statement can be replaced.
    // CONCAT_WS skips NULL, so a NULL rate would shorten the text rather than print as an empty
    // field.
    QStringList rates() {
        Query& q = data().ZQ11;
        q.close();
        q.setSql(
            QStringLiteral("SELECT CONCAT_WS('|', pKod, CAST(pFeluj AS CHAR), CAST(pUzem AS CHAR), "
                           "CAST(pTart AS CHAR)) AS r FROM partner ORDER BY pKod"));
        q.open();
        QStringList out;
        for (int r = 0; r < q.rowCount(); ++r) out << q.textAt(r, QStringLiteral("r"));
        return out;
    }
    RecordingMessages messages;
    // The rates are texts as typed, decimal comma included, in the order pFeluj, pUzem, pTart;
    // turning them into numbers is left to the function under test.
    const charges::Rates rates_{QStringLiteral("12,5"), QStringLiteral("8"), QStringLiteral("0")};
};

TEST_F(StairwellRates, EveryPartnerInTheCheckedRangesGetsTheThreeRates) {
    struct Case {
        const char* name;
        QStringList lines;
        QStringList expected;
        QStringList asked;
    };
    const QString was = QStringLiteral("1.0000|1.0000|1.0000");
    const QString now = QStringLiteral("12.5000|8.0000|0.0000");
    // In the overlapping case both lines hold three partners, six together, but 010036 and 010037
    // are in both, which leaves the 4 in the question.
    const Case cases[] = {
        {"one line",
         {"010001-010036 Fő utca 1."},
         {"010001|" + now, "010036|" + now, "010037|" + was, "020001|" + was, "020005|" + was},
         {"A(z) 1 lépcsőház 2 partnerének díjai átíródnak. Folytatja?"}},
        {"two lines, space as separator",
         {"010001-010036 Fő utca 1.", "020001 020005"},
         {"010001|" + now, "010036|" + now, "010037|" + was, "020001|" + now, "020005|" + now},
         {"A(z) 2 lépcsőház 4 partnerének díjai átíródnak. Folytatja?"}},
        {"overlapping lines count a partner once",
         {"010001-010037", "010036-020001"},
         {"010001|" + now, "010036|" + now, "010037|" + now, "020001|" + now, "020005|" + was},
         {"A(z) 2 lépcsőház 4 partnerének díjai átíródnak. Folytatja?"}},
        {"no line: no question",
         {},
         {"010001|" + was, "010036|" + was, "010037|" + was, "020001|" + was, "020005|" + was},
         {}},
        // Shorter than eight characters: an empty to code, so no partner lies in the range.
        {"short and empty lines",
         {"010001", ""},
         {"010001|" + was, "010036|" + was, "010037|" + was, "020001|" + was, "020005|" + was},
         {"A(z) 2 lépcsőház 0 partnerének díjai átíródnak. Folytatja?"}},
    };
    for (const Case& c : cases) {
        // Undoes what the previous case wrote, since the expected lists take 1 as the starting
        // rate.
        load(QStringLiteral("UPDATE partner SET pFeluj = 1, pUzem = 1, pTart = 1;"));
        messages.texts.clear();
        // True means that nothing failed or was declined, even when there was no line or no
        // partner to write.
        EXPECT_TRUE(charges::updateStairwellRates(data(), messages, c.lines, rates_)) << c.name;
        EXPECT_EQ(rates(), c.expected) << c.name;
        EXPECT_EQ(messages.texts, c.asked) << c.name;
    }
}

TEST_F(StairwellRates, NemToTheQuestionChangesNoRate) {
    const QStringList before = rates();
    messages.answers = {false};
    EXPECT_FALSE(charges::updateStairwellRates(data(), messages, {"010001-010036", "020001-020005"},
                                               rates_));
    // 010001, 010036, 020001 and 020005 make the 4; 010037 lies between the two ranges.
    EXPECT_EQ(messages.texts, QStringList{charges::ratesQuestion(2, 4)});
    EXPECT_EQ(rates(), before);
}

TEST_F(StairwellRates, ARateThatDoesNotReadFailsTheFirstLineAndChangesNothing) {
    const QStringList before = rates();
    // An empty text and one with two commas, set between two rates that do read: the good 12,5
    // must not be written by itself.
    for (const QString& bad : {QString(), QStringLiteral("1,2,3")}) {
        messages.texts.clear();
        const charges::Rates r{QStringLiteral("12,5"), bad, QStringLiteral("0")};
        EXPECT_FALSE(
            charges::updateStairwellRates(data(), messages, {"010001-010036", "020001-020005"}, r));
        EXPECT_EQ(messages.texts, QStringList{charges::ratesFailedText()});
        EXPECT_EQ(rates(), before);
    }
}

TEST_F(StairwellRates, AFailingLineStopsTheWalkAndKeepsTheLinesBefore) {
    // A rate the column cannot hold fails the statement itself.
    const charges::Rates tooLarge{QStringLiteral("12,5"), QStringLiteral("100000000"),
                                  QStringLiteral("0")};
    // Only the second line covers 020001, so the first is written before the failure and the third
    // must not be reached. 020005 shares the failing UPDATE and keeps its 1 with it.
    data().execute(QStringLiteral(
        "CREATE TRIGGER test_fail BEFORE UPDATE ON partner FOR EACH ROW "
        "IF NEW.pKod = '020001' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'teszt'; "
        "END IF"));
    const bool done = charges::updateStairwellRates(
        data(), messages, {"010001-010036", "020001-020005", "010037-010037"}, rates_);
    // Dropped before the checks, so the trigger neither outlives this test nor takes part in the
    // next call.
    data().execute(QStringLiteral("DROP TRIGGER test_fail"));
    EXPECT_FALSE(done);
    EXPECT_EQ(messages.texts,
              (QStringList{charges::ratesQuestion(3, 5), charges::ratesFailedText()}));
    // 010001 and 010036 keep their new rates, so the lines are not bound into one transaction;
    // 010037 still at 1 shows that the walk stopped.
    EXPECT_EQ(rates(), (QStringList{"010001|12.5000|8.0000|0.0000", "010036|12.5000|8.0000|0.0000",
                                    "010037|1.0000|1.0000|1.0000", "020001|1.0000|1.0000|1.0000",
                                    "020005|1.0000|1.0000|1.0000"}));
    messages.texts.clear();
    // 100000000 reads as a number, so unlike an empty rate it gets past the question and fails
    // only in the UPDATE.
    EXPECT_FALSE(charges::updateStairwellRates(data(), messages, {"010037-010037"}, tooLarge));
    EXPECT_EQ(messages.texts,
              (QStringList{charges::ratesQuestion(1, 1), charges::ratesFailedText()}));
}

}  // namespace
