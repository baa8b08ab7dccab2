// Posting the dated template into the charges, the record of every posting (table feladas), and
// taking the last posting back.
//
// A charge came from a posting when its key lies in a recorded posting's key range. Books posted
// before postings were recorded (the earlier program's, or an earlier version's) show their
// postings by their numbers instead: the generation gives each partner's rows one number, so a
// charge outside every record counts as posted when the same partner has, on the same date and
// under the same number, a charge on another of the template's codes, or when its number is the
// number of the template's own row of that partner and code. A charge entered by hand takes a
// number of its own and counts as neither.
#pragma once

#include "patterns/refusal.h"
#include "values/money.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

class TData;
class UserMessages;

namespace charges {

struct PostResult {
    Refusal refusal;
    qint64 charges = 0;  // charges added
};

// What the posting does when the month is posted already for some of the template's partners.
enum class PartlyPosted {
    Refuse,       // the command line: refused, nothing changed
    OfferTheRest  // the dialog: asks (default "Nem") whether to post the partners that have none
};

// Appends every template row to the charges and records the posting, in one transaction.
// Refuses a template with an undated row or a row dated in the closed period, and a template
// one of whose partners already has, on the row's column code and in the row's month, a charge
// that came from a posting (alreadyPostedText()). Tells postedText() when done. A lost answer to
// the COMMIT is settled on a new connection by the record.
PostResult postTemplate(TData& data, UserMessages& messages,
                        PartlyPosted partly = PartlyPosted::Refuse);

// One posting as recorded.
struct PostingRecord {
    QString postedAt;  // yyyy.mm.dd hh:mm:ss, the server's time
    QDate date;        // the charges' date (the earliest, when they differ)
    QString firstNumber, lastNumber;
    qint64 count = 0;
    Money total;   // the charges' amounts, whichever side they stand on
    QString user;  // the database login
};

// The postings recorded so far, oldest first.
QVector<PostingRecord> listPostings(TData& data);
// The last posting; nothing without one.
std::optional<PostingRecord> lastPosting(TData& data);

struct UnpostResult {
    Refusal refusal;
    qint64 charges = 0;  // charges removed
};

// Takes back the last posting as a whole: its charges and its record go in one transaction.
// Refused (after its message, nothing changed) without a posting, when its date is in the closed
// period, when one of its charges was deleted or changed since (its fields against the record's
// count and checksum), when a payment of one of its partners settled in its month or later was
// booked since, and when the question before it is answered "Nem" (without a message).
UnpostResult undoLastPosting(TData& data, UserMessages& messages);

// The messages.
QString undatedText();
// month: yyyy.mm; charges: those of the month that came from a posting.
QString alreadyPostedText(const QString& month, qint64 charges);
// The question after alreadyPostedText() when partners of the template have no such charge.
QString postTheRestQuestion(const QString& month, qint64 partners);
// The word after a posting: the charges added and the template's date (or its first and last).
QString postedText(qint64 charges, const QDate& first, const QDate& last);
QString unpostedText(const QDate& date, qint64 charges);

}  // namespace charges
