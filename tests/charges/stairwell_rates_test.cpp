// The rates by stairwell against the database: the ranges of the checked lines, the lines left
// out, a line that names no partner, a rate that does not read, and a failure half-way.
#include "charges/stairwell_rates.h"
#include "patterns/user_messages.h"
#include "tests/support/test_database.h"

namespace {

// Calls updateStairwellRates directly, without the dialog, and checks its outcome, its messages
// and the rates of every partner afterwards. The calls show its order of work: the rates are read,
// each line must match a partner, the question is asked once with the totals, and then everything
// is written or nothing. rates() reads the whole table before and after, so a change to a partner
// outside the lines shows too. The outcome is "done", "refused" or "failed".
class StairwellRates : public DbTest {
  protected:
    // The partners sit on the ends of the ranges used below, with 010037 one past the first, so
    // the tests tell inclusive ends from exclusive ones. All start at 1, a value that no run here
    // writes.
    void SetUp() override {
        DbTest::SetUp();
        load(
            QStringLiteral("INSERT INTO partner (pKod, pFeluj, pUzem, pTart) VALUES "
                           "('010001', 1, 1, 1), ('010036', 1, 1, 1), ('010037', 1, 1, 1), "
                           "('020001', 1, 1, 1), ('020005', 1, 1, 1);"));
    }
    // Reads through the shared query ZQ11, closed first because its statement changes. CONCAT_WS
    // leaves out NULL values, so a rate that became NULL would shorten the row and fail the
    // comparison.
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
    // In the order pFeluj, pUzem, pTart and as typed, with a decimal comma: 12,5 is stored as
    // 12.5000.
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
    // The codes are taken by position, so a space separates them as well as a hyphen does. In the
    // overlapping case each line holds three partners, but 010036 and 010037 are in both: 3 + 3 -
    // 2 = 4 in the question.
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
    };
    for (const Case& c : cases) {
        // The cases share one database, so each starts again from rates of 1.
        load(QStringLiteral("UPDATE partner SET pFeluj = 1, pUzem = 1, pTart = 1;"));
        messages.texts.clear();
        // Having no line is "done" and not "refused", which is why the dialog closes when nothing
        // is ticked.
        EXPECT_EQ(outcome(charges::updateStairwellRates(data(), messages, c.lines, rates_)), "done")
            << c.name;
        EXPECT_EQ(rates(), c.expected) << c.name;
        EXPECT_EQ(messages.texts, c.asked) << c.name;
    }
}

TEST_F(StairwellRates, NemToTheQuestionChangesNoRate) {
    const QStringList before = rates();
    messages.answers = {false};
    EXPECT_EQ(outcome(charges::updateStairwellRates(data(), messages,
                                                    {"010001-010036", "020001-020005"}, rates_)),
              "refused");
    // Two lines with two partners each: 010001 and 010036, 020001 and 020005.
    EXPECT_EQ(messages.texts, QStringList{charges::ratesQuestion(2, 4)});
    EXPECT_EQ(rates(), before);
}

// A typo in the file must not pass for a stairwell without flats: the whole run is refused
// before the question, naming the line.
TEST_F(StairwellRates, ALineThatNamesNoPartnerIsRefusedAndChangesNothing) {
    // Each bad line follows a good one, so a good line written early would show in the rates. The
    // letter O sorts after the digits, so 01O001 lies past its own end 010036 and the range is
    // empty.
    const struct {
        const char* name;
        QString line;
    } cases[] = {
        {"a letter O for a zero", QStringLiteral("01O001-010036 Fő utca 1.")},
        {"ends that hold no partner", QStringLiteral("030001-030099")},
        // Shorter than eight characters: an empty to code.
        {"a short line", QStringLiteral("010001")},
        {"an empty line", QString()},
    };
    const QStringList before = rates();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.texts.clear();
        EXPECT_EQ(outcome(charges::updateStairwellRates(data(), messages, {"010001-010036", c.line},
                                                        rates_)),
                  "refused");
        // The refusal is the only message and quotes the line as it stands, the empty one
        // included.
        EXPECT_EQ(messages.texts, QStringList{charges::noPartnerLineText(c.line)});
        EXPECT_EQ(rates(), before);
    }
}

TEST_F(StairwellRates, ARateThatDoesNotReadChangesNothing) {
    const QStringList before = rates();
    messages.texts.clear();
    // An empty rate gives the general failure text and "failed", unlike a malformed one, which is
    // "refused" and names its box.
    const charges::Rates empty{QStringLiteral("12,5"), QString(), QStringLiteral("0")};
    EXPECT_EQ(outcome(charges::updateStairwellRates(data(), messages,
                                                    {"010001-010036", "020001-020005"}, empty)),
              "failed");
    EXPECT_EQ(messages.texts, QStringList{charges::ratesFailedText()});
    EXPECT_EQ(rates(), before);
    // Two separators are told naming the box, before any question.
    messages.texts.clear();
    const charges::Rates twoCommas{QStringLiteral("12,5"), QStringLiteral("1,2,3"),
                                   QStringLiteral("0")};
    const Refusal r = charges::updateStairwellRates(data(), messages,
                                                    {"010001-010036", "020001-020005"}, twoCommas);
    EXPECT_EQ(outcome(r), "refused");
    // The field tells the caller which box to focus; the second rate belongs to Edit2 of the
    // dialog.
    EXPECT_EQ(r.field, QStringLiteral("operating"));
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral("Az üzemelési díj nem szám: \"1,2,3\". Számjegyeket és "
                                         "legfeljebb egy tizedesvesszőt írjon!")});
    EXPECT_EQ(rates(), before);
}

TEST_F(StairwellRates, AFailingLineLeavesEveryStairwellWithItsOldRates) {
    // A rate the column cannot hold fails the statement itself.
    const charges::Rates tooLarge{QStringLiteral("12,5"), QStringLiteral("100000000"),
                                  QStringLiteral("0")};
    const QStringList before = rates();
    // The trigger strikes in the second of three lines, when the first has already been updated,
    // so unchanged rates prove a rollback.
    data().execute(QStringLiteral(
        "CREATE TRIGGER test_fail BEFORE UPDATE ON partner FOR EACH ROW "
        "IF NEW.pKod = '020001' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'teszt'; "
        "END IF"));
    const Refusal failed = charges::updateStairwellRates(
        data(), messages, {"010001-010036", "020001-020005", "010037-010037"}, rates_);
    // Dropped right after the call, so the failure further down can come only from the rate that
    // is too large.
    data().execute(QStringLiteral("DROP TRIGGER test_fail"));
    EXPECT_EQ(outcome(failed), "failed");
    // The question counts 2 + 2 + 1 = 5 partners. It comes first because this failure appears only
    // while writing.
    EXPECT_EQ(messages.texts,
              (QStringList{charges::ratesQuestion(3, 5), charges::ratesFailedText()}));
    EXPECT_EQ(rates(), before) << "the stairwell before the failing one keeps its old rates too";
    messages.texts.clear();
    // The rate reads as a number, so it passes the first check and fails only in the database,
    // after the question for 2 + 1 = 3 partners.
    EXPECT_EQ(outcome(charges::updateStairwellRates(data(), messages,
                                                    {"010001-010036", "010037-010037"}, tooLarge)),
              "failed");
    EXPECT_EQ(messages.texts,
              (QStringList{charges::ratesQuestion(2, 3), charges::ratesFailedText()}));
    EXPECT_EQ(rates(), before);
}

}  // namespace
