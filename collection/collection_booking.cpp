// Booking the returned list.
#include "collection_booking.h"

#include "closed_period.h"
#include "db_error.h"
#include "formats.h"
#include "query.h"
#include "sql_run.h"
#include "storable_text.h"
#include "tdata.h"
#include "transaction.h"
#include "user_messages.h"
#include "voucher_header.h"

#include <optional>

namespace collection {

namespace {

constexpr int kVoucherNoWidth = 8;  // fBszam
constexpr int kRowsPerInsert = 250;

struct Line {
    qint64 amount;
    QString partner;
};

// The ticked items' lines; the list check has made sure every amount is a whole number.
QVector<Line> tickedLines(const BookingRequest& r) {
    QVector<Line> out;
    for (int i = 0; i < r.list.items.size(); ++i) {
        if (i >= r.ticked.size() || !r.ticked[i]) continue;
        const QString& item = r.list.items[i];
        out.append({itemAmount(item).value_or(0), itemPartner(item)});
    }
    return out;
}

// The item lines into the work ledger, many rows a statement (a booking of thousands of items
// would otherwise send thousands of statements).
void insertItemLines(Query& q, const BookingRequest& r, const QVector<Line>& lines) {
    for (int start = 0; start < lines.size(); start += kRowsPerInsert) {
        const int end = std::min<int>(start + kRowsPerInsert, lines.size());
        QStringList values;
        for (int i = start; i < end; ++i)
            values << QStringLiteral("(:p1, :p2, :p3, 0, :a%1, :k%1)").arg(i - start);
        q.close();
        q.setSql(
            QStringLiteral(
                "INSERT INTO munka (mBszam, mKkelt, moKod, mFosszeg, mAosszeg, mPkod) VALUES ") +
            values.join(QStringLiteral(", ")));
        q.bindText(QStringLiteral("p1"), r.voucherNo);
        q.bindDate(QStringLiteral("p2"), *fmt::parseDate(r.settled));
        q.bindText(QStringLiteral("p3"), r.memberCode);
        for (int i = start; i < end; ++i) {
            q.bindInt(QStringLiteral("a%1").arg(i - start), lines[i].amount);
            q.bindText(QStringLiteral("k%1").arg(i - start), lines[i].partner);
        }
        q.exec();
    }
}

}  // namespace

QString noListText() {
    return QStringLiteral(
        "Nincs beolvasott lista! Olvassa be a bank visszaküldött listáját a \"Beolvas\" gombbal, "
        "majd könyveljen.");
}

QString bookingQuestion(int items, qint64 total, const QString& voucherNo) {
    return QStringLiteral(
               "A visszaküldött lista %1 tételét (összesen %2 Ft) könyveli a(z) %3 bizonylatra. "
               "Folytatja?")
        .arg(fmt::whole(double(items)), fmt::whole(Money::forints(total)), voucherNo);
}

bool voucherNumberInUse(TData& data, const QString& number) {
    Query q(data, QStringLiteral("voucherNumberInUse"));
    q.setSql(
        QStringLiteral("SELECT (EXISTS (SELECT 1 FROM fej WHERE fBszam = :p1) "
                       "OR EXISTS (SELECT 1 FROM tetelek WHERE tBszam = :p1)) AS db"));
    q.bindText(QStringLiteral("p1"), number);
    q.open();
    return q.integer(QStringLiteral("db")) != 0;
}

BookingResult bookReturnedList(TData& data, UserMessages& messages, const BookingRequest& r) {
    BookingResult result;
    auto refuse = [&](const QString& box, const QString& text) {
        result.refusal = Refusal::told(messages, box, text);
        return result;
    };
    auto fail = [&](const QString& text) {
        messages.message(text);
        result.refusal = Refusal::failure(text);
        return result;
    };
    if (!r.list.read) return refuse(kListFileBox, noListText());
    if (const auto defect = findListDefect(data, r.list))
        return refuse(kListFileBox, listDefectText(*defect));
    if (r.voucherNo.trimmed().isEmpty())
        return refuse(kVoucherNoBox, QStringLiteral("Nincs megadva a bizonylatszám!"));
    if (r.voucherNo.size() > kVoucherNoWidth)
        return refuse(kVoucherNoBox,
                      QStringLiteral("A bizonylatszám legfeljebb %1 karakter lehet: \"%2\"!")
                          .arg(kVoucherNoWidth)
                          .arg(r.voucherNo));
    if (const QString bad = vouchers::numberRefusal(r.voucherNo); !bad.isEmpty())
        return refuse(kVoucherNoBox, bad);
    if (!fmt::isDate(r.performed)) return refuse(kPerformedBox, QStringLiteral("Hibás dátum!"));
    if (!fmt::isDate(r.settled)) return refuse(kSettledBox, QStringLiteral("Hibás dátum!"));
    if (const QString closed = closedperiod::refusal(data, {*fmt::parseDate(r.settled)});
        !closed.isEmpty())
        return refuse(kSettledBox, closed);
    if (const QString bad = storable::refusal(QStringLiteral("A hivatkozás"), r.reference, 45);
        !bad.isEmpty())
        return refuse(kReferenceBox, bad);
    if (const QString bad = storable::refusal(QStringLiteral("A szöveg"), r.text, 45);
        !bad.isEmpty())
        return refuse(kTextBox, bad);
    const QVector<Line> lines = tickedLines(r);
    if (voucherNumberInUse(data, r.voucherNo))
        return refuse(kVoucherNoBox,
                      QStringLiteral(
                          "A(z) \"%1\" bizonylatszám már foglalt! Ez a lista már be van könyvelve, "
                          "vagy más bizonylat viseli a számot. Semmi sem könyvelődött.")
                          .arg(r.voucherNo));
    qint64 total = 0;
    for (const Line& l : lines) total += l.amount;
    if (!messages.ask(bookingQuestion(static_cast<int>(lines.size()), total, r.voucherNo))) {
        result.refusal = Refusal::at({});
        return result;
    }

    // Header, item lines and total line stand or fall together: a voucher without its total
    // line, or a header without lines, would leave the books out of balance.
    Query q(data, QStringLiteral("returnedListBooking"));
    QString failure;
    try {
        runTransaction(data, [&] {
            failure = QStringLiteral("Hiba: OTP-ben, INSERT a fejben ");
            q.close();
            q.setSql(QStringLiteral(
                "INSERT INTO fej (fBszam, fEredeti, fSzoveg, fTkelt, fKkelt, fRkelt) "
                "VALUES (:p1, :p2, :p3, :p4, :p5, :p6)"));
            q.bindText(QStringLiteral("p1"), r.voucherNo);
            q.bindText(QStringLiteral("p2"), r.reference);
            q.bindText(QStringLiteral("p3"), r.text);
            q.bindDate(QStringLiteral("p4"), *fmt::parseDate(r.performed));
            q.bindDate(QStringLiteral("p5"), *fmt::parseDate(r.settled));
            if (const auto recorded = fmt::parseDate(r.recorded))
                q.bindDate(QStringLiteral("p6"), *recorded);
            else
                q.bindDate(QStringLiteral("p6"), QDate::currentDate());
            q.exec();

            failure = QStringLiteral("Hiba: Az DELETE a munka -ban ");
            sql::run(data, QStringLiteral("DELETE FROM munka"));

            failure = QStringLiteral("Hiba: Az INSERT otp a07100 -böl -> munka -ba ");
            insertItemLines(q, r, lines);

            failure = QStringLiteral("Hiba: Az INSERT otp f012 -böl -> munka -ba ");
            q.close();
            q.setSql(QStringLiteral(
                "INSERT INTO munka (mBszam, mKkelt, moKod, mFosszeg, mAosszeg, mPkod) "
                "SELECT :p1, :p2, :p3, COALESCE(SUM(mAosszeg), 0), 0, '' FROM munka"));
            q.bindText(QStringLiteral("p1"), r.voucherNo);
            q.bindDate(QStringLiteral("p2"), *fmt::parseDate(r.settled));
            q.bindText(QStringLiteral("p3"), r.totalCode);
            q.exec();

            failure = QStringLiteral("Hiba: Az INSERT munka -ból -> tetelek -be ");
            sql::run(
                data,
                QStringLiteral(
                    "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) "
                    "SELECT mBszam, moKod, mFosszeg, mAosszeg, mPkod FROM munka ORDER BY mID"));
            failure = QStringLiteral("Hiba a munka-ból insert tetelek -be!");
        });
    } catch (const FrameError& e) {
        return fail(e.afterWork() ? failure
                                  : QStringLiteral("Hiba az otp insert közben a fejben!"));
    } catch (const DbError&) {
        return fail(failure);
    }
    result.lines = static_cast<int>(lines.size());
    result.total = total;
    messages.message(QStringLiteral("Bekönyvelve!\rMegtekintés a \"Könyvelés\" menüpontban."));
    return result;
}

}  // namespace collection
