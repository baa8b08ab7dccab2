// Booking the bank's returned list: the ticked items as one balanced voucher, one lower-amount
// line per item on the member payment code and an upper-amount total line on the total code.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class TData;
class UserMessages;

namespace collection {

struct BookingRequest {
    QString voucherNo;     // fBszam: the stem and the month of the list
    QString reference;     // fEredeti
    QString text;          // fSzoveg
    QString performed;     // fTkelt, yyyy.mm.dd
    QString settled;       // fKkelt
    QString recorded;      // fRkelt: today
    QString totalCode;     // "Mindösszesen"
    QString memberCode;    // "Tagi befizetés"
    QStringList items;     // the item lines of the returned list, in list order
    QVector<bool> ticked;  // one per item
};

enum class BookingRefusal {
    None,
    BadVoucherNo,    // empty or longer than 8 characters; focus the voucher number
    VoucherNoInUse,  // focus the voucher number
    BadPerformed,    // focus the performance date
    BadSettled,      // focus the settlement date
    BadItem,         // a ticked item whose amount is not a whole number
    Failed,          // a database step failed; nothing was stored
};

struct BookingResult {
    BookingRefusal refusal = BookingRefusal::None;
    int lines = 0;     // item lines booked
    qint64 total = 0;  // their sum, the total line's upper amount
    bool done() const { return refusal == BookingRefusal::None; }
};

// Whether a header or any line already carries the number.
bool voucherNumberInUse(TData& data, const QString& number);

// Checks the request, then stores the header, the item lines and the total line in one
// transaction, assembled in the work ledger first. Any failure tells its message and stores
// nothing; success tells "Bekönyvelve!".
BookingResult bookReturnedList(TData& data, UserMessages& messages, const BookingRequest& request);

}  // namespace collection
