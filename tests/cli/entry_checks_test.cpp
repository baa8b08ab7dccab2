// What the books cannot hold is refused at entry: texts beyond their column or with a character
// latin2 lacks, amounts beyond what every later sum can carry, and options given empty.
#include "cli/charge_commands.h"
#include "cli/register_commands.h"
#include "cli/voucher_commands.h"
#include "patterns/user_messages.h"
#include "registers/column_code_register.h"
#include "registers/partner_register.h"
#include "tests/support/cli_in_process.h"
#include "tests/support/test_database.h"
#include "values/storable_text.h"
#include "vouchers/voucher_header.h"
#include "vouchers/voucher_line.h"

// Works on plain strings, with no database. An empty refusal means the value is accepted;
// otherwise the whole message is compared, so the label, the limit and the character named in it
// are all pinned.
TEST(StorableText, LengthAndLatin2) {
    struct Case {
        const char* text;
        int width;
        // Empty when the text is to be accepted.
        const char* refusal;
    };
    // Each limit is tried from both sides: with width 5, "12345" passes and "123456" is refused.
    // Where a character is the trouble, the message names the first one latin2 lacks, so "Иван" is
    // refused for И. The emoji takes two UTF-16 units in a QString, yet the message must show it
    // whole. Five ő are ten bytes in UTF-8 but still fit width 5.
    const Case cases[] = {
        {"Őrs Ödön, Kőszeg", 45, ""},
        {"árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ", 45, ""},
        {"12345", 5, ""},
        {"123456", 5, "A név legfeljebb 5 karakter lehet."},
        {"Díj 5 €", 45, "A név: a(z) € karakter nem tárolható."},
        {"Иван", 45, "A név: a(z) И karakter nem tárolható."},
        {"Kati 😀", 45, "A név: a(z) 😀 karakter nem tárolható."},
        {"őőőőő", 5, ""},  // characters, not bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(storable::refusal(QStringLiteral("A név"), QString::fromUtf8(c.text), c.width),
                  QString::fromUtf8(c.refusal))
            << c.text;
    // The largest amount itself is still accepted; the next whole number, below, is the first one
    // refused.
    EXPECT_EQ(storable::amountRefusal(QStringLiteral("Az összeg"), QStringLiteral("999999999"),
                                      storable::kLargestAmount),
              QString());
    EXPECT_EQ(storable::amountRefusal(QStringLiteral("Az összeg"), QStringLiteral("1000000000"),
                                      storable::kLargestAmount),
              QStringLiteral("Az összeg legfeljebb 999 999 999 lehet."));
}

// Gives the tests one partner and two column codes to refer to, and a snapshot of the tables to
// prove that a refused command wrote nothing.
class EntryChecks : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // The tests lean on these rows: partner 100 and code f011 must exist, so that a voucher
        // line using them is refused for its amount and not for an unknown code.
        load(QStringLiteral(
            "INSERT INTO partner (pKod, pCim, pTulajnev) VALUES ('100', 'Akác u. 1.', 'Bíró Béla');"
            "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f011', 'Bank'), ('a021', 'Bank');"));
    }
    // Puts the rows of six tables into one list, so two calls can be compared with a single
    // equality: a row added, removed or altered in any of them makes the lists differ.
    QStringList books() {
        QStringList all;
        for (const char* t : {"partner", "oszlopkod", "fej", "tetelek", "eloiras", "sorszam"})
            all += rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)));
        return all;
    }
    // Collects the texts shown to the user, in order, over the whole test.
    RecordingMessages messages;
    QString out;
};

TEST_F(EntryChecks, EditorsRefuseWhatTheBooksCannotHoldNamingTheBox) {
    // One set of fields is reused: each step spoils one box, and the box is put right before the
    // next is spoiled. Without that, an earlier fault could be the one reported and the field name
    // would not match.
    partners::Fields p;
    p.address = QStringLiteral("Fő utca 1.");
    p.owner = QStringLiteral("Petrov Иван");
    EXPECT_EQ(partners::check(data(), p, true, messages).field, QStringLiteral("owner"));
    p.owner = QStringLiteral("Petrov Iván");
    // One character over the limit of 100.
    p.email = QString(101, QLatin1Char('e'));
    EXPECT_EQ(partners::check(data(), p, true, messages).field, QStringLiteral("email"));
    p.email.clear();
    p.memo = QStringLiteral("Kulcs a portán €");
    EXPECT_EQ(partners::check(data(), p, true, messages).field, QStringLiteral("memo"));
    p.memo.clear();
    p.area = QStringLiteral("100001");
    EXPECT_EQ(partners::check(data(), p, true, messages).field, QStringLiteral("area"));
    // Back within the limit, written with a decimal comma, so that the renovation fee is the only
    // box at fault.
    p.area = QStringLiteral("53,37");
    p.renovation = QStringLiteral("2000000");
    EXPECT_EQ(partners::check(data(), p, true, messages).field, QStringLiteral("renovation"));

    columncodes::Fields c{QStringLiteral("f099"),
                          QStringLiteral("Díj €"),
                          QStringLiteral("1"),
                          QStringLiteral("1"),
                          {}};
    EXPECT_EQ(columncodes::check(data(), c, true, messages).field, QStringLiteral("name"));

    // The third value is 46 characters long, one more than the original voucher's 45.
    vouchers::Header h{{},
                       QStringLiteral("1"),
                       QString(46, QLatin1Char('x')),
                       QStringLiteral("x"),
                       QStringLiteral("2024.01.02"),
                       QStringLiteral("2024.01.02"),
                       {}};
    EXPECT_EQ(vouchers::checkHeader(h, messages).field, QStringLiteral("original"));

    // A code latin2 cannot hold is nobody's code: the look-up says so instead of failing.
    const vouchers::Line euro{QStringLiteral("1"),    {},
                              QStringLiteral("f011"), QStringLiteral("f011"),
                              QStringLiteral("1€0"),  QStringLiteral("5")};
    EXPECT_EQ(vouchers::checkLine(data(), messages, euro).field, QStringLiteral("partner"));
    // Partner and codes exist here, which leaves the amount, one over the largest allowed, as the
    // reason for refusal.
    const vouchers::Line big{QStringLiteral("1"),    {},
                             QStringLiteral("f011"), QStringLiteral("f011"),
                             QStringLiteral("100"),  QStringLiteral("1000000000")};
    EXPECT_EQ(vouchers::checkLine(data(), messages, big).field, QStringLiteral("amount"));

    // Nine checks, nine texts in the same order: a check that stayed silent or spoke twice would
    // break the equality, even if it returned the right field.
    EXPECT_EQ(messages.texts,
              (QStringList{QStringLiteral("A tulajdonos neve: a(z) И karakter nem tárolható."),
                           QStringLiteral("Az e-mail cím legfeljebb 100 karakter lehet."),
                           QStringLiteral("A feljegyzés: a(z) € karakter nem tárolható."),
                           QStringLiteral("Az alapterület legfeljebb 100 000 lehet."),
                           QStringLiteral("A felújítási díj legfeljebb 1 000 000 lehet."),
                           QStringLiteral("A megnevezés: a(z) € karakter nem tárolható."),
                           QStringLiteral("Az eredeti bizonylat legfeljebb 45 karakter lehet."),
                           QStringLiteral("Nincs ilyen partnerkód!"),
                           QStringLiteral("Az összeg legfeljebb 999 999 999 lehet.")}));
}

// Runs the commands inside the test process, so a usage error arrives as an exception whose text
// can be compared, not just as an exit code.
TEST_F(EntryChecks, CommandsRefuseEmptyOrUnstorableOptionsNamingTheOption) {
    struct Case {
        const char* name;
        CliRun run;
        QStringList args;
        const char* message;  // the usage error
    };
    // Only one argument in each case is meant to be at fault. A value of blanks counts as empty,
    // as the " " code shows. The voucher number follows no option, so its message speaks of a
    // parameter and names no option.
    const Case cases[] = {
        {"empty date",
         &runVoucherAdd,
         {"--performed", "", "--settled", "2024.01.02", "--text", "x"},
         "Üres érték a(z) --performed kapcsolónál."},
        {"empty amount",
         &runChargeAdd,
         {"--date", "2024.01.02", "--code", "f011", "--amount", "", "--partner", "100"},
         "Üres érték a(z) --amount kapcsolónál."},
        {"blank code",
         &runPartnerAdd,
         {"--code", " ", "--address", "x", "--owner", "y"},
         "Üres érték a(z) --code kapcsolónál."},
        {"empty number", &runVoucherDelete, {""}, "Üres paraméter a parancssorban."},
        {"euro in a name",
         &runPartnerAdd,
         {"--address", "x", "--owner", "Díj €"},
         "A(z) --owner értékében a(z) € karakter nem tárolható."},
    };
    // Taken once before all the cases and compared after them, so a write by any one of them shows
    // up.
    const QStringList before = books();
    for (const Case& c : cases) {
        try {
            runInProcess(data(), messages, out, c.run, c.args);
            // Reached only when the command returned without throwing.
            ADD_FAILURE() << c.name << ": no usage error";
        } catch (const UsageError& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.message)) << c.name;
        }
    }
    EXPECT_EQ(books(), before);
    // A text option may clear its field.
    EXPECT_EQ(runInProcess(data(), messages, out, &runPartnerChange, {"100", "--phone", ""}),
              ExitDone)
        << messages.texts.join('|').toStdString();
}
