// Booking the bank's returned list: the ticked items as one balanced voucher, one lower-amount
// line per item on the member payment code and an upper-amount total line on the total code.
#pragma once

#include "collection/returned_list.h"
#include "patterns/refusal.h"

#include <QString>
#include <QVector>

class TData;
class UserMessages;

namespace collection {

// A refusal names the member it sends the user back to ("voucherNo", "list").
struct BookingRequest {
    QString voucherNo;     // fBszam: the stem and the month of the list
    QString reference;     // fEredeti
    QString text;          // fSzoveg
    QString performed;     // fTkelt, yyyy.mm.dd
    QString settled;       // fKkelt
    QString recorded;      // fRkelt: today
    QString totalCode;     // "Mindösszesen"
    QString memberCode;    // "Tagi befizetés"
    ReturnedList list;     // the returned list as read; nothing when none was read
    QVector<bool> ticked;  // one per item of the list, in list order
    // A list booked before already: refused, asked about ("Nem" first), or booked again.
    enum class IfBookedBefore { Refuse, Ask, BookAgain } ifBookedBefore = IfBookedBefore::Refuse;
};

struct BookingResult {
    Refusal refusal;       // failed: a database step failed and nothing was stored
    int lines = 0;         // item lines booked
    qint64 total = 0;      // their sum, the total line's upper amount
    QString bookedBefore;  // refused as the list of this earlier voucher
    bool done() const { return !refusal; }
};

// "Könyvel" before a list was read well.
QString noListText();

// Whether a header or any line already carries the number.
bool voucherNumberInUse(TData& data, const QString& number);

// The earlier voucher whose member payment lines are exactly these partners and amounts (each
// partner with its amount, as often as here) beside a total line on the total code: the same
// list booked before, say the copy of another month. Empty when there is none.
struct BookedLine {
    QString partner;
    qint64 amount = 0;
};
QString earlierBooking(TData& data, const QString& memberCode, const QString& totalCode,
                       const QVector<BookedLine>& lines);
QString bookedBeforeText(const QString& voucherNo);

// The question before a booking: the ticked items, their sum and the voucher's number.
QString bookingQuestion(int items, qint64 total, const QString& voucherNo);

// Checks the request and the whole list again (a list that was not read well is never booked),
// the column codes against the register, refuses a list booked before (or asks, see
// ifBookedBefore), asks bookingQuestion() ("Nem" stores nothing and refuses without a
// message), then stores the header, the item lines and the total line in one transaction, assembled
// in the work ledger first. Any failure tells its message and stores nothing; success tells
// "Bekönyvelve!".
BookingResult bookReturnedList(TData& data, UserMessages& messages, const BookingRequest& request);

}  // namespace collection
