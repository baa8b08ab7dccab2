// Booking the returned list: the balanced voucher, the ticks, and the rule that a booking is
// stored whole or not at all.
#include "collection_booking.h"
#include "collection_records.h"

#include "query.h"
#include "test_database.h"
#include "user_messages.h"

using namespace collection;

namespace {

QString item(qint64 amount, const QString& partner, QChar status = QLatin1Char('1')) {
    QString line = itemRecord(
        1, {partner, amount, QStringLiteral("1177301611111111"), QStringLiteral("Név"), QString()});
    line[126] = status;
    return line;
}

class CollectionBooking : public DbTest {
  protected:
    BookingRequest request() const {
        BookingRequest r;
        r.voucherNo = QStringLiteral("CS1005");
        r.reference = QStringLiteral("OTP csoportos");
        r.text = QStringLiteral("Csoportos beszedés");
        r.performed = QStringLiteral("2010.05.10");
        r.settled = QStringLiteral("2010.05.11");
        r.recorded = QStringLiteral("2010.05.12");
        r.totalCode = QStringLiteral("f012");
        r.memberCode = QStringLiteral("a07100");
        r.items = {item(12500, QStringLiteral("100701")),
                   item(3000, QStringLiteral("100702"), QLatin1Char('0')),
                   item(800, QStringLiteral("100703"))};
        r.ticked = {true, false, true};
        return r;
    }
    // Every stored line as "code upper lower partner", in insertion order.
    QStringList lines(const QString& number = QStringLiteral("CS1005")) {
        Query& q = data().ZQ31;
        q.close();
        q.setSql(
            QStringLiteral("SELECT CONCAT_WS(' ', toKod, CAST(tFosszeg AS SIGNED), CAST(tAosszeg "
                           "AS SIGNED), tPkod) "
                           "AS l FROM tetelek WHERE tBszam = :p1 ORDER BY tID"));
        q.bindText(QStringLiteral("p1"), number);
        q.open();
        QStringList out;
        for (int r = 0; r < q.rowCount(); ++r) out << q.textAt(r, QStringLiteral("l")).trimmed();
        return out;
    }
    qint64 count(const QString& sql) {
        Query& q = data().ZQ31;
        q.close();
        q.setSql(sql);
        q.open();
        return q.integer(QStringLiteral("n"));
    }
    RecordingMessages messages;
};

TEST_F(CollectionBooking, BooksTheTickedItemsAsOneBalancedVoucher) {
    const BookingResult r = bookReturnedList(data(), messages, request());
    ASSERT_TRUE(r.done()) << messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(r.lines, 2);
    EXPECT_EQ(r.total, 13300);
    EXPECT_EQ(
        messages.texts,
        QStringList{QStringLiteral("Bekönyvelve!\rMegtekintés a \"Könyvelés\" menüpontban.")});
    // The unticked accepted item is left out, the total line comes last.
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("a07100 0 12500 100701"),
                           QStringLiteral("a07100 0 800 100703"), QStringLiteral("f012 13300 0")}));
    Query& q = data().ZQ31;
    q.close();
    q.setSql(QStringLiteral("SELECT * FROM fej"));
    q.open();
    ASSERT_EQ(q.rowCount(), 1);
    EXPECT_EQ(q.text(QStringLiteral("fBszam")), QStringLiteral("CS1005"));
    EXPECT_EQ(q.text(QStringLiteral("fEredeti")), QStringLiteral("OTP csoportos"));
    EXPECT_EQ(q.text(QStringLiteral("fSzoveg")), QStringLiteral("Csoportos beszedés"));
    EXPECT_EQ(q.date(QStringLiteral("fTkelt")), QDate(2010, 5, 10));
    EXPECT_EQ(q.date(QStringLiteral("fKkelt")), QDate(2010, 5, 11));
    EXPECT_EQ(q.date(QStringLiteral("fRkelt")), QDate(2010, 5, 12));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM munka WHERE mKkelt = '2010.05.11'")),
              3);
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT CAST(SUM(tFosszeg) - SUM(tAosszeg) AS SIGNED) AS n FROM tetelek")),
              0);
}

TEST_F(CollectionBooking, ATickedRefusedItemIsBookedAndNoTickGivesAZeroTotal) {
    BookingRequest r = request();
    r.ticked = {false, true, false};
    ASSERT_TRUE(bookReturnedList(data(), messages, r).done());
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("a07100 0 3000 100702"), QStringLiteral("f012 3000 0")}));

    r.voucherNo = QStringLiteral("CS1006");
    r.ticked = {false, false, false};
    ASSERT_TRUE(bookReturnedList(data(), messages, r).done());
    EXPECT_EQ(lines(QStringLiteral("CS1006")), QStringList{QStringLiteral("f012 0 0")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM fej WHERE fBszam = 'CS1006'")), 1);
}

TEST_F(CollectionBooking, RefusalsStoreNothing) {
    load(
        QStringLiteral("INSERT INTO fej (fBszam, fKkelt) VALUES ('CS1004', '2010.04.11');\n"
                       "INSERT INTO tetelek (tBszam, toKod, tAosszeg, tPkod) VALUES ('CS1003', "
                       "'a07100', 5, '100701')"));
    const QString inUse = QStringLiteral(
        "A(z) \"%1\" bizonylatszám már foglalt! Ez a lista már be van könyvelve, "
        "vagy más bizonylat viseli a számot. Semmi sem könyvelődött.");
    const struct {
        std::function<void(BookingRequest&)> change;
        BookingRefusal refusal;
        QString message;
    } cases[] = {
        {[](BookingRequest& r) { r.voucherNo = QStringLiteral("CS1004"); },
         BookingRefusal::VoucherNoInUse, inUse.arg(QStringLiteral("CS1004"))},
        // Lines left under a number without a header would join the booked voucher.
        {[](BookingRequest& r) { r.voucherNo = QStringLiteral("CS1003"); },
         BookingRefusal::VoucherNoInUse, inUse.arg(QStringLiteral("CS1003"))},
        {[](BookingRequest& r) { r.voucherNo = QStringLiteral(" "); }, BookingRefusal::BadVoucherNo,
         QStringLiteral("Nincs megadva a bizonylatszám!")},
        {[](BookingRequest& r) {
             r.voucherNo = QStringLiteral("CS100505");
             r.voucherNo += QLatin1Char('5');
         },
         BookingRefusal::BadVoucherNo,
         QStringLiteral("A bizonylatszám legfeljebb 8 karakter lehet: \"CS1005055\"!")},
        {[](BookingRequest& r) { r.performed = QStringLiteral("2010.02.30"); },
         BookingRefusal::BadPerformed, QStringLiteral("Hibás dátum!")},
        {[](BookingRequest& r) { r.settled = QStringLiteral("tegnap"); },
         BookingRefusal::BadSettled, QStringLiteral("Hibás dátum!")},
        {[](BookingRequest& r) { r.items[2].replace(20, 1, QLatin1Char(' ')); },
         BookingRefusal::BadItem,
         QStringLiteral(
             "A 3. tétel összege nem egész szám: \"00000000 00800\"! A lista nem könyvelhető.")},
        // A database step that fails half-way (a code too long for its column) rolls back the
        // header too.
        {[](BookingRequest& r) { r.memberCode = QStringLiteral("a0710099"); },
         BookingRefusal::Failed, QStringLiteral("Hiba: Az INSERT otp a07100 -böl -> munka -ba ")},
        {[](BookingRequest& r) { r.totalCode = QStringLiteral("f0120000"); },
         BookingRefusal::Failed, QStringLiteral("Hiba: Az INSERT otp f012 -böl -> munka -ba ")},
    };
    for (const auto& c : cases) {
        RecordingMessages m;
        BookingRequest r = request();
        c.change(r);
        EXPECT_EQ(bookReturnedList(data(), m, r).refusal, c.refusal) << c.message.toStdString();
        EXPECT_EQ(m.texts, QStringList{c.message});
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM fej")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM tetelek")), 1);
    // An unticked item is never read: its amount does not matter.
    BookingRequest r = request();
    r.items[1].replace(20, 1, QLatin1Char('x'));
    EXPECT_TRUE(bookReturnedList(data(), messages, r).done());
}

TEST_F(CollectionBooking, TheSameListCannotBeBookedTwice) {
    ASSERT_TRUE(bookReturnedList(data(), messages, request()).done());
    RecordingMessages m;
    EXPECT_EQ(bookReturnedList(data(), m, request()).refusal, BookingRefusal::VoucherNoInUse);
    EXPECT_EQ(lines().size(), 3);
}

}  // namespace
