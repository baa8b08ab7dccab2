// The period an opening closes, and the undo of openings: every edit that would change what an
// opening carried is refused, an undo brings the replaced charges back exactly, and over random
// books each partner's balance from the last opening on is what was ever booked for it.
#include "charges/opening_undo.h"
#include "charges/year_opening.h"
#include "cli/charge_commands.h"
#include "cli/opening_commands.h"
#include "cli/template_commands.h"
#include "cli/voucher_commands.h"
#include "patterns/user_messages.h"
#include "statements/work_ledger.h"
#include "tests/support/cli_in_process.h"
#include "tests/support/test_database.h"

#include <map>
#include <random>

namespace {

// Tests compare this refusal text whole, date included, so it fits only books whose last opening
// is the one of 2024.01.01.
const QString kClosed2024 =
    QStringLiteral("A 2024.01.01 előtti időszak lezárva (nyitás). Előbb vonja vissza a nyitást.");

// Drives the commands inside the test process. A test calls cli, open or undo, then looks at the
// exit status or the refusal, the texts in messages, the output in out and the tables themselves.
// cli, open and undo empty messages first, so its texts belong to the latest of these calls; out
// is emptied by cli alone.
class ClosedPeriod : public DbTest {
  protected:
    // Registers the two codes the opening books on, a07001 and a07002, and the two that vouchers
    // and charges use. The partners are the range that open carries, 100001 to 100004, both ends
    // included. The random test calls this again for each seed.
    void SetUp() override {
        DbTest::SetUp();
        load(QStringLiteral(
            "INSERT INTO oszlopkod (oKod) VALUES ('a07001'), ('a07002'), ('f011'), ('a021');"
            "INSERT INTO partner (pKod) VALUES ('100001'), ('100002'), ('100003'), ('100004');"));
    }
    // Both stores are emptied before the run, so a refusal can be checked as the one and only text
    // of this command.
    int cli(CliRun run, const QStringList& args) {
        messages.texts.clear();
        out.clear();
        return runInProcess(data(), messages, out, run, args);
    }
    // A voucher settled (and performed) on the date: partner gets the upper amount, other the
    // lower one. Returns the exit status.
    int addVoucher(const QString& number, const QString& date, int amount,
                   const QString& partner = QStringLiteral("100001"),
                   const QString& other = QStringLiteral("100002")) {
        // Both lines carry the same amount, so the voucher balances. With 300 and the default
        // partners they are f011:300:100001 and a021:300:100002: the balance of 100001 grows by
        // 300 and that of 100002 falls by 300.
        return cli(&runVoucherAdd,
                   {"--number", number, "--performed", date, "--settled", date, "--text",
                    "befizetés", "--line", QStringLiteral("f011:%1:%2").arg(amount).arg(partner),
                    "--line", QStringLiteral("a021:%1:%2").arg(amount).arg(other)});
    }
    // A charge on the upper side; its key, empty when refused.
    QString addCharge(const QString& date, int amount,
                      const QString& partner = QStringLiteral("100001")) {
        // The command prints the new charge's key. Trimming takes off the line end, so the key can
        // go back as an argument to runChargeChange or runChargeDelete.
        if (cli(&runChargeAdd, {"--date", date, "--code", "a021", "--amount",
                                QString::number(amount), "--partner", partner}) != 0)
            return {};
        return out.trimmed();
    }
    // Calls the opening directly, without its command, so a test sees the refusal itself instead
    // of an exit status. Every opening made here has the number NY, and the tests use eBszam =
    // 'NY' to pick out opening charges or to leave them out.
    charges::OpeningResult open(const QString& date) {
        messages.texts.clear();
        return charges::runYearOpening(
            data(), messages,
            {QStringLiteral("NY"), date, QStringLiteral("a07001"), QStringLiteral("a07002"),
             QStringLiteral("100001"), QStringLiteral("100004")});
    }
    // Takes no date: the last recorded opening is the one undone, so repeated calls walk back
    // through the openings, latest first.
    Refusal undo() {
        messages.texts.clear();
        return charges::undoLastOpening(data(), messages).refusal;
    }
    // A picture of the charges, voucher heads, voucher lines and recorded openings, with every
    // column. As the keys are included, a row deleted and stored again under a new key counts as a
    // change too. The template in meloiras is not part of it.
    QStringList books() {
        return rows(QStringLiteral("SELECT * FROM eloiras ORDER BY eID")) +
               rows(QStringLiteral("SELECT * FROM fej ORDER BY fID")) +
               rows(QStringLiteral("SELECT * FROM tetelek ORDER BY tID")) +
               rows(QStringLiteral("SELECT * FROM nyitas ORDER BY yID"));
    }

    RecordingMessages messages;
    QString out;
};

// The opening turns what was booked for 100001 before 2024, 300 from voucher 1 and 1000 from the
// charge, into one opening charge of 1300. An edit let through behind it would leave that figure
// out of step with its source, so the cases try adding, changing, moving, deleting and posting.
TEST_F(ClosedPeriod, EditsDatedBeforeTheLastOpeningAreRefusedAndChangeNothing) {
    ASSERT_EQ(addVoucher("1", "2023.12.06", 300), 0);
    ASSERT_EQ(addVoucher("2", "2024.01.02", 50), 0);
    const QString charge = addCharge("2023.11.01", 1000);
    ASSERT_FALSE(charge.isEmpty());
    ASSERT_EQ(outcome(open("2024.01.01").refusal), "done");
    // The partner is part of the condition because the opening also writes a charge for 100002,
    // whose balance is -300.
    const QString openingCharge =
        rows(QStringLiteral("SELECT eID FROM eloiras WHERE eBszam = 'NY' AND ePkod = '100001'"))
            .value(0);
    // Loaded after the opening and straight into the table, so that the posting case has a
    // template dated in the closed period.
    load(
        QStringLiteral("INSERT INTO meloiras (lBszam, lKkelt, loKod, lFosszeg, lPkod) VALUES "
                       "('9', '2023.12.01', 'a021', 10, '100001');"));
    const QStringList before = books();

    struct Case {
        const char* name;
        CliRun run;
        QStringList args;
        QString text;
    };
    // The opening's own charge has its own refusal, since it is dated 2024.01.01 and the closed
    // period alone would not protect it. The case that moves it to 2023.12.31 breaks both rules
    // and expects this text, so this check has to answer before the one on the date.
    const QString openingText = QStringLiteral(
        "Ez a tétel a(z) 2024.01.01 nyitás nyitó előírása. Előbb vonja vissza a nyitást.");
    // Voucher 1 lies in the closed period and voucher 2 in the open one, so moves are tried in
    // both directions: the old date and the new date each have to be checked. Moving a line to
    // 100003 keeps the amount at 300 but would still change what was carried for 100001.
    const Case cases[] = {
        {"a voucher settled before",
         &runVoucherAdd,
         {"--number", "3", "--performed", "2023.12.30", "--settled", "2023.12.30", "--text", "t",
          "--line", "f011:5:100001", "--line", "a021:5:100002"},
         kClosed2024},
        {"an amount changed",
         &runVoucherChange,
         {"1", "--line", "f011:400:100001", "--line", "a021:400:100002"},
         kClosed2024},
        {"a line moved to another partner",
         &runVoucherChange,
         {"1", "--line", "f011:300:100003", "--line", "a021:300:100002"},
         kClosed2024},
        {"moved out of the closed period",
         &runVoucherChange,
         {"1", "--performed", "2024.01.05", "--settled", "2024.01.05"},
         kClosed2024},
        {"moved into it",
         &runVoucherChange,
         {"2", "--performed", "2023.12.29", "--settled", "2023.12.29"},
         kClosed2024},
        {"a voucher deleted", &runVoucherDelete, {"1"}, kClosed2024},
        {"a charge dated before",
         &runChargeAdd,
         {"--date", "2023.12.31", "--code", "a021", "--amount", "5", "--partner", "100001"},
         kClosed2024},
        {"a charge moved into it",
         &runChargeChange,
         {openingCharge, "--date", "2023.12.31"},
         openingText},
        {"the opening's charge changed",
         &runChargeChange,
         {openingCharge, "--amount", "1"},
         openingText},
        {"the opening's charge deleted", &runChargeDelete, {openingCharge}, openingText},
        {"a template dated before posted", &runChargesPost, {}, kClosed2024},
    };
    // The cases share one set of books, which works because each must leave them as they were. The
    // refused voucher 3 is an example: its number is free again for the voucher added after the
    // loop.
    for (const Case& c : cases) {
        EXPECT_EQ(cli(c.run, c.args), 1) << c.name;
        EXPECT_EQ(messages.texts, QStringList{c.text}) << c.name;
        EXPECT_EQ(books(), before) << c.name;
    }
    // The carried charge is gone from the books: nothing is left to change of it.
    EXPECT_EQ(cli(&runChargeChange, {charge, "--amount", "1"}), 1);

    // The open period takes edits as before, from the opening's date on.
    EXPECT_EQ(addVoucher("3", "2024.01.01", 5), 0);
    // Both the old date, 2024.01.02, and the new one lie in the open period, so the move is
    // allowed.
    EXPECT_EQ(cli(&runVoucherChange, {"2", "--performed", "2024.02.01", "--settled", "2024.02.01"}),
              0);
    // The opening's own day is the first open day; 2023.12.31, refused above, is the last closed
    // one.
    EXPECT_FALSE(addCharge("2024.01.01", 7).isEmpty());
}

// Runs two openings, edits the open period, then undoes both. What has to come back are the
// replaced rows with their keys, amounts and missing date, while later edits to 2024 charges
// survive the undo.
TEST_F(ClosedPeriod, UndoBringsTheReplacedChargesBackExactlyAndKeepsTheNewYears) {
    // Outside the range too, and a charge without a date, which the opening carries as well.
    load(QStringLiteral(
        "INSERT INTO partner (pKod) VALUES ('200001');"
        "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod) VALUES "
        "('5', '2022.03.01', 'a021', 100.5, 0, '100001'), ('5', '2022.03.01', 'a021', 0, 7.25, "
        "'100002'), ('6', NULL, 'a021', 3, 0, '100003'), ('7', '2023.05.01', 'a021', 40, 0, "
        "'200001'), ('8', '2024.01.01', 'a021', 9, 0, '100001'), ('9', '2024.01.02', 'a021', 4, 0, "
        "'100002');"));
    ASSERT_EQ(addVoucher("1", "2023.06.01", 300), 0);
    // Six rows in key order. The last two are the charges numbered 8 and 9, dated 2024, and the
    // building of expected below relies on that position.
    const QStringList original = rows(QStringLiteral("SELECT * FROM eloiras ORDER BY eID"));

    // The first opening carries 100.5, -7.25 and, from the undated charge, 3. The second carries
    // those opening charges on together with the voucher of 300, which makes 400.5 for 100001 and
    // -307.25 for 100002.
    ASSERT_EQ(outcome(open("2023.01.01").refusal), "done");
    ASSERT_EQ(outcome(open("2024.01.01").refusal), "done");
    // Comes from the second opening, as open emptied the texts of the first. Partner 200001 has a
    // charge of 2023.05.01, which lies before the second opening's date but after the first one's.
    EXPECT_EQ(messages.texts.first(),
              QStringLiteral("1 partner a tartományon kívül: egyenlegük nem kerül át\r200001"));
    // The open period moves on: a new charge, one kept charge of 2024 changed, one deleted.
    const QString added = addCharge("2024.02.01", 11);
    ASSERT_FALSE(added.isEmpty());
    const QString kept =
        rows(QStringLiteral("SELECT eID FROM eloiras WHERE eBszam = '8'")).value(0);
    ASSERT_EQ(cli(&runChargeChange, {kept, "--amount", "10"}), 0);
    ASSERT_EQ(cli(&runChargeDelete,
                  {rows(QStringLiteral("SELECT eID FROM eloiras WHERE eBszam = '9'")).value(0)}),
              0);
    // Taken after the edits and without the opening charges: charge 8 with its new amount of 10
    // and the added charge. These rows must come through both undos unchanged.
    const QStringList newYear =
        rows(QStringLiteral("SELECT * FROM eloiras WHERE eBszam <> 'NY' ORDER BY eID"));

    // Back one opening: the charges of 2023 as the first opening left them, then back to the
    // charges as booked. The open period's charges stay as they are now.
    ASSERT_EQ(outcome(undo()), "done");
    // One undo takes back one opening, so the record of 2023.01.01 must still stand here.
    EXPECT_EQ(rows(QStringLiteral("SELECT yKkelt FROM nyitas")), QStringList{"2023.01.01"});
    ASSERT_EQ(outcome(undo()), "done");
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM nyitas")).isEmpty());
    // Four of the six original rows remain, those numbered 5, 5, 6 and 7, and the two rows of
    // newYear follow. Appending gives the right key order because charge 8 kept its key and the
    // added charge got a higher one.
    QStringList expected = original;
    expected.removeLast();  // the 2024 charges: one deleted, one now as changed
    expected.removeLast();
    expected += newYear;
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM eloiras ORDER BY eID")), expected);
    // After the last undo no kept table may be left behind. The underscore is escaped because LIKE
    // would otherwise take it as a wildcard for one character.
    EXPECT_TRUE(rows(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                    "table_schema = DATABASE() AND table_name LIKE 'eloiras\\_%'"))
                    .isEmpty());

    // The period is open again: a late voucher goes in, and the opening runs again.
    EXPECT_EQ(addVoucher("2", "2023.12.30", 8), 0);
    ASSERT_EQ(outcome(open("2024.01.01").refusal), "done");
    // For 100001 this is 100.5 + 300 + 8 = 408.5, for 100002 it is -7.25 - 300 - 8 = -315.25, and
    // the undated charge gives 100003 its 3. Partner 200001 is outside the range and gets no row.
    EXPECT_EQ(rows(QStringLiteral("SELECT ePkod, CAST(eFosszeg - eAosszeg AS CHAR) FROM eloiras "
                                  "WHERE eBszam = 'NY' ORDER BY ePkod")),
              (QStringList{"100001|408.5000", "100002|-315.2500", "100003|3.0000"}));

    // Nothing left to take back, and an opening an earlier version recorded keeps its charges.
    ASSERT_EQ(outcome(undo()), "done");
    EXPECT_EQ(outcome(undo()), "refused");
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Nincs visszavonható nyitás.")});
    // Only the record of an opening is stored, with no kept charges behind it. It is now the last
    // opening, so the undo has to refuse rather than remove the record.
    load(QStringLiteral("INSERT INTO nyitas (yKkelt, yBszam) VALUES ('2020.01.01', 'RÉGI');"));
    const QStringList before = books();
    EXPECT_EQ(cli(&runOpeningUndo, {}), 1);
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral(
                  "A(z) 2020.01.01 nyitás nem vonható vissza: a program korábbi változata "
                  "futtatta, és nem őrizte meg a lecserélt előírásokat.")});
    EXPECT_EQ(books(), before);
}

// An undo first copies the open period's charges into the kept table and then swaps the tables.
// When it breaks off between the two steps, the next try must finish without copying those charges
// a second time.
TEST_F(ClosedPeriod, AnUndoCutShortAfterItsCopyIsDoneByTheNextTry) {
    addCharge("2023.03.01", 100);
    addCharge("2024.02.01", 5);
    ASSERT_EQ(outcome(open("2024.01.01").refusal), "done");
    addCharge("2024.03.01", 6);
    // Worked out before the undo touches anything: the charges of 5 and 6 from the current table
    // and the 100 from the kept one. The date condition leaves out the kept table's own copy of
    // the 5, which UNION ALL would list twice. The table name relies on this opening having the
    // key 1.
    const QStringList expected = rows(QStringLiteral(
        "SELECT * FROM eloiras WHERE eBszam <> 'NY' UNION ALL SELECT * FROM eloiras_nyitas_1 "
        "WHERE eKkelt < '2024.01.01' ORDER BY eID"));
    // The swap fails after the kept table took the open period's charges.
    data().execute(QStringLiteral("CREATE VIEW nyitas_regi AS SELECT 1 AS a"));
    EXPECT_THROW(undo(), DbError);
    // The view held a name the swap needs, so it has to go before the second try.
    data().execute(QStringLiteral("DROP VIEW nyitas_regi"));
    // The failed undo must leave the opening on record; otherwise the next call would find nothing
    // to take back.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM nyitas")), QStringList{"1"});
    ASSERT_EQ(outcome(undo()), "done");
    // Three rows are expected. A second copy of the 5 or the 6 would show here.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM eloiras ORDER BY eID")), expected);
}

// Random books: vouchers, charges, edits (refused or not), openings and undos. After each step
// every partner's balance from the last opening's date on (its charges and the lines settled
// since) is the sum of everything booked for it and not taken back, whatever was carried.
TEST_F(ClosedPeriod, BalancesFromTheLastOpeningAreEverythingEverBookedOverRandomBooks) {
    const QStringList partners = {"100001", "100002", "100003", "100004"};
    // Fixed seeds repeat the same books on every run, so a failure can be reproduced from the seed
    // and step it prints.
    for (const unsigned seed : {1u, 2u, 3u}) {
        SetUp();  // empty books for each seed
        std::mt19937 random(seed);
        // Gives 0 to n - 1. The plain remainder keeps the sequence the same with every standard
        // library, which the library's distributions do not promise.
        const auto pick = [&](int n) { return int(random() % unsigned(n)); };
        // Years run from 2020 to 2025, and days stop at 28 so that the date exists in every month.
        const auto date = [&] {
            return QStringLiteral("%1.%2.%3")
                .arg(2020 + pick(6))
                .arg(1 + pick(12), 2, 10, QLatin1Char('0'))
                .arg(1 + pick(28), 2, 10, QLatin1Char('0'));
        };
        // What was booked and not taken back: each voucher's lines, each charge.
        std::map<QString, std::map<QString, qint64>> vouchers;  // number -> partner -> amount
        std::map<QString, std::pair<QString, qint64>> charges;  // key -> partner, amount
        // The dates of the openings in force, oldest first, used as a stack: an undo removes the
        // last.
        QStringList openings;
        int next = 1;
        for (int step = 0; step < 70; ++step) {
            // Steps 0 to 2 add a voucher, 3 changes one, 4 deletes one, 5 and 6 add a charge, 7
            // changes or deletes one, 8 opens and 9 undoes. A step without its material falls
            // through: 3 or 4 without vouchers adds a charge, and 7 without charges undoes an
            // opening if there is one.
            const int what = pick(10);
            // p and q can be the same partner, whose balance the voucher then leaves as it was.
            // Partners, amount and date are drawn before the branches, whether the step uses them
            // or not.
            const QString p = partners[pick(4)], q = partners[pick(4)];
            const int amount = 1 + pick(1000);
            const QString d = date();
            if (what <= 2) {
                const QString number = QString::number(next++);
                // The map takes q with 0 first and subtracts afterwards, because p and q may be
                // one key. With 500 for two partners this gives 500 and -500; with one partner the
                // first entry wins and 500 - 500 = 0. The comma keeps both statements under the
                // if.
                if (addVoucher(number, d, amount, p, q) == 0)
                    vouchers[number] = {{p, amount}, {q, 0}}, vouchers[number][q] -= amount;
            } else if (what == 3 && !vouchers.empty()) {
                auto it = std::next(vouchers.begin(), pick(int(vouchers.size())));
                // May be refused for the voucher's old date or for the new one. The model changes
                // only on success, so a refusal that altered the books would show in the
                // comparison below.
                if (cli(&runVoucherChange,
                        {it->first, "--performed", d, "--settled", d, "--line",
                         QStringLiteral("f011:%1:%2").arg(amount).arg(p), "--line",
                         QStringLiteral("a021:%1:%2").arg(amount).arg(q)}) == 0) {
                    it->second = {{p, amount}, {q, 0}};
                    it->second[q] -= amount;
                }
            } else if (what == 4 && !vouchers.empty()) {
                auto it = std::next(vouchers.begin(), pick(int(vouchers.size())));
                if (cli(&runVoucherDelete, {it->first}) == 0) vouchers.erase(it);
            } else if (what <= 6) {
                const QString key = addCharge(d, amount, p);
                if (!key.isEmpty()) charges[key] = {p, amount};
            } else if (what == 7 && !charges.empty()) {
                auto it = std::next(charges.begin(), pick(int(charges.size())));
                // When the change is refused the charge is deleted instead, and if that is refused
                // too it stays in the model: its amount then still counts, for instance as part of
                // an opening balance.
                if (cli(&runChargeChange, {it->first, "--amount", QString::number(amount),
                                           "--partner", p, "--date", d}) == 0)
                    it->second = {p, amount};
                else if (cli(&runChargeDelete, {it->first}) == 0)
                    charges.erase(it);
            } else if (what == 8) {
                // The next opening is one or two years after the last, or in 2020 or 2021 when
                // there is none, so dates strictly rise. After 2024 it is 2025 or 2026. Once 2026
                // is reached no more follow, and as drawn dates end in 2025, new bookings are
                // refused until an undo.
                const int last = openings.isEmpty() ? 2019 : openings.last().left(4).toInt();
                if (last < 2026) {
                    const QString on = QStringLiteral("%1.01.01").arg(last + 1 + pick(2));
                    ASSERT_EQ(outcome(open(on).refusal), "done") << seed << " " << step;
                    openings << on;
                }
            } else if (!openings.isEmpty()) {
                // The model of vouchers and charges is left alone here, as in the opening step:
                // neither may change what a partner owes in total.
                ASSERT_EQ(outcome(undo()), "done") << seed << " " << step;
                openings.removeLast();
            }

            std::map<QString, qint64> expected;
            for (const auto& [number, lines] : vouchers)
                for (const auto& [partner, sum] : lines) expected[partner] += sum;
            for (const auto& [key, charge] : charges) expected[charge.first] += charge.second;
            QStringList want;
            // Amounts are whole, so the four decimals the database prints can be added as text.
            // The map is sorted by partner, like the query.
            for (const auto& [partner, sum] : expected)
                want << QStringLiteral("%1|%2.0000").arg(partner).arg(sum);
            // Without an opening the sum starts in 1900, before any date drawn here.
            const QString from =
                openings.isEmpty() ? QStringLiteral("1900.01.01") : openings.last();
            // The opening charge is dated on the opening's day, so >= includes it while the lines
            // it stands for fall out. A line of 300 from 2021 counts after an opening of
            // 2022.01.01 through the opening charge alone, and the sum stays 300.
            const QStringList got = rows(
                QStringLiteral(
                    "SELECT p, CAST(SUM(b) AS CHAR) FROM ("
                    " SELECT ePkod AS p, eFosszeg - eAosszeg AS b FROM eloiras WHERE eKkelt >= '%1'"
                    " UNION ALL SELECT tPkod, tFosszeg - tAosszeg FROM tetelek"
                    " JOIN fej ON fBszam = tBszam WHERE fKkelt >= '%1') x GROUP BY p ORDER BY p")
                    .arg(from));
            // A partner whose opening balance is 0 keeps a row of 0.
            QStringList gotNonZero;
            // Zero rows are dropped on both sides, since a partner may have one on just one side.
            // The bar is part of the pattern because 10.0000 also ends in 0.0000.
            for (const QString& row : got)
                if (!row.endsWith(QStringLiteral("|0.0000")) &&
                    !row.endsWith(QStringLiteral("|-0.0000")))
                    gotNonZero << row;
            QStringList wantNonZero;
            for (const QString& row : want)
                if (!row.endsWith(QStringLiteral("|0.0000"))) wantNonZero << row;
            ASSERT_EQ(gotNonZero, wantNonZero) << "seed " << seed << ", step " << step;
        }
        // The statement itself agrees, partner by partner.
        const QString from = openings.isEmpty() ? QStringLiteral("1900.01.01") : openings.last();
        for (const QString& partner : partners) {
            statements::RunReport run(messages);
            // The sum over munka below has no partner condition, so rows of the previous partner
            // must be gone before the next fill.
            ASSERT_TRUE(statements::clearWorkLedger(data(), run));
            ASSERT_TRUE(statements::fillWorkLedger(
                data(), run, statements::PartnerFilter::partner(partner),
                EnteredDate::fromText(from), EnteredDate(QDate(2099, 12, 31))));
            qint64 want = 0;
            // The count comes first because at throws for a partner the voucher does not name.
            for (const auto& [number, lines] : vouchers)
                if (lines.count(partner)) want += lines.at(partner);
            for (const auto& [key, charge] : charges)
                if (charge.first == partner) want += charge.second;
            // With no rows SUM gives NULL, which COALESCE turns into 0. The cast to a whole number
            // matches the text of QString::number. Zero balances are compared here too.
            EXPECT_EQ(
                rows(QStringLiteral(
                    "SELECT CAST(COALESCE(SUM(mFosszeg - mAosszeg), 0) AS SIGNED) FROM munka")),
                QStringList{QString::number(want)})
                << "seed " << seed << ", partner " << partner.toStdString();
        }
    }
}

}  // namespace
