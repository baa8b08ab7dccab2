// Booking the returned list.
#include "collection/collection_booking.h"

#include "charges/closed_period.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/sql_run.h"
#include "db/tdata.h"
#include "db/transaction.h"
#include "patterns/user_messages.h"
#include "registers/code_lookup.h"
#include "values/formats.h"
#include "values/storable_text.h"
#include "vouchers/voucher_header.h"

#include <optional>
#include <tuple>

namespace collection {

namespace {

// Books the ticked items of a returned list as one voucher. bookReturnedList() runs its checks,
// puts its questions to the user and only then opens a transaction; the lines picked by
// tickedLines() serve the search for an earlier booking, the sum in the question and the inserts
// alike. Inside the transaction the work ledger munka is emptied, filled with the item lines,
// completed with a total line summed from them, and copied into tetelek. Those steps depend on
// their order, because each one takes munka as the step before left it.
constexpr int kVoucherNoWidth = 8;  // fBszam
constexpr int kRowsPerInsert = 250;

// The ticked items' lines; the list check has made sure every amount is a whole number.
QVector<BookedLine> tickedLines(const BookingRequest& r) {
    QVector<BookedLine> out;
    for (int i = 0; i < r.list.items.size(); ++i) {
        // An item without an entry in ticked counts as unticked, so a vector shorter than the list
        // is never read past its end.
        if (i >= r.ticked.size() || !r.ticked[i]) continue;
        const QString& item = r.list.items[i];
        out.append({itemPartner(item), itemAmount(item).value_or(0)});
    }
    return out;
}

// The item lines into the work ledger, many rows a statement (a booking of thousands of items
// would otherwise send thousands of statements).
void insertItemLines(Query& q, const BookingRequest& r, const QVector<BookedLine>& lines) {
    for (int start = 0; start < lines.size(); start += kRowsPerInsert) {
        // The last batch may be shorter: 600 lines go out as 0-249, 250-499 and 500-599. Without
        // lines the loop sends nothing.
        const int end = std::min<int>(start + kRowsPerInsert, lines.size());
        QStringList values;
        for (int i = start; i < end; ++i)
            values << QStringLiteral("(:p1, :p2, :p3, 0, :a%1, :k%1)").arg(i - start);
        q.close();
        q.setSql(
            QStringLiteral(
                "INSERT INTO munka (mBszam, mKkelt, moKod, mFosszeg, mAosszeg, mPkod) VALUES ") +
            values.join(QStringLiteral(", ")));
        // p1, p2 and p3 are bound once and shared by all rows of the statement; only the amount
        // and partner have a placeholder per row, numbered from 0 again in each batch.
        q.bindText(QStringLiteral("p1"), r.voucherNo);
        // Dereferenced without a test: bookReturnedList() has already refused a settled date that
        // is not a date.
        q.bindDate(QStringLiteral("p2"), *fmt::parseDate(r.settled));
        q.bindText(QStringLiteral("p3"), r.memberCode);
        for (int i = start; i < end; ++i) {
            q.bindInt(QStringLiteral("a%1").arg(i - start), lines[i].amount);
            q.bindText(QStringLiteral("k%1").arg(i - start), lines[i].partner);
        }
        q.exec();
    }
}

// Partner and amount of each line, in one order, to compare two vouchers' lines as multisets.
QStringList sortedLines(const QVector<BookedLine>& lines) {
    // Case and outer spaces of the partner code do not count: " A12" and "a12" with 5000 both
    // become "a12 5000". Equal payments stay separate entries, so two of them never match one. The
    // order is that of text, not of amounts, which is enough because both sides are sorted the
    // same way.
    QStringList out;
    out.reserve(lines.size());
    for (const BookedLine& l : lines)
        out << QStringLiteral("%1 %2").arg(l.partner.trimmed().toLower()).arg(l.amount);
    out.sort();
    return out;
}

// Refused unless the register holds the code: a line on an unknown code is left out of every
// ledger and statement.
QString columnCodeRefusal(TData& data, const QString& box, const QString& code) {
    // An empty result means the code is accepted; box is only the label shown in the message.
    if (code.trimmed().isEmpty())
        return QStringLiteral("Nincs megadva a \"%1\" oszlopkódja!").arg(box);
    if (lookup::columnCodeCount(data, code) == 0)
        return QStringLiteral("A \"%1\" kódja (%2) nincs az oszlopkódok között!").arg(box, code);
    return {};
}

}  // namespace

QString earlierBooking(TData& data, const QString& memberCode, const QString& totalCode,
                       const QVector<BookedLine>& lines) {
    if (lines.isEmpty()) return {};
    qint64 total = 0;
    for (const BookedLine& l : lines) total += l.amount;
    const QStringList wanted = sortedLines(lines);
    // Vouchers with as many member payment lines of the same sum first; their lines then.
    Query q(data, QStringLiteral("earlierBooking"));
    // This narrows the search by count and sums alone. For items of 3000 and 5000 it asks for two
    // lines totalling 8000, so a voucher of 4000 and 4000 also gets through and is dropped by the
    // line comparison below. Ordering by the smallest tID makes the voucher with the earliest line
    // win when several match.
    q.setSql(QStringLiteral(
        "SELECT tBszam, MIN(tID) AS first FROM tetelek WHERE toKod = :m AND tPkod <> '' "
        "GROUP BY tBszam HAVING COUNT(*) = :n AND SUM(tFosszeg) = 0 AND SUM(tAosszeg) = :s "
        "ORDER BY first"));
    q.bindText(QStringLiteral("m"), memberCode);
    q.bindInt(QStringLiteral("n"), lines.size());
    q.bindMoney(QStringLiteral("s"), Money::forints(total));
    q.open();
    QStringList candidates;
    for (int r = 0; r < q.rowCount(); ++r) candidates << q.textAt(r, QStringLiteral("tBszam"));
    q.close();
    for (const QString& voucher : candidates) {
        Query l(data, QStringLiteral("earlierBookingLines"));
        // One query fetches both the member payment lines and the total line of the candidate. The
        // total line has to carry the same sum as its upper amount, so a voucher totalled on
        // another code or with another sum does not count as the same booking.
        l.setSql(
            QStringLiteral("SELECT tPkod, tAosszeg FROM tetelek WHERE tBszam = :b "
                           "AND ((toKod = :m AND tPkod <> '') OR (toKod = :t AND "
                           "COALESCE(tPkod, '') = '' AND tFosszeg = :s))"));
        l.bindText(QStringLiteral("b"), voucher);
        l.bindText(QStringLiteral("m"), memberCode);
        l.bindText(QStringLiteral("t"), totalCode);
        l.bindMoney(QStringLiteral("s"), Money::forints(total));
        l.open();
        QVector<BookedLine> booked;
        bool totalLine = false;
        bool whole = true;  // every item is whole forints
        const int amount = l.fieldIndex(QStringLiteral("tAosszeg"));
        for (int r = 0; r < l.rowCount(); ++r) {
            // A row without a partner comes from the total code's half of the condition; it proves
            // the total line and must stay out of the compared items.
            if (l.textAt(r, QStringLiteral("tPkod")).trimmed().isEmpty()) {
                totalLine = true;
                continue;
            }
            const Money paid = l.moneyAt(r, amount);
            // The division below drops fractions: a stored 1500.50 would compare as 1500 and could
            // match by mistake. One such amount rules out the whole voucher.
            whole = whole && paid.units() % Money::kUnitsPerForint == 0;
            booked.append(
                {l.textAt(r, QStringLiteral("tPkod")), paid.units() / Money::kUnitsPerForint});
        }
        if (totalLine && whole && sortedLines(booked) == wanted) return voucher;
    }
    return {};
}

QString bookedBeforeText(const QString& voucherNo) {
    return QStringLiteral("Ezt a listát már bekönyvelte a(z) %1 bizonylatra.").arg(voucherNo);
}

QString noListText() {
    return QStringLiteral(
        "Nincs beolvasott lista! Olvassa be a bank visszaküldött listáját a \"Beolvas\" gombbal, "
        "majd könyveljen.");
}

QString bookingQuestion(int items, qint64 total, const QString& voucherNo) {
    // All three values go in with a single arg() call, so a percent sign in the voucher number is
    // not taken for a placeholder.
    return QStringLiteral(
               "A visszaküldött lista %1 tételét (összesen %2 Ft) könyveli a(z) %3 bizonylatra. "
               "Folytatja?")
        .arg(fmt::whole(double(items)), fmt::whole(Money::forints(total)), voucherNo);
}

bool voucherNumberInUse(TData& data, const QString& number) {
    Query q(data, QStringLiteral("voucherNumberInUse"));
    // Lines are looked for as well as headers: lines that stand without a header would otherwise
    // become part of the new voucher.
    q.setSql(
        QStringLiteral("SELECT (EXISTS (SELECT 1 FROM fej WHERE fBszam = :p1) "
                       "OR EXISTS (SELECT 1 FROM tetelek WHERE tBszam = :p1)) AS db"));
    q.bindText(QStringLiteral("p1"), number);
    q.open();
    return q.integer(QStringLiteral("db")) != 0;
}

// The checks stop at the first defect, so the user is told one at a time, and nothing is written
// before the transaction. The counts in the result are filled in only after a successful booking;
// on a refusal they stay 0.
BookingResult bookReturnedList(TData& data, UserMessages& messages, const BookingRequest& r) {
    BookingResult result;
    auto refuse = [&](const QString& field, const QString& text) {
        result.refusal = Refusal::told(messages, field, text);
        return result;
    };
    // For database errors: the same text goes to the user and into the refusal, and no field is
    // named, since no input caused it.
    auto fail = [&](const QString& text) {
        messages.message(text);
        result.refusal = Refusal::failure(text);
        return result;
    };
    if (!r.list.read) return refuse(QStringLiteral("list"), noListText());
    if (const auto defect = findListDefect(data, r.list, r.ticked))
        return refuse(QStringLiteral("list"), listDefectText(*defect));
    if (r.voucherNo.trimmed().isEmpty())
        return refuse(QStringLiteral("voucherNo"),
                      QStringLiteral("Nincs megadva a bizonylatszám!"));
    // Eight characters pass, nine are refused, before the number reaches the column.
    if (r.voucherNo.size() > kVoucherNoWidth)
        return refuse(QStringLiteral("voucherNo"),
                      QStringLiteral("A bizonylatszám legfeljebb %1 karakter lehet: \"%2\"!")
                          .arg(kVoucherNoWidth)
                          .arg(r.voucherNo));
    if (const QString bad = vouchers::numberRefusal(r.voucherNo); !bad.isEmpty())
        return refuse(QStringLiteral("voucherNo"), bad);
    if (!fmt::isDate(r.performed))
        return refuse(QStringLiteral("performed"), QStringLiteral("Hibás dátum!"));
    if (!fmt::isDate(r.settled))
        return refuse(QStringLiteral("settled"), QStringLiteral("Hibás dátum!"));
    // The closed period is tested against the settled date only, the one that goes on the ledger
    // lines. The date check above has to come first, because the parsed value is dereferenced
    // here.
    if (const QString closed = closedperiod::refusal(data, {*fmt::parseDate(r.settled)});
        !closed.isEmpty())
        return refuse(QStringLiteral("settled"), closed);
    if (const QString bad = storable::refusal(QStringLiteral("A hivatkozás"), r.reference, 45);
        !bad.isEmpty())
        return refuse(QStringLiteral("reference"), bad);
    if (const QString bad = storable::refusal(QStringLiteral("A szöveg"), r.text, 45);
        !bad.isEmpty())
        return refuse(QStringLiteral("text"), bad);
    // Each entry joins the code, the field the user is sent back to and the label for the message.
    // The total code is tested first, so it is the one reported when both are wrong.
    for (const auto& [code, field, label] :
         {std::tuple{r.totalCode, QStringLiteral("totalCode"), QStringLiteral("Mindösszesen")},
          std::tuple{r.memberCode, QStringLiteral("memberCode"), QStringLiteral("Tagi befizetés")}})
        if (const QString bad = columnCodeRefusal(data, label, code); !bad.isEmpty())
            return refuse(field, bad);
    const QVector<BookedLine> lines = tickedLines(r);
    if (voucherNumberInUse(data, r.voucherNo))
        return refuse(QStringLiteral("voucherNo"),
                      QStringLiteral(
                          "A(z) \"%1\" bizonylatszám már foglalt! Ez a lista már be van könyvelve, "
                          "vagy más bizonylat viseli a számot. Semmi sem könyvelődött.")
                          .arg(r.voucherNo));
    // The copy of a list booked before (another month's file, say) carries other dates and so
    // another voucher number, but the same payments.
    using If = BookingRequest::IfBookedBefore;
    // BookAgain skips the search altogether. Refuse ends here and hands the earlier number to the
    // caller in bookedBefore; with Ask a yes carries on to the ordinary booking question, so the
    // user then answers twice.
    if (const QString earlier = r.ifBookedBefore == If::BookAgain
                                    ? QString()
                                    : earlierBooking(data, r.memberCode, r.totalCode, lines);
        !earlier.isEmpty()) {
        if (r.ifBookedBefore == If::Refuse) {
            result.bookedBefore = earlier;
            return refuse(QStringLiteral("list"), bookedBeforeText(earlier));
        }
        if (!messages.ask(bookedBeforeText(earlier) +
                          QStringLiteral(" Mégis bekönyveli még egyszer?"))) {
            result.refusal = Refusal::at({});
            return result;
        }
    }
    qint64 total = 0;
    for (const BookedLine& l : lines) total += l.amount;
    if (!messages.ask(bookingQuestion(static_cast<int>(lines.size()), total, r.voucherNo))) {
        result.refusal = Refusal::at({});
        return result;
    }

    // Header, item lines and total line stand or fall together: a voucher without its total
    // line, or a header without lines, would leave the books out of balance.
    Query q(data, QStringLiteral("returnedListBooking"));
    // Set before each step to the message of that step, so that the handlers below can tell which
    // one failed.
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
            // The recorded date is the only one not checked above; a value that does not parse
            // falls back to the current day instead of refusing the booking.
            if (const auto recorded = fmt::parseDate(r.recorded))
                q.bindDate(QStringLiteral("p6"), *recorded);
            else
                q.bindDate(QStringLiteral("p6"), QDate::currentDate());
            q.exec();

            failure = QStringLiteral("Hiba: Az DELETE a munka -ban ");
            // The total line and the copy into tetelek read munka without asking for a voucher
            // number. Rows left from other work would be added to the total and booked under
            // whatever number they carry.
            sql::run(data, QStringLiteral("DELETE FROM munka"));

            failure = QStringLiteral("Hiba: Az INSERT otp a07100 -böl -> munka -ba ");
            insertItemLines(q, r, lines);

            failure = QStringLiteral("Hiba: Az INSERT otp f012 -böl -> munka -ba ");
            q.close();
            // The upper amount is the sum of the lower amounts just inserted: items of 3000 and
            // 5000 give a total line of 8000 and 0, which balances the voucher. It must come after
            // the item lines and before the copy. COALESCE turns the null sum of an empty ledger
            // into 0.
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
            // Names the last step for an error that arises once the work is done, as at the
            // commit.
            failure = QStringLiteral("Hiba a munka-ból insert tetelek -be!");
        });
    } catch (const FrameError& e) {
        // Before the work has begun failure may still be empty, so a fixed text is told instead.
        return fail(e.afterWork() ? failure
                                  : QStringLiteral("Hiba az otp insert közben a fejben!"));
    } catch (const DbError& e) {
        // The answer to the COMMIT may be what was lost: the voucher's number was free before
        // the booking, so its header on a new connection means the whole voucher is stored.
        const auto stored = [&] {
            Query v(data, QStringLiteral("returnedListStored"));
            v.setSql(QStringLiteral("SELECT COUNT(*) AS n FROM fej WHERE fBszam = :p1"));
            v.bindText(QStringLiteral("p1"), r.voucherNo);
            v.open();
            return v.integer(QStringLiteral("n")) > 0;
        };
        // Only a lost connection followed by the answer Stored goes on to the success path; every
        // other outcome is reported as a failure.
        if (!e.connectionLost() ||
            checkAfterLoss(data, messages, QStringLiteral("a lista könyvelése"), stored) !=
                AfterLoss::Stored)
            return fail(failure);
    }
    // Reached after an ordinary commit and also after a lost one whose header was found, so both
    // report the same counts.
    result.lines = static_cast<int>(lines.size());
    result.total = total;
    messages.message(QStringLiteral("Bekönyvelve!\rMegtekintés a \"Könyvelés\" menüpontban."));
    return result;
}

}  // namespace collection
