// The voucher commands in this process: a voucher is stored whole or not at all, and every
// refused edit leaves the books exactly as they were.
#include "cli/voucher_commands.h"
#include "patterns/user_messages.h"
#include "tests/support/cli_in_process.h"
#include "tests/support/test_database.h"

namespace {

// Runs the add, change and delete commands as function calls on a small set of books and checks
// the exit code, the messages, the printed output and the stored rows. Before a test the tables
// are emptied and the books below loaded; a test then goes through cli(), which keeps the output
// and messages of the latest run only. Refusals are checked against a snapshot of the headers,
// lines and counter, successes by reading back the rows they wrote. Within a test the runs build
// on each other, so their order matters.
const char* const kBooks =
    "INSERT INTO partner (pKod, pCim, pTulajnev) VALUES ('100', 'Akác u. 1.', 'Bíró Béla'),"
    " ('101', 'Béke tér 2.', 'Kovács Anna');"
    "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f011', 'Felújítási bank'),"
    " ('a021', 'Felújítási bank'), ('f012', 'Üzemeltetési bank');"
    "INSERT INTO fej (fBszam, fSzoveg, fTkelt, fKkelt, fRkelt) VALUES"
    " ('1609', 'Közös költség', '2024.03.05', '2024.03.05', '2024.03.06'),"
    " ('1610', 'Vízdíj', '2024.03.07', '2024.03.07', '2024.03.07');"
    "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES"
    " ('1609', 'f011', 12000, 0, '100'), ('1609', 'a021', 0, 12000, '100'),"
    " ('1610', 'f012', 500, 0, '101'), ('1610', 'a021', 0, 500, '101');"
    "UPDATE sorszam SET sJel = '1610';";

class VoucherCli : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // Must follow the base SetUp, which empties the tables and puts back the counter row that
        // the last statement updates. Afterwards vouchers 1609 and 1610 exist, both balanced, and
        // the counter stands at 1610, so the next free number is 1611.
        load(QString::fromUtf8(kBooks));
    }
    // A snapshot of headers, lines and counter as one list. The rows include their keys, so a row
    // deleted and written again with the same content still counts as a change if it got a new
    // key.
    QStringList books() {
        return rows(QStringLiteral("SELECT * FROM fej ORDER BY fID")) +
               rows(QStringLiteral("SELECT * FROM tetelek ORDER BY tID")) +
               rows(QStringLiteral("SELECT * FROM sorszam"));
    }
    // Clears the output and the messages before the run, so what they hold afterwards belongs to
    // this command alone. The result is the command's exit code.
    int cli(CliRun run, const QStringList& args) {
        out.clear();
        messages.texts.clear();
        return runInProcess(data(), messages, out, run, args);
    }
    RecordingMessages messages;
    QString out;
};

}  // namespace

TEST_F(VoucherCli, RefusedEditsLeaveTheBooksUnchanged) {
    // One refused command: the name only labels a failure, and message is the last text the
    // command must give.
    struct Case {
        const char* name;
        CliRun run;
        QStringList args;
        const char* message;
    };
    // Valid header options shared by the add cases, so that a refusal comes from what a case puts
    // beside them. The case about the order of the dates spells out its own.
    const QStringList dates = {QStringLiteral("--performed"), QStringLiteral("2024.03.10"),
                               QStringLiteral("--settled"),   QStringLiteral("2024.03.10"),
                               QStringLiteral("--text"),      QStringLiteral("Befizetés")};
    // Gives the two arguments of one line, written as code:amount:partner. The amount of an f code
    // is stored in tFosszeg, that of an a code in tAosszeg.
    auto line = [](const char* l) {
        return QStringList{QStringLiteral("--line"), QString::fromUtf8(l)};
    };
    // The cases keep everything but the tested point in order, so another refusal cannot come
    // first: the unknown code and partner stand in balanced lines of 5 and 5. Limits are missed by
    // the least step: 1000 against 999,99, performed one day after settled, and 46 characters
    // where 45 are allowed.
    const Case cases[] = {
        {"unbalanced new voucher", &runVoucherAdd,
         dates + line("f011:1000:100") + line("a021:999,99:100"), "Alsó-felső összeg nem egyenlő!"},
        {"new voucher without lines", &runVoucherAdd, dates, "Nincs a bizonylatnak tételsora!"},
        {"zero amounts", &runVoucherAdd, dates + line("f011:0:100"), "Az összeg nulla!"},
        {"unknown column code", &runVoucherAdd, dates + line("f999:5:100") + line("a021:5:100"),
         "Nincs ilyen oszlopkód!"},
        {"unknown partner", &runVoucherAdd, dates + line("f011:5:999") + line("a021:5:100"),
         "Nincs ilyen partnerkód!"},
        {"line without a partner", &runVoucherAdd, dates + line("f011:5") + line("a021:5:100"),
         "Nincs ilyen partnerkód!"},
        {"number in use", &runVoucherAdd,
         QStringList{QStringLiteral("--number"), QStringLiteral("1609")} + dates +
             line("f011:5:100") + line("a021:5:100"),
         "Ez a bizonylatszám már létezik!"},
        {"performed after settled", &runVoucherAdd,
         QStringList{QStringLiteral("--performed"), QStringLiteral("2024.03.11"),
                     QStringLiteral("--settled"), QStringLiteral("2024.03.10"),
                     QStringLiteral("--text"), QStringLiteral("x")} +
             line("f011:5:100") + line("a021:5:100"),
         "Teljesítés későbbi mint a kiegyenlítés!"},
        {"change to unbalanced lines", &runVoucherChange,
         QStringList{QStringLiteral("1609")} + line("f011:12000:100") + line("a021:11000:100"),
         "Alsó-felső összeg nem egyenlő!"},
        {"change to a text beyond its column", &runVoucherChange,
         QStringList{QStringLiteral("1609"), QStringLiteral("--text"),
                     QString(46, QLatin1Char('x'))},
         "A szöveg legfeljebb 45 karakter lehet."},
        {"change of an unknown voucher", &runVoucherChange, QStringList{QStringLiteral("77")},
         "Nincs ilyen bizonylatszám!"},
        {"delete of an unknown voucher", &runVoucherDelete, QStringList{QStringLiteral("77")},
         "Nincs ilyen bizonylatszám!"},
    };
    // Taken once for the whole loop, so the refusals must leave no trace together either; after a
    // case that does change the books, the later ones fail too, and the first name reported is the
    // one to look at.
    const QStringList before = books();
    for (const Case& c : cases) {
        EXPECT_EQ(cli(c.run, c.args), ExitRefused) << c.name;
        // Only the last message is compared. With no message at all the index is -1, for which
        // value() gives an empty string, so the case fails instead of crashing.
        EXPECT_EQ(messages.texts.value(messages.texts.size() - 1), QString::fromUtf8(c.message))
            << c.name;
        // A refused command prints nothing, so a script that reads a voucher number from the
        // output cannot pick up a wrong one.
        EXPECT_TRUE(out.isEmpty()) << c.name;
        EXPECT_EQ(books(), before) << c.name;
    }
}

TEST_F(VoucherCli, AVoucherIsStoredWholeAndChangedByItsOwnLines) {
    // The lines of a voucher the commands are never told to touch, compared again after the
    // changes and after the delete.
    const QStringList others = rows(QStringLiteral("SELECT * FROM tetelek WHERE tBszam = '1610'"));
    // The amounts use both the point and the comma as decimal sign. They also test exact sums:
    // 0.10 + 0,20 must equal 0.3, which fails when the numbers are added as binary doubles. ASSERT
    // stops the test here, since the later steps need voucher 1611.
    ASSERT_EQ(cli(&runVoucherAdd, {QStringLiteral("--performed"), QStringLiteral("2024.03.10"),
                                   QStringLiteral("--settled"), QStringLiteral("2024.03.12"),
                                   QStringLiteral("--reference"), QStringLiteral("OTP 3."),
                                   QStringLiteral("--text"), QStringLiteral("Befizetés"),
                                   QStringLiteral("--recorded"), QStringLiteral("2024.03.13"),
                                   QStringLiteral("--line"), QStringLiteral("f011:0.10:100"),
                                   QStringLiteral("--line"), QStringLiteral("f012:0,20:101"),
                                   QStringLiteral("--line"), QStringLiteral("a021:0.3:100")}),
              ExitDone)
        << messages.texts.join('|').toStdString();
    // The counter stood at 1610, so the voucher gets 1611; that number is the whole output, and
    // the counter moves along with it.
    EXPECT_EQ(out, QStringLiteral("1611\n"));
    EXPECT_EQ(rows(QStringLiteral("SELECT sJel FROM sorszam")),
              QStringList{QStringLiteral("1611")});
    // Shows where the options end up: performed in fTkelt, settled in fKkelt and recorded in
    // fRkelt, here with three different dates so that a mix-up is seen.
    EXPECT_EQ(rows(QStringLiteral("SELECT fEredeti, fSzoveg, fTkelt, fKkelt, fRkelt FROM fej "
                                  "WHERE fBszam = '1611'")),
              QStringList{QStringLiteral("OTP 3.|Befizetés|2024.03.10|2024.03.12|2024.03.13")});
    EXPECT_EQ(rows(QStringLiteral("SELECT toKod, tFosszeg, tAosszeg, tPkod FROM tetelek "
                                  "WHERE tBszam = '1611' ORDER BY tID")),
              (QStringList{QStringLiteral("f011|0,1|0|100"), QStringLiteral("f012|0,2|0|101"),
                           QStringLiteral("a021|0|0,3|100")}));

    // Lines given anew replace the voucher's lines; the header keeps what was not given.
    ASSERT_EQ(cli(&runVoucherChange,
                  {QStringLiteral("1611"), QStringLiteral("--text"), QStringLiteral("Javítva"),
                   QStringLiteral("--line"), QStringLiteral("f011:7:101"), QStringLiteral("--line"),
                   QStringLiteral("a021:7:101")}),
              ExitDone)
        << messages.texts.join('|').toStdString();
    // Only the text was given, so the reference and the settled date must still be those of the
    // add.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT fEredeti, fSzoveg, fKkelt FROM fej WHERE fBszam = '1611'")),
        QStringList{QStringLiteral("OTP 3.|Javítva|2024.03.12")});
    // Two lines are left where there were three; the f012 line is gone because the given lines
    // replace the old set and are not matched with it one by one.
    EXPECT_EQ(rows(QStringLiteral("SELECT toKod, tFosszeg, tAosszeg, tPkod FROM tetelek "
                                  "WHERE tBszam = '1611' ORDER BY tID")),
              (QStringList{QStringLiteral("f011|7|0|101"), QStringLiteral("a021|0|7|101")}));
    // A header-only change keeps every line under its own key.
    const QStringList lines = rows(QStringLiteral("SELECT * FROM tetelek ORDER BY tID"));
    ASSERT_EQ(cli(&runVoucherChange, {QStringLiteral("1611"), QStringLiteral("--settled"),
                                      QStringLiteral("2024.03.15")}),
              ExitDone);
    // The comparison includes tID, so lines that were deleted and stored again would not pass even
    // with equal content.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tetelek ORDER BY tID")), lines);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tetelek WHERE tBszam = '1610'")), others);

    ASSERT_EQ(cli(&runVoucherDelete, {QStringLiteral("1611")}), ExitDone);
    // The list holds nothing but the two reports, so the command deletes without asking first.
    EXPECT_EQ(messages.texts, (QStringList{QStringLiteral("A sor törlölve!"),
                                           QStringLiteral("Az fej sor törlölve!")}));
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM tetelek WHERE tBszam = '1611'")).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tetelek WHERE tBszam = '1610'")), others);
}

// The counter gives 1611 to the new voucher, the very number under which a line of 99 already lies
// with no header.
TEST_F(VoucherCli, ANewVoucherNeverTakesOverLinesLeftWithoutAHeader) {
    // Lines an earlier version left under the next number without a header are not this
    // voucher's: they would unbalance it or be booked twice.
    load(QStringLiteral(
        "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tPkod) VALUES ('1611', 'f011', 99, '100')"));
    ASSERT_EQ(cli(&runVoucherAdd, {QStringLiteral("--performed"), QStringLiteral("2024.03.10"),
                                   QStringLiteral("--settled"), QStringLiteral("2024.03.10"),
                                   QStringLiteral("--text"), QStringLiteral("x"),
                                   QStringLiteral("--line"), QStringLiteral("f011:5:100"),
                                   QStringLiteral("--line"), QStringLiteral("a021:5:100")}),
              ExitDone);
    // If the stray line still counted, the sums would be 104 and 5; 5 and 5 mean that only the new
    // voucher's own lines stand under the number.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT SUM(tFosszeg), SUM(tAosszeg) FROM tetelek WHERE tBszam = '1611'")),
              QStringList{QStringLiteral("5|5")});
}

// The same valid voucher is added three times, twice with a number of its own and then without
// one. The numbers cover two ways to upset the counter: CS2612 contains letters, and 15 lies far
// below 1610.
TEST_F(VoucherCli, ANumberGivenByHandKeepsTheCounterGoing) {
    const QStringList lines = {QStringLiteral("--performed"), QStringLiteral("2024.03.10"),
                               QStringLiteral("--settled"),   QStringLiteral("2024.03.10"),
                               QStringLiteral("--text"),      QStringLiteral("x"),
                               QStringLiteral("--line"),      QStringLiteral("f011:5:100"),
                               QStringLiteral("--line"),      QStringLiteral("a021:5:100")};
    ASSERT_EQ(cli(&runVoucherAdd,
                  QStringList{QStringLiteral("--number"), QStringLiteral("CS2612")} + lines),
              ExitDone);
    ASSERT_EQ(
        cli(&runVoucherAdd, QStringList{QStringLiteral("--number"), QStringLiteral("15")} + lines),
        ExitDone);
    // Neither number moved the counter. Had it followed the 15, the next voucher would get 16 and
    // the numbering would run towards those already in use.
    EXPECT_EQ(rows(QStringLiteral("SELECT sJel FROM sorszam")),
              QStringList{QStringLiteral("1610")});
    ASSERT_EQ(cli(&runVoucherAdd, lines), ExitDone);
    // Without --number the counting goes on from 1610, as if the two vouchers numbered by hand
    // were not there.
    EXPECT_EQ(out, QStringLiteral("1611\n"));
}
