// The journal-ledger build: one row per voucher settled in a date range of one year, spread over
// the thirty money columns, a total row after each month and one grand-total row.
#pragma once

#include "patterns/refusal.h"
#include "values/entered_date.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Query;
class TData;
class UserMessages;

namespace ledger {

// A journal-ledger column: the nf field and the column-code prefix whose lines feed it.
struct LedgerColumn {
    QString field;   // "nF1"
    QString prefix;  // "f01"
    bool upper;      // sums tFosszeg when true, tAosszeg otherwise
};

// The thirty money columns in journal-ledger order (nF1, nA2, nF4 ... nA32).
const QVector<LedgerColumn>& ledgerColumns();

// The fields the listing shows, in the order of the machine-readable listing.
const QStringList& listingFields();

// The labels of the total rows, padded as the printed form expects.
QString monthTotalLabel();  // 25 spaces and "Hónap összesen:"
QString grandTotalLabel();  // 26 spaces and "Mindösszesen:"

enum class RowKind { Voucher, MonthTotal, GrandTotal };

struct LedgerResult {
    // Why the build did not run (its message has been given): its field "start" or "end" names
    // the date to correct.
    Refusal refusal;
    // The listing, open when not refused.
    Query* rows = nullptr;
    int voucherRows = 0;
    int monthRows = 0;
    // The kind of every listed row, in the order of the listing.
    QVector<RowKind> kinds;
};

// The query that holds the listing: the grid shows it and the print reads it (frDBDataSet8).
Query& ledgerListing(TData& data);

// Validates the two dates as given (yyyy.mm.dd), rewrites nf and opens the listing, ordered by
// settlement date and insertion. A refusal is reported through messages and changes
// nothing. Database errors throw DbError.
LedgerResult buildJournalLedger(TData& data, UserMessages& messages, const EnteredDate& start,
                                const EnteredDate& end);

}  // namespace ledger
