// Scratch work beside an open report dataset: lookups, counters and emptied tables leave the
// rows a print walks, and the row it stands on, as they were.
#include "charges/stairwell_rates.h"
#include "collection/collection_booking.h"
#include "letters/voting_sheet.h"
#include "patterns/user_messages.h"
#include "registers/code_lookup.h"
#include "registers/partner_register.h"
#include "statements/block_statement.h"
#include "statements/work_ledger.h"
#include "tests/support/test_database.h"

#include <functional>

namespace {

class OpenDatasets : public DbTest {};

TEST_F(OpenDatasets, ScratchWorkLeavesThemWhereTheyStood) {
    load(
        QStringLiteral("INSERT INTO partner (pKod, pTulajnev, pm2) VALUES ('010001', 'A', 50), "
                       "('010002', 'B', 60), "
                       "('010003', 'C', 70);\n"
                       "INSERT INTO fej (fBszam, fKkelt) VALUES ('B1', '2010.03.05');\n"
                       "INSERT INTO nf (nBszam) VALUES ('1'), ('2')"));
    RecordingMessages messages;
    TData& d = data();
    // The voting sheet's partners (frDBDataSet3) and the journal-ledger listing, each on its
    // second row, as a running print or a grid leaves them.
    letters::openVotingPartners(d, QStringLiteral("010001"), QStringLiteral("010003"));
    d.ZQ31.setRow(1);
    d.ZQ80.open();
    d.ZQ80.setRow(1);

    const struct {
        const char* name;
        std::function<void()> work;
    } cases[] = {
        {"partner code check", [&] { lookup::partnerCount(d, QStringLiteral("010002")); }},
        {"column code check", [&] { lookup::columnCodeCount(d, QStringLiteral("a021")); }},
        {"next partner code", [&] { partners::nextCode(d); }},
        {"returned list's voucher number",
         [&] { collection::voucherNumberInUse(d, QStringLiteral("B1")); }},
        {"stairwell rates",
         [&] {
             charges::updateStairwellRates(
                 d, messages, {QStringLiteral("010001 010003")},
                 {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
         }},
        {"work ledger cleared",
         [&] {
             statements::RunReport run(messages);
             statements::clearWorkLedger(d, run);
         }},
        {"block statement lines",
         [&] {
             statements::writeBlockGroup(
                 d, messages, {{QStringLiteral("010001"), QStringLiteral("010003")}},
                 EnteredDate(QDate(2010, 1, 1)), EnteredDate(QDate(2010, 12, 31)), {});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.work();
        ASSERT_EQ(d.ZQ31.rowCount(), 3);
        EXPECT_EQ(d.ZQ31.row(), 1);
        EXPECT_EQ(d.ZQ31.text(QStringLiteral("pKod")), QStringLiteral("010002"));
        ASSERT_EQ(d.ZQ80.rowCount(), 2);
        EXPECT_EQ(d.ZQ80.row(), 1);
        EXPECT_EQ(d.ZQ80.text(QStringLiteral("nBszam")), QStringLiteral("2"));
    }
    // The rates' question, and no message of a failure.
    EXPECT_EQ(messages.texts, QStringList{charges::ratesQuestion(1, 3)});
}

}  // namespace
