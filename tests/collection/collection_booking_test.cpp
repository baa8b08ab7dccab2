// Booking the returned list: the balanced voucher, the ticks, the rule that a booking is stored
// whole or not at all, and the check that refuses any file that is not a well-formed list.
#include "collection/collection_booking.h"
#include "collection/collection_export.h"
#include "collection/collection_records.h"

#include "db/query.h"
#include "patterns/user_messages.h"
#include "tests/support/test_database.h"

#include "files/text_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <tuple>

using namespace collection;

namespace {

// The flats of the books, as the export writes them into the items. 100704 pays from the account
// of 100701; 100705 has no account.
const struct Flat {
    // All three fields are UTF-8 literals. The owner is read back with fromUtf8 because the names
    // carry accents, and an empty account means the flat has none.
    const char* code;
    const char* owner;
    const char* account;
} kFlats[] = {{"100701", "Kiss Anna", "11773016-11111111"},
              {"100702", "Nagy Béla", "11773016-22222222"},
              {"100703", "Tóth Cecília", "11773016-33333333"},
              {"100704", "Szabó Dénes", "11773016-11111111"},
              {"100705", "Fekete Ede", ""}};

// An item as the export writes it for the flat; a code of no flat gets some account and name.
QString item(int sequence, qint64 amount, const QString& partner, QChar status = QLatin1Char('1')) {
    // These values stay in place for a code that is not in kFlats, so a test can build a
    // well-formed item for an unknown or blank partner and have only the code at fault.
    CollectionItem i{partner, amount, QStringLiteral("1177301611111111"), QStringLiteral("Név"),
                     QStringLiteral("Fő utca 1.")};
    for (const Flat& f : kFlats)
        if (partner == QLatin1String(f.code)) {
            // When accountDigits yields no digits for the stored account, the default account
            // above is kept, so the item still carries a full account field.
            i.account = accountDigits(QString::fromUtf8(f.account)).value_or(i.account);
            i.ownerName = QString::fromUtf8(f.owner);
        }
    QString line = itemRecord(sequence, i);
    // Index 126 is position 127 of the record, the bank's status: "1" means accepted, and the
    // tests treat everything else as refused. It is set after itemRecord because CollectionItem is
    // given no status here.
    line[126] = status;
    return line;
}

// The partner code of an item changed in place, as one mistyped digit would change it.
QString withCode(QString item, const QString& code) {
    // Index 42 with length 6 is positions 43-48. A shorter code is padded so the record keeps its
    // 178 characters. A code longer than six would not be cut and would shift every later field.
    // Account and owner stay those of the original payer, which the mismatch cases rely on.
    return item.replace(42, 6, code.leftJustified(6));
}

// A returned list as records: the header, the items, and by default a trailer that fits them.
struct ListFixture {
    // The default list has three items of 12500, 3000 and 800. The second has status "0", so the
    // trailer counts 3 items and 16300 in all, while the accepted items alone make 13300. Most
    // expected figures below come from these two sums.
    QString header = headerRecord(BankSettings{}, QDate(2010, 4, 27), QDate(2010, 5, 3));
    QStringList items{item(1, 12500, QStringLiteral("100701")),
                      item(2, 3000, QStringLiteral("100702"), QLatin1Char('0')),
                      item(3, 800, QStringLiteral("100703"))};
    // A negative argument means "work it out from the items". Passing a real value overrides just
    // that field, so trailer(2) gives a wrong count beside the right total, and trailer(3, 16301)
    // a total that is one forint off.
    QString trailer(int count = -1, qint64 total = -1) const {
        qint64 sum = 0;
        // An item whose amount cannot be read adds nothing. The fixture can therefore still be
        // encoded after a test has damaged an amount field.
        for (const QString& i : items) sum += itemAmount(i).value_or(0);
        // The date does not follow the header field. A test that puts in a header with later dates
        // still gets this trailer date, and such a list is expected to book.
        return trailerRecord(BankSettings{}, QDate(2010, 4, 27), count < 0 ? items.size() : count,
                             total < 0 ? sum : total);
    }
    // The trailer is computed at the moment of the call, so a change to items made beforehand is
    // always matched by count and total. To test a wrong trailer, the records must be put together
    // by hand.
    QStringList records() const { return QStringList{header} + items + QStringList{trailer()}; }
    // The result is dereferenced unchecked, so each record must consist of characters the bank's
    // encoding has. "€" is one of them and is used in a case below.
    QByteArray bytes() const { return *encodeRecords(records()); }
};

// Fixture for the tests that touch the database. Each starts with the five flats and the two
// column codes loaded, takes a ready request from request(), and reads the outcome back through
// lines() or books().
class CollectionBooking : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        QStringList flats;
        // The values go into the SQL text without escaping, so an apostrophe in kFlats would break
        // the statement. Flat 100705 is stored with an empty account, not with NULL.
        for (const Flat& f : kFlats)
            flats << QStringLiteral("('%1', '%2', 'x', '%3')")
                         .arg(QLatin1String(f.code), QString::fromUtf8(f.owner),
                              QLatin1String(f.account));
        // These two codes are the ones request() uses for the total line and the member lines. The
        // cases with "f013" and "a0710099" are refused because neither is registered here.
        load(QStringLiteral("INSERT INTO partner (pKod, pTulajnev, pCsoportos, pBank) VALUES ") +
             flats.join(QStringLiteral(", ")) +
             QStringLiteral(";\nINSERT INTO oszlopkod (oKod, oMegn) VALUES ('f012', "
                            "'Mindösszesen'), ('a07100', 'Tagi befizetés')"));
    }
    // This also runs after a failed ASSERT has left the test body early, so a trigger created
    // there does not reach the next test.
    void TearDown() override { noFailure(); }
    // A trigger that fails a statement outlives the clean tables.
    void noFailure() {
        // IF EXISTS lets this run when no trigger was made, which is the usual case: it is called
        // after every refusal case and again at the end of each test.
        TestDatabase::get().admin(QStringLiteral("DROP TRIGGER IF EXISTS %1.fail_munka")
                                      .arg(TestDatabase::get().database()));
    }
    // Makes the work ledger refuse the rows on one column code.
    void failOnCode(const QString& code) {
        // SIGNAL aborts the one INSERT whose code matches, and rows on other codes pass. The
        // trigger has a fixed name, so noFailure() must run before a second one can be created.
        TestDatabase::get().admin(
            QStringLiteral("CREATE TRIGGER %1.fail_munka BEFORE INSERT ON munka FOR EACH ROW "
                           "BEGIN IF NEW.moKod = '%2' THEN SIGNAL SQLSTATE '45000' SET "
                           "MESSAGE_TEXT = 'elutasítva'; END IF; END")
                .arg(TestDatabase::get().database(), code));
    }
    // Everything the booking may write.
    QStringList books() {
        // A full text snapshot of headers, lines, voucher numbering and work ledger. Comparing one
        // taken before with one taken after also catches changed values, which a row count would
        // miss.
        return QStringList{rows(QStringLiteral("SELECT * FROM fej ORDER BY fID")).join('\n'),
                           rows(QStringLiteral("SELECT * FROM tetelek ORDER BY tID")).join('\n'),
                           rows(QStringLiteral("SELECT * FROM sorszam")).join('\n'),
                           rows(QStringLiteral("SELECT * FROM munka ORDER BY mID")).join('\n')};
    }
    // Builds a request that books as it stands, so each test changes just the part it is about.
    // ifBookedBefore is left at its default, under which a list that was booked earlier is refused
    // without a question.
    BookingRequest request(const QByteArray& list = ListFixture().bytes()) const {
        BookingRequest r;
        r.voucherNo = QStringLiteral("CS1005");
        r.reference = QStringLiteral("OTP csoportos");
        r.text = QStringLiteral("Csoportos beszedés");
        // The three dates differ on purpose: if two of them were stored in each other's columns,
        // the header checks of the first test would fail.
        r.performed = QStringLiteral("2010.05.10");
        r.settled = QStringLiteral("2010.05.11");
        r.recorded = QStringLiteral("2010.05.12");
        r.totalCode = QStringLiteral("f012");
        r.memberCode = QStringLiteral("a07100");
        r.list = parseReturnedList(list);
        // ticked runs parallel to list.items, one flag per item in the same order. For the default
        // list it becomes true, false, true, so 12500 and 800 are booked and 3000 is left out.
        for (const QString& i : r.list.items) r.ticked << itemAccepted(i);
        return r;
    }
    // Every stored line as "code upper lower partner", in insertion order.
    QStringList lines(const QString& number = QStringLiteral("CS1005")) {
        // ZQ31 is a shared query object, so it is closed before it gets new SQL. A caller that
        // holds a reference to the same query loses its rows when this method runs.
        Query& q = data().ZQ31;
        q.close();
        // The casts turn the stored amounts into plain whole numbers, so a line reads "a07100 0
        // 12500 100701". Ordering by tID makes the insertion order itself part of what the tests
        // compare.
        q.setSql(
            QStringLiteral("SELECT CONCAT_WS(' ', toKod, CAST(tFosszeg AS SIGNED), CAST(tAosszeg "
                           "AS SIGNED), tPkod) "
                           "AS l FROM tetelek WHERE tBszam = :p1 ORDER BY tID"));
        q.bindText(QStringLiteral("p1"), number);
        q.open();
        QStringList out;
        // The total line belongs to no partner and may end in a separator. Trimming makes it "f012
        // 13300 0" whether or not a blank partner was joined on.
        for (int r = 0; r < q.rowCount(); ++r) out << q.textAt(r, QStringLiteral("l")).trimmed();
        return out;
    }
    // Keeps each text shown to the user. Queued answers are used up one by one; with none queued a
    // question is answered yes, which is why most tests book without setting any.
    RecordingMessages messages;
};

TEST_F(CollectionBooking, BooksTheTickedItemsAsOneBalancedVoucher) {
    // No answer is queued, so the question is taken as confirmed and the booking runs to its end.
    const BookingResult r = bookReturnedList(data(), messages, request());
    ASSERT_TRUE(r.done()) << messages.texts.join(QLatin1Char('|')).toStdString();
    // Counts the booked items, not the stored rows: the voucher has a third line for the total.
    EXPECT_EQ(r.lines, 2);
    // 12500 + 800. The item of 3000 has status "0", so request() leaves it unticked.
    EXPECT_EQ(r.total, 13300);
    // Compares the whole list of texts, so the order is checked as well: first the question with
    // count, sum and voucher number, then the success message, and nothing else.
    EXPECT_EQ(
        messages.texts,
        (QStringList{QStringLiteral("A visszaküldött lista 2 tételét (összesen 13 300 Ft) "
                                    "könyveli a(z) CS1005 bizonylatra. Folytatja?"),
                     QStringLiteral("Bekönyvelve!\rMegtekintés a \"Könyvelés\" menüpontban.")}));
    // The unticked accepted item is left out, the total line comes last.
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("a07100 0 12500 100701"),
                           QStringLiteral("a07100 0 800 100703"), QStringLiteral("f012 13300 0")}));
    // The same query object that lines() has just used, so it has to be closed and given new SQL
    // here.
    Query& q = data().ZQ31;
    q.close();
    q.setSql(QStringLiteral("SELECT * FROM fej"));
    q.open();
    // ASSERT rather than EXPECT, because the field checks that follow need a row to read.
    ASSERT_EQ(q.rowCount(), 1);
    EXPECT_EQ(q.text(QStringLiteral("fBszam")), QStringLiteral("CS1005"));
    EXPECT_EQ(q.text(QStringLiteral("fEredeti")), QStringLiteral("OTP csoportos"));
    EXPECT_EQ(q.text(QStringLiteral("fSzoveg")), QStringLiteral("Csoportos beszedés"));
    // performed goes to fTkelt, settled to fKkelt and recorded to fRkelt.
    EXPECT_EQ(q.date(QStringLiteral("fTkelt")), QDate(2010, 5, 10));
    EXPECT_EQ(q.date(QStringLiteral("fKkelt")), QDate(2010, 5, 11));
    EXPECT_EQ(q.date(QStringLiteral("fRkelt")), QDate(2010, 5, 12));
    // The work ledger gets one row for each voucher line, the total included, and all three carry
    // the settled date, 2010.05.11.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM munka WHERE mKkelt = '2010.05.11'")),
              3);
    // Debits less credits must be zero: 13300 on the total line against 12500 + 800 on the member
    // lines.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT CAST(SUM(tFosszeg) - SUM(tAosszeg) AS SIGNED) AS n FROM tetelek")),
              0);
}

TEST_F(CollectionBooking, NemToTheQuestionStoresNothing) {
    // Just one answer is queued. It is used up by the first booking, so the second call at the end
    // of this test gets the default yes.
    messages.answers = {false};
    const BookingResult r = bookReturnedList(data(), messages, request());
    EXPECT_FALSE(r.done());
    // Declining is neither a failure nor a refusal with a reason: done() is false, failed stays
    // false and the message is empty. A caller has to expect an outcome that has no text to show.
    EXPECT_FALSE(r.refusal.failed);
    EXPECT_TRUE(r.refusal.message.isEmpty());
    // The question is the only text shown; nothing follows a "Nem".
    EXPECT_EQ(messages.texts, QStringList{bookingQuestion(2, 13300, QStringLiteral("CS1005"))});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM fej")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tetelek")), 0);
    // Asked again, the same request books.
    EXPECT_TRUE(bookReturnedList(data(), messages, request()).done());
}

TEST_F(CollectionBooking, ATickedRefusedItemIsBookedAndNoTickGivesAZeroTotal) {
    BookingRequest r = request();
    // The ticks override the bank's status. The one ticked item is the refused one of 3000, and
    // the accepted two are left out.
    r.ticked = {false, true, false};
    ASSERT_TRUE(bookReturnedList(data(), messages, r).done());
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("a07100 0 3000 100702"), QStringLiteral("f012 3000 0")}));

    // The request is reused, but it needs a new number because CS1005 was taken by the booking
    // just made.
    r.voucherNo = QStringLiteral("CS1006");
    r.ticked = {false, false, false};
    ASSERT_TRUE(bookReturnedList(data(), messages, r).done());
    // With nothing ticked the voucher still gets its header and a total line of zero. An empty
    // selection is accepted, not refused.
    EXPECT_EQ(lines(QStringLiteral("CS1006")), QStringList{QStringLiteral("f012 0 0")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM fej WHERE fBszam = 'CS1006'")), 1);
}

TEST_F(CollectionBooking, RefusalsStoreNothing) {
    // One number is in use by a header without lines, the other by a line without a header. Either
    // alone must block the number, so the two tables are seeded separately.
    load(
        QStringLiteral("INSERT INTO fej (fBszam, fKkelt) VALUES ('CS1004', '2010.04.11');\n"
                       "INSERT INTO tetelek (tBszam, toKod, tAosszeg, tPkod) VALUES ('CS1003', "
                       "'a07100', 5, '100701')"));
    const QString inUse = QStringLiteral(
        "A(z) \"%1\" bizonylatszám már foglalt! Ez a lista már be van könyvelve, "
        "vagy más bizonylat viseli a számot. Semmi sem könyvelődött.");
    // Each case damages one thing in a valid request and gives the input box and the text
    // expected. change works on a fresh request, so the cases do not depend on one another.
    const struct {
        std::function<void(BookingRequest&)> change;
        // Names the field of the request the refusal points at. The loop also derives the failed
        // flag and the number of texts from it being empty.
        QString box;  // empty: a database step failed
        QString message;
        const char* failOn = nullptr;  // the work ledger refuses rows on this code
    } cases[] = {
        {[](BookingRequest& r) { r.voucherNo = QStringLiteral("CS1004"); },
         QStringLiteral("voucherNo"), inUse.arg(QStringLiteral("CS1004"))},
        // Lines left under a number without a header would join the booked voucher.
        {[](BookingRequest& r) { r.voucherNo = QStringLiteral("CS1003"); },
         QStringLiteral("voucherNo"), inUse.arg(QStringLiteral("CS1003"))},
        {[](BookingRequest& r) { r.voucherNo = QStringLiteral(" "); }, QStringLiteral("voucherNo"),
         QStringLiteral("Nincs megadva a bizonylatszám!")},
        {[](BookingRequest& r) {
             // Gives "CS1005055", nine characters, one more than the limit of eight.
             r.voucherNo = QStringLiteral("CS100505");
             r.voucherNo += QLatin1Char('5');
         },
         QStringLiteral("voucherNo"),
         QStringLiteral("A bizonylatszám legfeljebb 8 karakter lehet: \"CS1005055\"!")},
        {[](BookingRequest& r) { r.performed = QStringLiteral("2010.02.30"); },
         QStringLiteral("performed"), QStringLiteral("Hibás dátum!")},
        {[](BookingRequest& r) { r.settled = QStringLiteral("tegnap"); }, QStringLiteral("settled"),
         QStringLiteral("Hibás dátum!")},
        {[](BookingRequest& r) { r.list = {}; }, QStringLiteral("list"), noListText()},
        {[](BookingRequest& r) { r.reference = QStringLiteral("OTP 5 €"); },
         QStringLiteral("reference"),
         QStringLiteral("A hivatkozás: a(z) € karakter nem tárolható.")},
        {[](BookingRequest& r) { r.text = QString(46, QLatin1Char('x')); }, QStringLiteral("text"),
         QStringLiteral("A szöveg legfeljebb 45 karakter lehet.")},
        // The list is checked again: an edited one is not booked.
        {[](BookingRequest& r) { r.list.items[2].replace(20, 1, QLatin1Char(' ')); },
         QStringLiteral("list"),
         QStringLiteral("A visszaküldött lista 4. sora hibás: a tétel összege (13-26. pozíció) "
                        "nem egész szám: \"00000000 00800\". Ellenőrizze a fájlt!")},
        // A line on a code the register lacks would count in no ledger.
        {[](BookingRequest& r) { r.memberCode = QStringLiteral("a0710099"); },
         QStringLiteral("memberCode"),
         QStringLiteral("A \"Tagi befizetés\" kódja (a0710099) nincs az oszlopkódok között!")},
        {[](BookingRequest& r) { r.totalCode = QStringLiteral("f013"); },
         QStringLiteral("totalCode"),
         QStringLiteral("A \"Mindösszesen\" kódja (f013) nincs az oszlopkódok között!")},
        {[](BookingRequest& r) { r.totalCode.clear(); }, QStringLiteral("totalCode"),
         QStringLiteral("Nincs megadva a \"Mindösszesen\" oszlopkódja!")},
        // A refused item the user ticks must be its partner's as well: here a digit of its code
        // names the flat 100704.
        {[](BookingRequest& r) {
             // The item keeps the account of 100702, ending in 22222222, while flat 100704 has the
             // one ending in 11111111. The account comparison therefore stops it before any
             // owner's name matters.
             r.list.items[1] = withCode(r.list.items[1], QStringLiteral("100704"));
             r.ticked[1] = true;
         },
         QStringLiteral("list"),
         QStringLiteral("A visszaküldött lista 3. sora hibás: a(z) \"100704\" partner "
                        "számlaszáma 11773016-11111111, a tételben viszont 11773016-22222222 áll: "
                        "a tétel nem ennek a partnernek a befizetése. Ellenőrizze a fájlt!")},
        // A database step that fails half-way rolls back the header too.
        {[](BookingRequest&) {}, QString(),
         QStringLiteral("Hiba: Az INSERT otp a07100 -böl -> munka -ba "), "a07100"},
        {[](BookingRequest&) {}, QString(),
         QStringLiteral("Hiba: Az INSERT otp f012 -böl -> munka -ba "), "f012"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Fresh messages for every case, so the comparison of texts at the end of the loop sees
        // this case alone.
        RecordingMessages m;
        BookingRequest r = request();
        c.change(r);
        // A temporary table takes no trigger: the failing run works on the books' own work ledger.
        std::optional<ScratchAside> books;
        // The optional holds the scratch tables aside until the end of this pass, and only for the
        // cases with a trigger. It must come before failOnCode(), so that the trigger lands on the
        // real table.
        if (c.failOn) books.emplace(data());
        if (c.failOn) failOnCode(QLatin1String(c.failOn));
        const Refusal refusal = bookReturnedList(data(), m, r).refusal;
        // Dropped before the checks and the next case. Otherwise the trigger would still be there
        // when the following case tries to create its own under the same name.
        noFailure();
        EXPECT_TRUE(refusal) << c.message.toStdString();
        EXPECT_EQ(refusal.field, c.box) << c.message.toStdString();
        // An empty box and the failed flag must go together: a refusal of input names a field, a
        // database failure names none.
        EXPECT_EQ(refusal.failed, c.box.isEmpty()) << c.message.toStdString();
        // A refusal comes before the question; a failing step after it.
        QStringList expected{c.message};
        // A failing step is reached only after the user has said yes, so the question stands
        // before the error text. For a refusal the error is the sole text.
        if (c.box.isEmpty()) expected.prepend(bookingQuestion(2, 13300, QStringLiteral("CS1005")));
        EXPECT_EQ(m.texts, expected);
    }
    // The single row in each table is the one loaded at the top, so none of the cases left
    // anything behind, not even those that failed during the writing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM fej")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM tetelek")), 1);
    // An unticked item is part of the list all the same: a bad one refuses the whole list.
    BookingRequest r = request();
    // Index 20 is position 21, inside the amount field (positions 13-26). This item has status "0"
    // and is not ticked, yet its unreadable amount refuses the booking.
    r.list.items[1].replace(20, 1, QLatin1Char('x'));
    EXPECT_EQ(bookReturnedList(data(), messages, r).refusal.field, QStringLiteral("list"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM fej")), 1);
}

TEST_F(CollectionBooking, TheSameListCannotBeBookedTwice) {
    ASSERT_TRUE(bookReturnedList(data(), messages, request()).done());
    RecordingMessages m;
    // The list was booked before as well, but the refusal points at the number. The check on the
    // voucher number thus comes ahead of the one on the list's contents.
    EXPECT_EQ(bookReturnedList(data(), m, request()).refusal.field, QStringLiteral("voucherNo"));
    // Still the two items and the total of the first booking; the second attempt added no lines
    // under the same number.
    EXPECT_EQ(lines().size(), 3);
}

// Another month's file holding the same payments, say a copy saved under the wrong name: other
// dates give it another voucher number, so only its items tell that it was booked.
TEST_F(CollectionBooking, AListBookedBeforeUnderOtherDatesIsRefusedNamingItsVoucher) {
    ASSERT_TRUE(bookReturnedList(data(), messages, request()).done());
    ListFixture copy;
    copy.header = headerRecord(BankSettings{}, QDate(2010, 5, 27), QDate(2010, 6, 3));
    // The items now run 100702, 100703, 100701, with their sequence numbers 2, 3, 1. A comparison
    // that relied on order or on list position would miss the match.
    std::rotate(copy.items.begin(), copy.items.begin() + 1, copy.items.end());  // another order
    BookingRequest r = request(copy.bytes());
    // With CS1005 the request would be refused for its number, and the comparison of the items
    // would not be tested.
    r.voucherNo = QStringLiteral("CS1006");
    r.performed = r.settled = QStringLiteral("2010.06.10");
    // The flags follow the rotated order: 100702 is left out, 100703 and 100701 are ticked, again
    // 800 + 12500.
    r.ticked = {false, true, true};  // the same two items
    // Taken after the first booking, so the comparisons below show that the refused and the
    // declined attempts changed nothing at all.
    const QStringList before = books();
    const QString told = QStringLiteral("Ezt a listát már bekönyvelte a(z) CS1005 bizonylatra.");

    RecordingMessages refused;
    const Refusal refusal = bookReturnedList(data(), refused, r).refusal;
    EXPECT_TRUE(refusal);
    EXPECT_FALSE(refusal.failed);
    EXPECT_EQ(refusal.field, QStringLiteral("list"));
    // Under the default setting there is no question: the text that names the earlier voucher is
    // the only one shown.
    EXPECT_EQ(refused.texts, QStringList{told});
    EXPECT_EQ(books(), before);

    // The dialog asks instead, and "Nem" (its default) stores nothing.
    r.ifBookedBefore = BookingRequest::IfBookedBefore::Ask;
    RecordingMessages declined;
    // One answer is enough here, since a "Nem" to this question ends the attempt before the usual
    // booking question is asked.
    declined.answers = {false};
    const Refusal asked = bookReturnedList(data(), declined, r).refusal;
    EXPECT_TRUE(asked);
    // The refusal counts as true although its message is empty, so code that looks at the message
    // alone would miss it.
    EXPECT_TRUE(asked.message.isEmpty());
    EXPECT_EQ(declined.texts, QStringList{told + QStringLiteral(" Mégis bekönyveli még egyszer?")});
    EXPECT_EQ(books(), before);

    // Other payments of the same flats are another list; so is one item fewer.
    for (const auto& [name, ticks, amount] :
         {std::tuple{"one amount other", QVector<bool>{false, true, true}, qint64(801)},
          std::tuple{"one item fewer", QVector<bool>{false, false, true}, qint64(800)}}) {
        SCOPED_TRACE(name);
        ListFixture other = copy;
        // The first case turns 800 into 801 and keeps both ticks. The second leaves the amount as
        // it was and ticks only the last item, 100701, so just 12500 is booked.
        other.items[1] = item(3, amount, QStringLiteral("100703"));
        // The request keeps the default setting, which refuses a known list. That it books at all
        // shows that the list was not taken for the earlier one.
        BookingRequest o = request(other.bytes());
        // The amount serves as a distinct number, CS801 and CS800, so the two bookings do not
        // clash with each other.
        o.voucherNo = QStringLiteral("CS%1").arg(amount);
        o.ticked = ticks;
        RecordingMessages m;
        EXPECT_TRUE(bookReturnedList(data(), m, o).done()) << m.texts.join('|').toStdString();
    }
    // "Igen" books the copy all the same; so does a request to book it again.
    RecordingMessages again;
    // The first yes is for booking the list once more, the second for the usual booking question.
    again.answers = {true, true};
    EXPECT_TRUE(bookReturnedList(data(), again, r).done());
    // CS1006 has just been used, so the forced booking needs another number. BookAgain drops the
    // warning about the earlier voucher, but not the check on the number.
    r.voucherNo = QStringLiteral("CS1007");
    r.ifBookedBefore = BookingRequest::IfBookedBefore::BookAgain;
    RecordingMessages forced;
    EXPECT_TRUE(bookReturnedList(data(), forced, r).done());
    EXPECT_EQ(forced.texts.size(), 2);  // the booking's question and its success
    // The lines follow the order of the rotated list, 800 before 12500. The voucher copies the
    // file's order and does not sort by partner.
    EXPECT_EQ(lines(QStringLiteral("CS1006")), (QStringList{QStringLiteral("a07100 0 800 100703"),
                                                            QStringLiteral("a07100 0 12500 100701"),
                                                            QStringLiteral("f012 13300 0")}));
}

// The bank writes back what it holds of the payer: its own capitals without accents, other runs
// of spaces; an account of 16 digits is the 24-digit one ending in zeros.
TEST(ReturnedItem, FitsItsPartnerAsTheBankMayWriteIt) {
    // Longer than the 32 characters of the owner field. Its first 32 end in "Erzséb", and a field
    // filled to the brim like that counts as the same owner.
    const QString longName = QStringLiteral("Dr. Kovácsné Szentgyörgyi Erzsébet Margit");
    // The field may run on past the name into the address, as in the first row. The reverse is
    // allowed only when the width forced the cut: the long name broken off at 25 characters leaves
    // blanks behind it and does not fit.
    const struct {
        const char* field;
        QString name;
        bool fits;
    } owners[] = {
        {"Kiss AnnaFő utca 1.", QStringLiteral("Kiss Anna"), true},
        {"KISS  ANNA", QStringLiteral("Kiss Anna"), true},
        {"TOTH CECILIA", QStringLiteral("Tóth Cecília"), true},
        {"Kiss Anna", QStringLiteral("  Kiss Anna "), true},
        {"", QStringLiteral("Kiss Anna"), true},               // the record carries no name
        {"Dr. Kovácsné Szentgyörgyi Erzséb", longName, true},  // cut to the field's width
        {"Dr. Kovácsné Szentgyörgyi", longName, false},
        {"Kiss Béla", QStringLiteral("Kiss Anna"), false},
        {"Szabó Dénes", QStringLiteral("Kiss Anna"), false},
    };
    // Padded to 32 characters as in a record, so the trailing blanks are part of what ownerFits
    // has to cope with.
    for (const auto& o : owners)
        EXPECT_EQ(ownerFits(QString::fromUtf8(o.field).leftJustified(32), o.name), o.fits)
            << o.field;
    // Hyphens and blanks do not matter, and a missing last group equals eight zeros. Any other
    // last group makes it another account, and two empty accounts are not the same, so an item
    // without one cannot match a flat without one.
    const struct {
        const char* field;
        const char* stored;
        bool same;
    } accounts[] = {
        {"1177301611111111", "11773016-11111111", true},
        {"117730161111111100000000", "11773016-11111111", true},
        {"1177301611111111", "11773016-11111111-00000000", true},
        {"11773016-11111111", "11773016 11111111", true},
        {"1177301611111111", "11773016-11111112", false},
        {"117730161111111122222222", "11773016-11111111", false},
        {"1177301611111111", "", false},
        {"", "", false},
    };
    for (const auto& a : accounts)
        EXPECT_EQ(sameAccount(QString::fromLatin1(a.field).leftJustified(24),
                              QString::fromLatin1(a.stored)),
                  a.same)
            << a.field << " " << a.stored;
}

// The file we sent the bank, as the export writes it: the returned list's layout without a
// single accepted item.
QByteArray exportedFile(TData& data) {
    // The directory is deleted when the function returns, so the bytes are read into memory first.
    // The file object is declared later and is therefore closed before the directory goes.
    QTemporaryDir dir;
    ExportRequest e;
    // The charges and the payment the caller loads are dated within this period, and the partner
    // range covers the flats they belong to. Without them the export would have nothing to
    // collect.
    e.from = QDate(2010, 1, 1);
    e.to = QDate(2010, 1, 25);
    e.fromPartner = QStringLiteral("100701");
    e.toPartner = QStringLiteral("100703");
    e.created = e.valueDate = QDate(2010, 1, 3);
    e.listName = QStringLiteral("U1");
    e.workDir = dir.path();
    RecordingMessages m;
    const ExportResult written = exportCollection(data, m, e);
    QFile f(written.path);
    // An empty result stands for any failure here; the caller asserts that the bytes are not empty
    // before using them.
    if (!written.done() || !f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

TEST_F(CollectionBooking, AMalformedListIsRefusedNamingItsLineAndStoresNothing) {
    // The charges and the payment feed the export. The partner "?1007" is a decoy: if "€1007" were
    // turned into the register's character set with a "?" in place of the "€", the lookup would
    // find this row and the bad code would pass.
    load(QStringLiteral(
        "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod) VALUES"
        " ('E1', '2010.01.01', 'a07211', 15000, 0, '100701'),"
        " ('E2', '2010.01.01', 'a07211', 3000, 0, '100702');\n"
        "INSERT INTO fej (fBszam, fKkelt) VALUES ('B1', '2010.01.15');\n"
        "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES"
        " ('B1', 'a07100', 0, 2500, '100701');\n"
        "INSERT INTO partner (pKod, pTulajnev) VALUES ('?1007', 'Kérdőjel')"));
    const QByteArray sent = exportedFile(data());
    ASSERT_FALSE(sent.isEmpty());
    // Taken after the export, so whatever that may have written is already in the snapshot.
    const QStringList before = books();

    const ListFixture good;
    // Changes a copy of the good list and encodes it with a freshly computed trailer. Count and
    // total still fit, so the refusal must come from the changed item itself.
    auto with = [&good](const std::function<void(ListFixture&)>& change) {
        ListFixture f = good;
        change(f);
        return f.bytes();
    };
    // Encodes exactly the records given, with no trailer added. It serves the cases where the
    // structure is wrong: a record missing, out of place or of the wrong length.
    auto records = [](const QStringList& r) { return *encodeRecords(r); };
    // This trailer fits the three undamaged items, 16300 in all. It can be used again with a
    // changed record as long as the count and the amounts stay the same.
    const QString h = good.header, t = good.trailer();
    const QStringList i = good.items;
    QString shortName = i[0];
    // Leaves 177 characters, one short of a record.
    shortName.remove(90, 1);
    QString otherType = i[1];
    otherType.replace(0, 5, QStringLiteral("88001"));
    QString longCode = i[2];
    // Index 48 is the first position after the six of the partner code. With a digit there the
    // code reads "1007031"; cutting it to six would silently credit flat 100703.
    longCode.replace(48, 1, QLatin1Char('1'));
    QString badDate = h;
    // Positions 50-57 hold the value date. Here the month is 13, so it has the right shape but is
    // no date.
    badDate.replace(49, 8, QStringLiteral("20101303"));
    const QString emptyTrailer = trailerRecord(BankSettings{}, QDate(2010, 4, 27), 0, 0);

    const struct {
        const char* name;
        QByteArray bytes;
        // Counted from 1 and including the header, so item 3 is reported as 4. The cut-off case
        // shows it: a record with its line end takes 180 bytes, so 3 * 180 + 100 leaves three
        // whole records and 100 characters of the fourth.
        int line;
        QString reason;
    } cases[] = {
        {"empty file", QByteArray(), 1, QStringLiteral("a fájl üres, nincs benne fejrekord.")},
        {"cut after an item (the item would be taken for the trailer)", records({h, i[0], i[1]}), 3,
         QStringLiteral("nem zárórekord (\"88888\"): a lista csonka, vagy hiányzik a vége.")},
        {"trailer missing", records({h, i[0], i[1], i[2]}), 4,
         QStringLiteral("nem zárórekord (\"88888\"): a lista csonka, vagy hiányzik a vége.")},
        {"cut mid-record", good.bytes().left(3 * 180 + 100), 4,
         QStringLiteral("100 karakter hosszú, de minden rekord 178 karakteres.")},
        {"only the header", records({h}), 2,
         QStringLiteral("hiányzik: a fejrekord után a tételeknek és a zárórekordnak kell "
                        "következnie.")},
        {"lines after the trailer", good.bytes() + records({item(4, 500, "100703")}), 6,
         QStringLiteral("a zárórekord (5. sor) után nem következhet több sor.")},
        {"wrong record type", records({h, i[0], otherType, i[2], t}), 3,
         QStringLiteral("ismeretlen rekordtípus: \"88001\" (tétel: \"88000\", zárórekord: "
                        "\"88888\").")},
        {"wrong length", records({h, shortName, i[1], i[2], t}), 2,
         QStringLiteral("177 karakter hosszú, de minden rekord 178 karakteres.")},
        {"header not first", records({i[0], h, i[1], i[2], t}), 1,
         QStringLiteral("nem fejrekord (az elején \"80102\" helyett \"88000\" áll).")},
        {"a second header", records({h, i[0], h, i[2], t}), 3,
         QStringLiteral("újabb fejrekord; fejrekord csak az első sor lehet.")},
        {"value date no date", records({badDate, i[0], i[1], i[2], t}), 1,
         QStringLiteral("a fejrekord értéknapja (50-57. pozíció) nem érvényes dátum: "
                        "\"20101303\".")},
        {"wrong trailer count", records({h, i[0], i[1], i[2], good.trailer(2)}), 5,
         QStringLiteral("a zárórekord szerint 2 tétel van, a listában 3.")},
        {"wrong trailer total", records({h, i[0], i[1], i[2], good.trailer(3, 16301)}), 5,
         QStringLiteral("a zárórekord végösszege 16301 Ft, a tételeké együtt 16300 Ft.")},
        {"unknown partner",
         with([](ListFixture& f) { f.items[2] = item(3, 800, QStringLiteral("100709")); }), 4,
         QStringLiteral("a(z) \"100709\" partnerkód nincs a partnerek között.")},
        // "€" has a Windows-1250 byte but no place in the register's Latin-2 (where it would
        // become the "?" of another partner's code).
        {"a partner code the register cannot hold",
         with([](ListFixture& f) { f.items[2] = item(3, 800, QStringLiteral("€1007")); }), 4,
         QStringLiteral("a(z) \"€1007\" partnerkód nincs a partnerek között.")},
        // One digit of the code changed names another registered flat: the account beside it
        // is still the payer's, and the payment is not credited to the other flat.
        {"a digit change naming another flat",
         with([](ListFixture& f) { f.items[0] = withCode(f.items[0], QStringLiteral("100703")); }),
         2,
         QStringLiteral("a(z) \"100703\" partner számlaszáma 11773016-33333333, a tételben "
                        "viszont 11773016-11111111 áll: a tétel nem ennek a partnernek a "
                        "befizetése.")},
        {"a digit change on the last item",
         with([](ListFixture& f) { f.items[2] = withCode(f.items[2], QStringLiteral("100702")); }),
         4,
         QStringLiteral("a(z) \"100702\" partner számlaszáma 11773016-22222222, a tételben "
                        "viszont 11773016-33333333 áll: a tétel nem ennek a partnernek a "
                        "befizetése.")},
        // 100704 pays from the same account as 100701: the owner's name tells them apart.
        {"a digit change naming a flat of the same account",
         with([](ListFixture& f) { f.items[0] = withCode(f.items[0], QStringLiteral("100704")); }),
         2,
         QStringLiteral("a(z) \"100704\" partner tulajdonosa \"Szabó Dénes\", a tételben viszont "
                        "\"Kiss AnnaFő utca 1.\" áll: a tétel nem ennek a partnernek a "
                        "befizetése.")},
        {"a flat without an account",
         with([](ListFixture& f) { f.items[2] = withCode(f.items[2], QStringLiteral("100705")); }),
         4,
         QStringLiteral("a(z) \"100705\" partnernél nincs érvényes (16 vagy 24 jegyű) számlaszám "
                        "(\"\"), a tételben 11773016-33333333 áll.")},
        {"an item without an account",
         with([](ListFixture& f) { f.items[0].replace(62, 24, QString(24, QLatin1Char(' '))); }), 2,
         QStringLiteral("a tétel számlaszáma (63-86. pozíció) nem 16 vagy 24 számjegy: \"\".")},
        // Booked, it would fail the ledger and show as an arrear of 14 digits.
        {"an item above the largest amount", with([](ListFixture& f) {
             // One forint above the limit of 999 999 999. The next test reads a list with exactly
             // the limit, so the two together fix the boundary.
             f.items[2] = item(3, 1'000'000'000, QStringLiteral("100703"));
         }),
         4,
         QStringLiteral("a tétel összege 1 000 000 000 Ft, ez több a könyvelhető legnagyobb "
                        "összegnél (999 999 999 Ft).")},
        {"an item of the trailer's 14 digits, refused by the bank", with([](ListFixture& f) {
             // The largest number the 14 positions of the amount can hold. The status is "0", so
             // it would not be ticked by default, but the limit applies to refused items too.
             f.items[1] = item(2, 99'999'999'999'999, QStringLiteral("100702"), QLatin1Char('0'));
         }),
         3,
         QStringLiteral("a tétel összege 99 999 999 999 999 Ft, ez több a könyvelhető legnagyobb "
                        "összegnél (999 999 999 Ft).")},
        {"partner code cut at six characters", records({h, i[0], i[1], longCode, t}), 4,
         QStringLiteral("a partnerkód hosszabb 6 karakternél: \"1007031\".")},
        {"no partner code", with([](ListFixture& f) { f.items[0] = item(1, 12500, QString()); }), 2,
         QStringLiteral("hiányzik a partnerkód (43-48. pozíció).")},
        {"repeated item", with([](ListFixture& f) { f.items.insert(2, f.items[1]); }), 4,
         QStringLiteral("ez a tétel (sorszám: 2) már szerepelt a(z) 3. sorban.")},
        {"a partner twice under another number",
         with([](ListFixture& f) { f.items << item(4, 3000, QStringLiteral("100702")); }), 5,
         QStringLiteral("a(z) \"100702\" partner tétele már szerepelt a(z) 3. sorban.")},
        {"an amount that is no number",
         with([](ListFixture& f) { f.items[2].replace(20, 1, QLatin1Char('x')); }), 4,
         QStringLiteral("a tétel összege (13-26. pozíció) nem egész szám: \"00000000x00800\".")},
        {"no item", records({h, emptyTrailer}), 2,
         QStringLiteral("a listában nincs tétel, nincs mit könyvelni.")},
        {"the export file we sent", sent, 2,
         QStringLiteral("a bank egyik tételt sem fogadta el (a 127. pozíción sehol sincs \"1\"): "
                        "ez a bankba küldött fájl lehet, nem a bank válasza.")},
        // Saved again as UTF-8: "é" takes two bytes, so every later position moves.
        {"the list saved as UTF-8", good.records().join(QStringLiteral("\r\n")).toUtf8(), 2,
         QStringLiteral("179 karakter hosszú, de minden rekord 178 karakteres.")},
        {"otp.txt", QByteArray("100701\r\n100703\r\nU1010885\r\nvissza.txt\r\nOTP\r\n"), 1,
         QStringLiteral("6 karakter hosszú, de minden rekord 178 karakteres.")},
        {"binary bytes", QByteArray("\x89PNG\r\n\x1a\n\x00\x01\xff", 11), 1,
         QStringLiteral("4 karakter hosszú, de minden rekord 178 karakteres.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every reason has the same frame around it, so the cases list just the part that differs
        // and the position of the faulty record.
        const QString expected =
            QStringLiteral("A visszaküldött lista %1. sora hibás: %2 Ellenőrizze a fájlt!")
                .arg(c.line)
                .arg(c.reason);
        // The list is parsed once and the same result goes to both calls below. Parsing does not
        // report the fault; the check does.
        const BookingRequest r = request(c.bytes);
        RecordingMessages read;
        // Reading the list and booking it must refuse with the same text. The single text from the
        // booking also shows that the user is not asked to confirm a list that cannot be booked.
        EXPECT_FALSE(checkReturnedList(data(), read, r.list));
        EXPECT_EQ(read.texts, QStringList{expected});
        RecordingMessages booked;
        EXPECT_EQ(bookReturnedList(data(), booked, r).refusal.field, QStringLiteral("list"));
        EXPECT_EQ(booked.texts, QStringList{expected});
    }
    // One comparison after all the cases is enough, because a write by any of them would still
    // show here.
    EXPECT_EQ(books(), before);
}

// What the bank may do to a list and still be read: other line ends, a blank line at the end,
// a status other than "0" or "1" on a refused item.
TEST_F(CollectionBooking, AWellFormedListInAnyLineEndIsRead) {
    ListFixture f;
    // Status "7" on the second item. It must not make the list malformed, and it must not count as
    // accepted either, which the booking at the end of this test confirms.
    f.items[1][126] = QLatin1Char('7');
    for (const char* end : {"\r\n", "\n", "\r"}) {
        // Only the two-character line end has something other than the terminating zero at index
        // 1, so that is tested first.
        SCOPED_TRACE(end[1] ? "CRLF" : end[0] == '\n' ? "LF" : "CR");
        const QString eol = QString::fromLatin1(end);
        // The first extra line end closes the trailer and the second makes a blank line, which
        // must not be taken for a record after the trailer.
        const QByteArray bytes = *textfiles::toWindows1250(f.records().join(eol) + eol + eol);
        RecordingMessages m;
        const ReturnedList list = parseReturnedList(bytes);
        EXPECT_TRUE(checkReturnedList(data(), m, list)) << m.texts.join('|').toStdString();
        // The items come back without any trace of the line end used, and with the odd status kept
        // as it was.
        EXPECT_EQ(list.items, f.items);
    }
    ListFixture largest = f;
    // The largest amount that may be booked. The list is only checked here, not booked.
    largest.items[2] = item(3, 999'999'999, QStringLiteral("100703"));
    RecordingMessages m;
    EXPECT_TRUE(checkReturnedList(data(), m, parseReturnedList(largest.bytes())))
        << m.texts.join('|').toStdString();
    // Books the list with status "7". request() leaves that item unticked, so the voucher is the
    // same as for a "0": 12500 and 800, in total 13300.
    ASSERT_TRUE(bookReturnedList(data(), messages, request(f.bytes())).done());
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("a07100 0 12500 100701"),
                           QStringLiteral("a07100 0 800 100703"), QStringLiteral("f012 13300 0")}));
}

}  // namespace
