// Voucher operations against the database: numbering and the clean-up, the checks and the exact
// balance rule, storing headers and lines, deleting a voucher whole, the print totals, and the
// journal-ledger built from vouchers entered here.
#include "db/db_error.h"
#include "db/query.h"
#include "ledger/journal_ledger.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "tests/support/lock_cycle.h"
#include "tests/support/test_database.h"
#include "vouchers/voucher_amounts.h"
#include "vouchers/voucher_draft.h"
#include "vouchers/voucher_header.h"
#include "vouchers/voucher_line.h"
#include "vouchers/voucher_list.h"

namespace {

// The field a refusal sends the user back to; empty when the check passed.
QString sentTo(const Refusal& r) {
    return r ? r.field : QString();
}

// Works the voucher operations without any window. One draft is kept across calls, so a test can
// add several lines to the same voucher and then check or save it.
class Vouchers : public DbTest {
  protected:
    // A test may call this again after emptying the tables, as the balance test does for each of
    // its cases, to get the partners and codes back.
    void SetUp() override {
        DbTest::SetUp();
        load(QStringLiteral(
            "INSERT INTO partner (pKod, pCim, pTulajnev) VALUES ('100', 'Akác u. 1.', 'Bíró Béla'),"
            " ('101', 'Béke tér 2.', 'Kovács Anna');"
            "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f011', 'Felújítási bank'), ('a021', "
            "'Felújítási bank'),"
            " ('f012', 'Üzemeltetési bank'), ('a022', 'Üzemeltetési bank');"));
    }
    void TearDown() override {
        draft_.reset();
        // Triggers that make one statement fail outlive the clean tables.
        for (const char* t : {"fail_counter", "fail_header_delete", "fail_header_insert"})
            TestDatabase::get().admin(QStringLiteral("DROP TRIGGER IF EXISTS %1.%2")
                                          .arg(TestDatabase::get().database(), QLatin1String(t)));
    }

    // Makes one statement of a save or delete fail while those before it have already run, which
    // is how the tests see whether everything is rolled back. A name used here must also be in
    // TearDown's list, or the trigger would stay for the tests that follow.
    void failOn(const QString& trigger, const QString& event) {
        TestDatabase::get().admin(
            QStringLiteral("CREATE TRIGGER %1.%2 %3 FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'elutasítva'")
                .arg(TestDatabase::get().database(), trigger, event));
    }

    void setCounter(const QString& value) {
        load(QStringLiteral("UPDATE sorszam SET sJel = '%1'").arg(value));
    }

    // The voucher open in the editor: a new draft whenever another number is edited.
    vouchers::Draft& draft(const QString& number) {
        // The same number gets the same draft back, with its unsaved lines. A test that wants the
        // voucher read again from the stored lines has to reset draft_ first.
        if (!draft_ || draft_->number() != number) {
            // The old draft is ended before the new one is built. Assigning alone would construct
            // the new one while the old one still exists.
            draft_.reset();
            draft_ = std::make_unique<vouchers::Draft>(data(), number);
        }
        return *draft_;
    }

    // A line stored as the line editor stores it, into the voucher's draft.
    void addLine(const QString& number, const QString& code, const QString& amount,
                 const QString& partner = QStringLiteral("100")) {
        // The code is passed twice, as typed and as confirmed, because the line check refuses a
        // code that was not confirmed. The empty second field is the key, which a new line does
        // not have yet.
        const vouchers::Line l{number, {}, code, code, partner, amount};
        ASSERT_FALSE(vouchers::checkLine(data(), messages, l))
            << messages.texts.join('|').toStdString();
        // A failed ASSERT leaves this helper but not the calling test, which goes on without the
        // line.
        ASSERT_EQ(draft(number).saveLine(messages, l, true).state, SaveState::Stored);
    }

    std::unique_ptr<vouchers::Draft> draft_;

    // Builds a header that passes the checks: the text is filled in and the default settlement
    // date is two days after the performance date. The empty first field is the key of a header
    // not stored yet.
    vouchers::Header header(const QString& number,
                            const QString& performed = QStringLiteral("2010.05.10"),
                            const QString& settled = QStringLiteral("2010.05.12")) {
        return {{},        number,  QStringLiteral("B-17"),      QStringLiteral("Lakbér"),
                performed, settled, QStringLiteral("2010.05.13")};
    }

    RecordingMessages messages;
};

// Needs no database: both functions turn one server decimal into text. The plain form drops
// trailing zeros, the money form groups thousands and shows two decimals, and both write a decimal
// comma.
TEST(VoucherAmounts, ServerDecimalsInTheSystemsForms) {
    struct Case {
        const char* in;
        const char* plain;
        const char* money;
    };
    // An empty value stays empty in the plain form but becomes 0,00 as money. The last case has 17
    // significant digits, more than the 15 a double is sure to keep, so a conversion through
    // floating point could change it.
    const Case cases[] = {{"1000.0000", "1000", "1 000,00"},
                          {"0.3000", "0,3", "0,30"},
                          {"-3.1000", "-3,1", "-3,10"},
                          {"1234567.50", "1234567,5", "1 234 567,50"},
                          {"0.0000", "0", "0,00"},
                          {"", "", "0,00"},
                          {"123456789012345.12", "123456789012345,12", "123 456 789 012 345,12"}};
    for (const Case& c : cases) {
        EXPECT_EQ(vouchers::plainDecimal(QString::fromLatin1(c.in)), QString::fromUtf8(c.plain))
            << c.in;
        EXPECT_EQ(vouchers::money2Decimal(QString::fromLatin1(c.in)), QString::fromUtf8(c.money))
            << c.in;
    }
}

TEST_F(Vouchers, OffersTheCounterPlusOneSteppingPastNumbersInUse) {
    struct Case {
        const char* counter;
        const char* headers;  // numbers that already have a header
        const char* offered;
    };
    // With the counter at 41 and 42, 43 and 45 taken, the search starts at 42, passes 43 and stops
    // at the first gap, 44. The header x9 is no number and blocks nothing. Counter 9 with 10 in
    // use gives 11, so numbers are compared by value.
    const Case cases[] = {{"41", "", "42"},
                          {"41", "40,41", "42"},
                          // The bank booking took 42; a failed counter update left 43 behind too.
                          {"41", "42,43,45", "44"},
                          // Only numbers written without leading zeros collide.
                          {"41", "042,0042", "42"},
                          {"0", "1,2,3,4,5,x9", "6"},
                          {"9", "10", "11"}};
    for (const Case& c : cases) {
        // Headers left from the case before would take numbers away from this one. The counter is
        // set after the clean-up, so the clean-up cannot undo it.
        TestDatabase::get().cleanTables();
        setCounter(QString::fromLatin1(c.counter));
        for (const QString& n : QString::fromLatin1(c.headers).split(',', Qt::SkipEmptyParts))
            load(QStringLiteral("INSERT INTO fej (fBszam) VALUES ('%1')").arg(n));
        EXPECT_EQ(vouchers::offeredNumber(data()), QString::fromLatin1(c.offered))
            << c.counter << " " << c.headers;
        EXPECT_EQ(scalar(QStringLiteral("SELECT sJel FROM sorszam")),
                  QString::fromLatin1(c.counter))
            << "the counter is not touched";
    }
    // A counter that is not a whole number stops the operation with an error instead of offering a
    // number made from its first digits.
    setCounter(QStringLiteral("4a"));
    EXPECT_THROW(vouchers::offeredNumber(data()), AppError);
}

TEST_F(Vouchers, CleanUpRemovesOnlyLinesWithoutAHeader) {
    // Number 42 has lines but no header, 43 has both, and 420 has a line without a header and
    // begins with the same digits as 42.
    load(
        QStringLiteral("INSERT INTO fej (fBszam) VALUES ('43');"
                       "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tPkod) VALUES ('42', 'f011', "
                       "5, '100'), ('42', 'a021', 0, '100'),"
                       " ('43', 'f011', 7, '100'), ('420', 'f011', 9, '100');"));
    vouchers::cleanAbandonedLines(data(), messages, QStringLiteral("42"));
    vouchers::cleanAbandonedLines(data(), messages, QStringLiteral("43"));
    // The line of 420 stays although it has no header, because the clean-up touches just the
    // number it is given. The order is that of text, so 420 comes before 43.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(tBszam ORDER BY tBszam) FROM tetelek")),
              QStringLiteral("420,43"));
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(Vouchers, HeaderChecksInOrder) {
    struct Case {
        const char* text;
        const char* performed;
        const char* settled;
        const char* field;  // the box the user is sent back to
        const char* message;
    };
    // Each refusal names one box and gives one message. A text of blanks counts as missing. Equal
    // dates are accepted, and when both dates are the same impossible day the performance date is
    // told first. An impossible settlement date is reported as such, not as a wrong order of the
    // two dates.
    const Case cases[] = {
        {"", "2010.05.10", "2010.05.12", "text", "Nincs megadva szöveg!"},
        {"   ", "2010.05.10", "2010.05.12", "text", "Nincs megadva szöveg!"},
        {"Lakbér", "2010.05.31", "2010.05.30", "performed",
         "Teljesítés későbbi mint a kiegyenlítés!"},
        // By the dates, not the texts: "2010.10.1" sorts before "2010.9.30" as a text.
        {"Lakbér", "2010.10.1", "2010.9.30", "performed",
         "Teljesítés későbbi mint a kiegyenlítés!"},
        {"Lakbér", "2010.02.30", "2010.02.30", "performed", "Hibás a teljesítés dátuma!"},
        {"Lakbér", "2010.05.01", "2010.13.01", "settled", "Hibás a kiegyenlités dátuma!"},
        {"Lakbér", "2010.9.30", "2010.10.1", "", nullptr},
        {"Lakbér", "2010.05.31", "2010.05.31", "", nullptr},
    };
    for (const Case& c : cases) {
        messages.texts.clear();
        // The header starts out valid and gets the case's values, so a refusal can come from
        // nothing else.
        vouchers::Header h = header(QStringLiteral("1"), QString::fromLatin1(c.performed),
                                    QString::fromLatin1(c.settled));
        h.text = QString::fromUtf8(c.text);
        EXPECT_EQ(sentTo(vouchers::checkHeader(h, messages)), QString::fromLatin1(c.field))
            << c.performed << " " << c.settled;
        EXPECT_EQ(messages.texts,
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList())
            << c.performed;
    }
}

TEST_F(Vouchers, BalanceRuleComparesExactSums) {
    struct Case {
        const char* lines;  // "code amount" pairs
        const char* field;  // the box the user is sent back to
        const char* message;
    };
    const Case cases[] = {
        {"f011 1000;a021 1000", "", nullptr},
        {"f011 1000;a021 999,99", "balance", "Alsó-felső összeg nem egyenlő!"},
        {"", "lines", "Nincs a bizonylatnak tételsora!"},
        // Binary floating point makes 0.1 + 0.2 differ from 0.3; the books must not.
        {"f011 0,10;f012 0,20;a021 0,30", "", nullptr},
        {"f011 0,1;a021 0,05;a022 0,05", "", nullptr},
        {"f011 1234567,89;a021 1234567,8", "balance", "Alsó-felső összeg nem egyenlő!"},
    };
    for (const Case& c : cases) {
        // The draft ends before its tables are emptied. SetUp then brings back the partners and
        // codes, without which the line check in addLine would refuse every line.
        draft_.reset();
        TestDatabase::get().cleanTables();
        SetUp();
        messages.texts.clear();
        // Skipping empty parts lets the case "" add no line at all. Without it, splitting would
        // give one empty pair, and reading p[1] would go past its end.
        for (const QString& pair : QString::fromUtf8(c.lines).split(';', Qt::SkipEmptyParts)) {
            const QStringList p = pair.split(' ');
            addLine(QStringLiteral("7"), p[0], p[1]);
        }
        // For the case without lines this call is what creates the draft, so an untouched draft is
        // checked as well.
        EXPECT_EQ(sentTo(draft(QStringLiteral("7")).checkBalance(messages)),
                  QString::fromLatin1(c.field))
            << c.lines;
        EXPECT_EQ(messages.texts,
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList())
            << c.lines;
    }
    // Lines of only zero amounts (as another program may leave them).
    messages.texts.clear();
    // These rows go straight into the table because addLine refuses a zero amount. The draft for 8
    // takes them over when it is built, and the NULL counts as zero: both sides sum to 0, which is
    // equal but still refused.
    load(
        QStringLiteral("INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES "
                       "('8', 'f011', 0, 0, '100'), ('8', 'a021', 0, NULL, '100')"));
    EXPECT_EQ(sentTo(draft(QStringLiteral("8")).checkBalance(messages)), QStringLiteral("balance"));
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Alsó, felső összeg nulla!")});
}

TEST_F(Vouchers, TotalsCountEveryLineOfTheNumberInTwoDecimals) {
    // Without any line the total reads 0,00 and not an empty text, unlike the print totals further
    // down.
    EXPECT_EQ(draft(QStringLiteral("7")).totals().upper, QStringLiteral("0,00"));
    // A stored line whose partner is unknown is not listed but still counts.
    draft_.reset();
    // Written directly, since the line check refuses partner 999. The draft was reset just before,
    // so the next one is built with this line already in it.
    load(
        QStringLiteral("INSERT INTO tetelek (tBszam, toKod, tAosszeg, tPkod) VALUES ('7', 'a021', "
                       "1000000, '999')"));
    addLine(QStringLiteral("7"), QStringLiteral("f011"), QStringLiteral("1234,5"));
    addLine(QStringLiteral("7"), QStringLiteral("f012"), QStringLiteral("0,125"));
    addLine(QStringLiteral("7"), QStringLiteral("a021"), QStringLiteral("0,1"));
    // Upper side: 1234,5 + 0,125 = 1234,625, shown as 1 234,63, so the half is rounded up after
    // adding. Lower side: 1 000 000 + 0,1, including the line that is not listed.
    const vouchers::Totals t = draft(QStringLiteral("7")).totals();
    EXPECT_EQ(t.upper, QStringLiteral("1 234,63"));
    EXPECT_EQ(t.lower, QStringLiteral("1 000 000,10"));
    draft(QStringLiteral("7")).openLines();
    // The voucher has four lines but the list shows three: the one with the unregistered partner
    // 999 is missing from it.
    EXPECT_EQ(data().ZQ20.rowCount(), 3);
}

TEST_F(Vouchers, LineChecksInOrder) {
    struct Case {
        const char* code;
        const char* confirmed;
        const char* partner;
        const char* amount;
        const char* field;  // the box the user is sent back to
        const char* message;
    };
    // Every refused row has one fault and is otherwise good, so the message can be traced to a
    // single check. Partner "10" is refused although "100" exists: the code must match whole, not
    // just at its beginning.
    const Case cases[] = {
        {"", "f011", "100", "5", "code", "Nincs megadva az oszlopkód!"},
        {"f011", "", "100", "5", "code", "Nincs kiválasztva az oszlopkód!"},
        {"f011", "f011", "100", "", "amount", "Nincs összeg megadva!"},
        {"f011", "f011", "100", "0", "amount", "Az összeg nulla!"},
        {"f011", "f011", "100", "0,00", "amount", "Az összeg nulla!"},
        {" f011", "f011", "100", "5", "code", "Szóköz az oszlopkód előtt!"},
        {"f999", "f011", "100", "5", "code", "Nincs ilyen oszlopkód!"},
        {"f011", "f011", "", "5", "partner", "Nincs ilyen partnerkód!"},
        {"f011", "f011", "10", "5", "partner", "Nincs ilyen partnerkód!"},
        {"f011", "f011", "100", "5", "", nullptr},
    };
    for (const Case& c : cases) {
        messages.texts.clear();
        const vouchers::Line l{QStringLiteral("7"),
                               {},
                               QString::fromLatin1(c.code),
                               QString::fromLatin1(c.confirmed),
                               QString::fromLatin1(c.partner),
                               QString::fromLatin1(c.amount)};
        EXPECT_EQ(sentTo(vouchers::checkLine(data(), messages, l)), QString::fromLatin1(c.field))
            << c.code << "/" << c.amount;
        EXPECT_EQ(messages.texts,
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList())
            << c.code;
    }
    // Tested apart from the table because this message repeats the amount as typed. Two decimal
    // commas make the text no number.
    const vouchers::Line bad{QStringLiteral("7"),    {},
                             QStringLiteral("f011"), QStringLiteral("f011"),
                             QStringLiteral("100"),  QStringLiteral("1,2,3")};
    messages.texts.clear();
    EXPECT_EQ(sentTo(vouchers::checkLine(data(), messages, bad)), QStringLiteral("amount"));
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral("Az összeg nem szám: \"1,2,3\". Számjegyeket és "
                                         "legfeljebb egy tizedesvesszőt írjon!")});
}

TEST_F(Vouchers, LineAmountGoesToTheSideOfTheCodesLetter) {
    struct Case {
        const char* code;
        const char* amount;
        const char* upper;
        const char* lower;
    };
    // The letter a books on the lower side in either case, and f on the upper one; the other side
    // gets zero, not NULL. The code itself is stored as typed, so A021 keeps its capital.
    const Case cases[] = {{"a021", "1500", "0.0000", "1500.0000"},
                          {"f011", "1500", "1500.0000", "0.0000"},
                          {"A021", "250,5", "0.0000", "250.5000"},
                          {"f012", "0,1", "0.1000", "0.0000"}};
    for (const Case& c : cases)
        addLine(QStringLiteral("7"), QString::fromLatin1(c.code), QString::fromLatin1(c.amount));
    Query& q = data().ZQ12;
    q.close();
    // Reading in dID order gives the lines as they were added, which lets the loop below step
    // through rows and cases side by side. The casts return the server's own text with four
    // decimals instead of the program's form.
    q.setSql(
        QStringLiteral("SELECT toKod, CAST(tFosszeg AS CHAR) AS f, CAST(tAosszeg AS CHAR) AS a, "
                       "tPkod FROM voucher_draft ORDER BY dID"));
    q.open();
    for (const Case& c : cases) {
        EXPECT_EQ(q.text(QStringLiteral("toKod")), QString::fromLatin1(c.code));
        EXPECT_EQ(q.text(QStringLiteral("f")), QString::fromLatin1(c.upper)) << c.code;
        EXPECT_EQ(q.text(QStringLiteral("a")), QString::fromLatin1(c.lower)) << c.code;
        q.next();
    }
}

TEST_F(Vouchers, ChangingALineKeepsItsKeyAndRepositionsTheList) {
    addLine(QStringLiteral("7"), QStringLiteral("f011"), QStringLiteral("100"));
    addLine(QStringLiteral("7"), QStringLiteral("a021"), QStringLiteral("250"),
            QStringLiteral("101"));
    // After a new line the list stands on its first line.
    EXPECT_EQ(data().ZQ20.row(), 0);
    // The last row is the a021 line, the one loaded and changed from here on.
    data().ZQ20.last();
    // Reads the list's current line. Its upper amount is 0, so the single amount offered for
    // editing comes from the lower side.
    const auto loaded = vouchers::loadLine(data());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->amount, QStringLiteral("250")) << "the lower amount when the upper one is 0";
    EXPECT_EQ(loaded->partner, QStringLiteral("101"));
    const auto d = vouchers::describeLine(data(), *loaded);
    EXPECT_EQ(d.partnerName, QStringLiteral("Kovács Anna"));
    EXPECT_EQ(d.codeName, QStringLiteral("Felújítási bank"));

    // The copy carries over the line's keys, and through them the save changes the same row
    // instead of adding one.
    vouchers::Line changed = *loaded;
    changed.number = QStringLiteral("7");
    // The code moves from the letter a to f, so the amount has to change sides as well: 260,25 is
    // expected in tFosszeg below.
    changed.code = changed.confirmedCode = QStringLiteral("f012");
    changed.amount = QStringLiteral("260,25");
    ASSERT_EQ(draft(QStringLiteral("7")).saveLine(messages, changed, false).state,
              SaveState::Stored);
    EXPECT_EQ(handOver().SavedLineId, loaded->id);
    // The line exists only in the draft so far, so it is the draft's own key that tells whether
    // the list came back to the same row.
    EXPECT_EQ(data().ZQ20.text(QStringLiteral("dID")), loaded->draftKey);
    EXPECT_EQ(data().ZQ20.text(QStringLiteral("tFosszeg")), QStringLiteral("260,25"));
    EXPECT_EQ(data().ZQ20.rowCount(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tetelek")), QStringLiteral("0"))
        << "lines reach the books only with the saved voucher";
}

TEST_F(Vouchers, DescriptionsNameExactlyTheLinesPartner) {
    // By owner name "Ágnes" (code 100) lists before "Zoltán" (code 10).
    load(QStringLiteral(
        "UPDATE partner SET pTulajnev = 'Ágnes' WHERE pKod = '100';"
        "INSERT INTO partner (pKod, pCim, pTulajnev) VALUES ('10', 'Zárt u. 9.', 'Zoltán')"));
    // Partner 10 is the hard case: 100 begins with the same digits and stands earlier in the list
    // by owner, so a search by the beginning of the code would find Ágnes.
    const vouchers::Line l{QStringLiteral("7"),    QStringLiteral("1"),  QStringLiteral("f011"),
                           QStringLiteral("f011"), QStringLiteral("10"), QStringLiteral("5")};
    const auto d = vouchers::describeLine(data(), l);
    EXPECT_EQ(d.partnerName, QStringLiteral("Zoltán"));
    EXPECT_EQ(d.partnerAddress, QStringLiteral("Zárt u. 9."));
}

TEST_F(Vouchers, NewVoucherStoresHeaderAndCounterTogether) {
    setCounter(QStringLiteral("41"));
    const QString number = vouchers::offeredNumber(data());
    ASSERT_EQ(number, QStringLiteral("42"));
    addLine(number, QStringLiteral("f011"), QStringLiteral("1000"));
    addLine(number, QStringLiteral("a021"), QStringLiteral("1000"));
    // One call stores the header, both lines and the counter, and gives back the number it stored.
    ASSERT_EQ(draft(number).save(messages, header(number), true).stored, number);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT sJel FROM sorszam")), QStringLiteral("42"));
    EXPECT_EQ(handOver().SavedVoucherNo, QStringLiteral("42"));
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fBszam")), QStringLiteral("42"));
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fTkelt")), QStringLiteral("2010.05.10"));
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fRkelt")), QStringLiteral("2010.05.13"));
    // The counter now stands at 42, so the next voucher is offered 43 without having to step past
    // the header just stored.
    EXPECT_EQ(vouchers::offeredNumber(data()), QStringLiteral("43"));

    // Change mode: the header keeps its key and the voucher its lines.
    auto loaded = vouchers::loadCurrent(data());
    ASSERT_TRUE(loaded.has_value());
    loaded->text = QStringLiteral("Lakbér május");
    loaded->settled = QStringLiteral("2010.05.20");
    // The draft for 42 is still held, and draft() would hand it out again. After the reset, change
    // mode starts from the lines as they were stored.
    draft_.reset();
    ASSERT_EQ(draft(number).save(messages, *loaded, false).state, SaveState::Stored);
    // The same fID with the new text and date shows that the header row was updated and not
    // replaced.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(fID, '/', fSzoveg, '/', fKkelt) FROM fej")),
              loaded->id + QStringLiteral("/Lakbér május/2010-05-20"));
    // Saving without touching a line must neither lose lines nor store them a second time.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tetelek WHERE tBszam = '42'")),
              QStringLiteral("2"));
}

TEST_F(Vouchers, ADraftLeftUnsavedChangesNothingAndTheBooksNeverSeeHalfAnEdit) {
    load(
        QStringLiteral("INSERT INTO fej (fBszam, fSzoveg, fTkelt, fKkelt) VALUES ('5', 'x', "
                       "'2010.01.05', '2010.01.05');"
                       "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES"
                       " ('5', 'f011', 1000, 0, '100'), ('5', 'a021', 0, 1000, '101');"));
    // Every column in key order, so that even a line rewritten with the same values under a new
    // key would be noticed.
    const QStringList before = rows(QStringLiteral("SELECT * FROM tetelek ORDER BY tID"));
    {
        vouchers::Draft& d = draft(QStringLiteral("5"));
        d.openLines();
        data().ZQ20.last();
        d.deleteCurrentLine(messages);  // the owner's payment
        // The number is the same, so the helper adds to the draft that d refers to, and d stays
        // valid.
        addLine(QStringLiteral("5"), QStringLiteral("f012"), QStringLiteral("3"));
        // 1000 from the stored f011 line and 3 from the new one: the totals follow the draft, not
        // the stored voucher.
        EXPECT_EQ(d.totals().upper, QStringLiteral("1 003,00"));
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tetelek ORDER BY tID")), before)
            << "nothing reaches the books while the voucher is open";
    }
    draft_.reset();  // Mégsem
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tetelek ORDER BY tID")), before);
    // The next visit starts from the stored voucher again.
    draft(QStringLiteral("5")).openLines();
    // Two lines again: the deleted a021 line is back and the added f012 line is gone.
    EXPECT_EQ(data().ZQ20.rowCount(), 2);
}

// The counter's update is part of the save: on a cluster or after a deadlock the server has
// rolled the header back with it, so a save that went on would report a voucher never stored.
TEST_F(Vouchers, FailedCounterUpdateFailsTheWholeSave) {
    setCounter(QStringLiteral("41"));
    // The trigger refuses the counter's update, while the header and lines can be written without
    // trouble.
    failOn(QStringLiteral("fail_counter"), QStringLiteral("BEFORE UPDATE ON sorszam"));
    addLine(QStringLiteral("42"), QStringLiteral("f011"), QStringLiteral("5"));
    addLine(QStringLiteral("42"), QStringLiteral("a021"), QStringLiteral("5"));
    const Saved<QString> saved =
        draft(QStringLiteral("42")).save(messages, header(QStringLiteral("42")), true);
    EXPECT_EQ(saved.state, SaveState::Failed);
    // The refusal is marked as a failure of the database, not of a check, and no number is
    // returned that a caller could take for a stored voucher.
    EXPECT_TRUE(saved.refusal.failed && saved.stored.isEmpty());
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Hiba: Új UPDATE sorszam -ba ")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM fej")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tetelek")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT sJel FROM sorszam")), QStringLiteral("41"));
    // The counter is still 41 and no header holds 42, so the same number is free for the next try.
    EXPECT_EQ(vouchers::offeredNumber(data()), QStringLiteral("42"));
}

// Another program locks the counter, then waits for the header the save has just written: the
// server rolls the save back as the deadlock's victim. The save runs again as a whole and stores
// its voucher once, under its own number.
TEST_F(Vouchers, ASaveThatLosesADeadlockRunsAgainAndStoresItsVoucherOnce) {
    setCounter(QStringLiteral("41"));
    addLine(QStringLiteral("42"), QStringLiteral("f011"), QStringLiteral("5"));
    addLine(QStringLiteral("42"), QStringLiteral("a021"), QStringLiteral("5"));
    // Read before and after the save. A higher count shows that a deadlock really happened;
    // without this the test could pass on a save that never met one.
    const qint64 deadlocksBefore =
        rows(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.global_status WHERE "
                            "VARIABLE_NAME = 'INNODB_DEADLOCKS'"))
            .value(0)
            .toLongLong();
    Saved<QString> saved;
    {
        // The first statement sets sEsorszam to itself, so it locks the counter's row without
        // changing a value. The second asks for the header of 42, which the save holds by then,
        // while the save waits for the counter.
        LockCycle cycle(TestDatabase::get().settings(),
                        QStringLiteral("UPDATE sorszam SET sEsorszam = sEsorszam"),
                        QStringLiteral("SELECT * FROM fej WHERE fBszam = '42' FOR UPDATE"),
                        QStringLiteral("UPDATE sorszam SET sJel"));
        // The counter must be locked before the save starts, or the save would run through without
        // meeting the other connection.
        ASSERT_TRUE(cycle.holding()) << cycle.finish().toStdString();
        saved = draft(QStringLiteral("42")).save(messages, header(QStringLiteral("42")), true);
        EXPECT_EQ(cycle.finish(), QString());
    }
    EXPECT_GT(rows(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.global_status "
                                  "WHERE VARIABLE_NAME = 'INNODB_DEADLOCKS'"))
                  .value(0)
                  .toLongLong(),
              deadlocksBefore)
        << "the two connections made a cycle";
    EXPECT_EQ(saved.state, SaveState::Stored);
    EXPECT_EQ(saved.stored, QStringLiteral("42"));
    // The lost first attempt is not told to the user; the voucher is simply stored.
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('|')).toStdString();
    // The first attempt was rolled back whole, so running the save again leaves one header and,
    // below, two lines instead of four.
    EXPECT_EQ(rows(QStringLiteral("SELECT fBszam FROM fej")), QStringList{QStringLiteral("42")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tetelek WHERE tBszam = '42'")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT sJel FROM sorszam")), QStringLiteral("42"));
    EXPECT_EQ(handOver().SavedVoucherNo, QStringLiteral("42"));
}

TEST_F(Vouchers, FailedHeaderInsertRollsBackAndStillReloads) {
    setCounter(QStringLiteral("41"));
    // This time the header's own insert is refused, so no part of the voucher may remain: no
    // lines, and the counter still at 41.
    failOn(QStringLiteral("fail_header_insert"), QStringLiteral("BEFORE INSERT ON fej"));
    addLine(QStringLiteral("42"), QStringLiteral("f011"), QStringLiteral("5"));
    addLine(QStringLiteral("42"), QStringLiteral("a021"), QStringLiteral("5"));
    ASSERT_EQ(draft(QStringLiteral("42")).save(messages, header(QStringLiteral("42")), true).state,
              SaveState::Failed);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Hiba: Újban, INSERT-append a fejben ")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM fej")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tetelek")), QStringLiteral("0"))
        << "no line without its header";
    EXPECT_EQ(scalar(QStringLiteral("SELECT sJel FROM sorszam")), QStringLiteral("41"));
    // The browser reads this list, so it must be open again after a failed save as well.
    EXPECT_TRUE(data().ZQ10.isOpen());
}

TEST_F(Vouchers, DeletingAVoucherTakesLinesAndHeaderTogether) {
    load(
        QStringLiteral("INSERT INTO fej (fBszam, fTkelt, fKkelt) VALUES ('5', '2010.01.05', "
                       "'2010.01.05'), ('6', '2010.01.06', '2010.01.06');"
                       "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES "
                       "('5', 'f011', 10, 0, '100'),"
                       " ('5', 'a021', 0, 10, '101'), ('6', 'f011', 20, 0, '101');"));
    vouchers::openHeaders(data());
    vouchers::followCurrent(data());

    // The header delete fails: the lines come back too, with the header's message only.
    failOn(QStringLiteral("fail_header_delete"), QStringLiteral("BEFORE DELETE ON fej"));
    // The delete takes the current voucher, 5. Its lines must still be there after the header's
    // delete is refused, so both deletes stand or fall together.
    EXPECT_FALSE(vouchers::removeCurrent(data(), messages));
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Hiba: fejsor DELETE törlésekor")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tetelek WHERE tBszam = '5'")),
              QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM fej")), QStringLiteral("2"));
    // Dropped here and not left to TearDown, so that the second attempt can succeed. TearDown
    // drops with IF EXISTS and does not mind that it is already gone.
    TestDatabase::get().admin(
        QStringLiteral("DROP TRIGGER %1.fail_header_delete").arg(TestDatabase::get().database()));

    messages.texts.clear();
    EXPECT_TRUE(vouchers::removeCurrent(data(), messages));
    // A successful delete tells the lines first and the header second.
    EXPECT_EQ(messages.texts, (QStringList{QStringLiteral("A sor törlölve!"),
                                           QStringLiteral("Az fej sor törlölve!")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(tBszam) FROM tetelek")),
              QStringLiteral("6"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(fBszam) FROM fej")), QStringLiteral("6"));
    EXPECT_EQ(data().ZQ10.rowCount(), 1);
    EXPECT_EQ(data().ZQ20.rowCount(), 0)
        << "the lines stay empty until another voucher is followed";
    EXPECT_EQ(handOver().LocateKey, QString());
    EXPECT_EQ(data().ZQ30.text(QStringLiteral("pKod")), QStringLiteral("100"));
}

TEST_F(Vouchers, BrowserOrdersSearchesAndFollows) {
    // The numbers are chosen so that value and text order differ: by value they run 2, 12, 13,
    // 120, 1200, as text 12, 120, 1200, 13, 2.
    load(
        QStringLiteral("INSERT INTO fej (fBszam, fTkelt, fKkelt, fSzoveg) VALUES ('12', "
                       "'2010.03.01', '2010.03.01', 'c'),"
                       " ('1200', '2010.01.01', '2010.01.02', 'a'), ('120', '2010.02.01', "
                       "'2010.02.01', 'b'), ('13', '2009.12.31', '2010.01.01', 'd'),"
                       " ('2', '2010.04.01', '2010.04.01', 'e');"
                       "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES "
                       "('120', 'f011', 10, 0, '101'),"
                       " ('120', 'a021', 0, 10, '100'), ('120', 'x999', 5, 0, '100');"));
    EXPECT_EQ(vouchers::sortByTitle(data(), QStringLiteral("fTkelt")),
              QStringLiteral("A lista, \"Teljesítés\" szerint"));
    // Voucher 13 has the earliest performance date, 2009.12.31, so sorting by that column puts it
    // first.
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fBszam")), QStringLiteral("13"));
    EXPECT_EQ(vouchers::sortByTitle(data(), QStringLiteral("fID")), QString())
        << "the ID title does not sort";
    // The search goes to the number and lists by number from there. It is no filter: 13 follows 12
    // although it does not begin with "12".
    EXPECT_EQ(vouchers::searchNumber(data(), QStringLiteral("12")),
              QStringLiteral("A lista, \"Bszám\" szerint"));
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fBszam")), QStringLiteral("12"));
    data().ZQ10.next();
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fBszam")), QStringLiteral("13")) << "by value";
    data().ZQ10.next();
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fBszam")), QStringLiteral("120"));
    vouchers::followCurrent(data());
    EXPECT_EQ(data().ZQ20.rowCount(), 2) << "a line of an unregistered code is not listed";
    // Following a voucher hands on the partner of its first line, 101, and the partner list moves
    // to the same partner.
    EXPECT_EQ(handOver().LocateKey, QStringLiteral("101"));
    EXPECT_EQ(data().ZQ30.text(QStringLiteral("pTulajnev")), QStringLiteral("Kovács Anna"));
    // An empty search goes to the smallest number by value, 2; in text order 12 would come first.
    vouchers::searchNumber(data(), QString());
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fBszam")), QStringLiteral("2"));
}

TEST_F(Vouchers, PrintTotalsAreThePlainSums) {
    load(
        QStringLiteral("INSERT INTO fej (fBszam) VALUES ('7'), ('8'), ('9');"
                       "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES"
                       " ('7', 'f011', 600, 0, '100'), ('7', 'f012', 400, 0, '100'), ('7', 'a021', "
                       "0, 1000, '100'),"
                       " ('8', 'f011', 0.1, 0, '100'), ('8', 'f012', 0.2, 0, '100')"));
    struct Case {
        const char* number;
        const char* upper;
        const char* lower;
    };
    // The totals come in the plain form, without grouping. Voucher 8 adds 0.1 and 0.2 to exactly
    // 0,3 and gives 0 on its lower side because it has lines there with zero. Voucher 9 has no
    // lines, so both totals are empty.
    const Case cases[] = {{"7", "1000", "1000"}, {"8", "0,3", "0"}, {"9", "", ""}};
    vouchers::openHeaders(data());
    for (const Case& c : cases) {
        // The print totals belong to the header list's current row, so the voucher is chosen by
        // moving that list.
        data().ZQ10.locate(QStringLiteral("fBszam"), QString::fromLatin1(c.number));
        const vouchers::PrintTotals t = vouchers::printTotals(data());
        EXPECT_EQ(t.upper, QString::fromLatin1(c.upper)) << c.number;
        EXPECT_EQ(t.lower, QString::fromLatin1(c.lower)) << c.number;
    }
}

// Vouchers entered through the operations feed the journal-ledger: each voucher settled in the
// range gives one row with its lines in their columns, and the month and grand totals add up.
TEST_F(Vouchers, JournalLedgerRunsOnVouchersEnteredHere) {
    // Starting at 0 makes the four vouchers 1 to 4, the numbers the listing is searched for below.
    setCounter(QStringLiteral("0"));
    struct Entry {
        const char* settled;
        const char* lines;
    };
    // Each voucher balances within itself. The last one is settled in 2011, outside the range
    // asked for, and must not appear in the ledger.
    const Entry entries[] = {{"2010.05.12", "f011 1000;a021 1000"},
                             {"2010.05.20", "f012 0,10;f012 0,20;a022 0,30"},
                             {"2010.06.02", "f011 250,5;a022 250,5"},
                             {"2011.01.03", "f011 9;a021 9"}};
    for (const Entry& e : entries) {
        // Each round depends on the one before: the next number is offered because the last save
        // moved the counter on.
        const QString number = vouchers::offeredNumber(data());
        vouchers::cleanAbandonedLines(data(), messages, number);
        for (const QString& pair : QString::fromLatin1(e.lines).split(';')) {
            const QStringList p = pair.split(' ');
            addLine(number, p[0], p[1]);
        }
        // The same day is used for performance and settlement, which the header check accepts.
        const vouchers::Header h =
            header(number, QString::fromLatin1(e.settled), QString::fromLatin1(e.settled));
        ASSERT_FALSE(vouchers::checkHeader(h, messages));
        ASSERT_FALSE(draft(number).checkBalance(messages));
        ASSERT_EQ(draft(number).save(messages, h, true).state, SaveState::Stored);
    }
    ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(fBszam ORDER BY fID) FROM fej")),
              QStringLiteral("1,2,3,4"));

    const ledger::LedgerResult r = ledger::buildJournalLedger(
        data(), messages, EnteredDate(QDate(2010, 1, 1)), EnteredDate(QDate(2010, 12, 31)));
    ASSERT_FALSE(r.refusal);
    // Three of the four vouchers are settled in 2010.
    EXPECT_EQ(r.voucherRows, 3);
    const Query& q = data().ZQ80;
    // This local list hides the fixture's rows() helper for the rest of the test.
    QStringList rows;
    for (int i = 0; i < q.rowCount(); ++i)
        rows << QStringLiteral("%1 %2 F1=%3 A2=%4")
                    .arg(q.textAt(i, QStringLiteral("nBszam")),
                         q.textAt(i, QStringLiteral("nKkelt")), q.textAt(i, QStringLiteral("nF1")),
                         q.textAt(i, QStringLiteral("nA2")));
    const QString listing = rows.join(QLatin1Char('\n'));
    // f011/f012 book on the f01 column, a021/a022 on a02.
    EXPECT_TRUE(listing.contains(QStringLiteral("1 2010.05.12 F1=1000 A2=1000")))
        << listing.toStdString();
    // The two f012 lines of 0,10 and 0,20 meet in one column as 0,3, so a voucher with three lines
    // still gives one row.
    EXPECT_TRUE(listing.contains(QStringLiteral("2 2010.05.20 F1=0,3 A2=0,3")))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("3 2010.06.02 F1=250,5 A2=250,5")))
        << listing.toStdString();
    EXPECT_FALSE(listing.contains(QStringLiteral("2011"))) << "the next year's voucher stays out";
    Query& sums = data().ZQ12;
    sums.close();
    // Naming the voucher numbers keeps the ledger's total rows out of the sum, where they would
    // count the same amounts again.
    sums.setSql(
        QStringLiteral("SELECT CAST(SUM(nF1) AS CHAR) AS f1, CAST(SUM(nA2) AS CHAR) AS a2 FROM nf "
                       "WHERE nBszam IN ('1', '2', '3')"));
    sums.open();
    // 1000 + 0.3 + 250.5 = 1250.8 on the upper side, and the same on the lower one.
    EXPECT_EQ(sums.text(QStringLiteral("f1")), QStringLiteral("1250.8000"));
    EXPECT_EQ(sums.text(QStringLiteral("a2")), QStringLiteral("1250.8000"));
}

}  // namespace
