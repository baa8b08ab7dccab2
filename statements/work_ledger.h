// The work ledger (munka) every statement is built in, and the inputs every statement shares:
// the default date range, the date order check and the partner check.
//
// A statement run: check the inputs (inOrder, partnerExists), clearWorkLedger, then
// fillWorkLedger with a single partner or a range; range users may fill several times into one
// ledger (dunning letters). The fill is set-based: no row passes through the program.
#pragma once

#include "charges/period_keys.h"
#include "db/transaction.h"
#include "patterns/refusal.h"
#include "statements/run_report.h"
#include "statements/stairwell_ranges.h"
#include "values/entered_date.h"

#include <QString>
#include <QVector>

#include <functional>

class Query;
class TData;
class UserMessages;

namespace statements {

// The message texts the statement dialogs share.
QString datesOutOfOrderText();  // "Kezdő dátum nagyobb a vég dátumnál!"
QString unknownPartnerText();   // "Nincs ilyen partnerkód!"

struct DateRange {
    EnteredDate from;
    EnteredDate to;
};

// The year of today from its first to its last day: 2010.01.01 to 2010.12.31.
DateRange defaultDateRange(const QDate& today);

// At least one partner has exactly this code.
bool partnerExists(TData& data, const QString& code);
// Both codes of a typed range, the from code first: the first that no partner has is told
// ("Nincs ilyen partnerkód!") and refused on "fromPartner" or "toPartner".
Refusal checkPartnerRange(TData& data, UserMessages& messages, const PartnerRange& partners);

// What a fill writes for the rows it reads.
enum class WorkRows {
    Every,        // every voucher line and charge, with its number, date and column code
    PartnerSums,  // one row per partner and half with its sums (a run that reads totals only)
    // One row per partner, column code and half (totals that depend on the code), written into
    // the connection's scratch table vz_code_sums with munka's column names, not into munka: the
    // caller keeps what it needs of them.
    CodeSums,
};

// Which partners' rows a fill copies.
struct PartnerFilter {
    QString from;
    QString to;
    bool single = false;
    // Further ranges taken in the same fill: a code in any of the ranges counts, and counts
    // once even where ranges overlap. A fill of several ranges takes the rows of registered
    // partners only (what the letters read).
    QVector<PartnerRange> more;
    // Sums instead of every row: a few thousand rows to write instead of every line and charge
    // of the period. Summed rows keep no voucher number or date.
    WorkRows rows = WorkRows::Every;
    static PartnerFilter partner(const QString& code) {
        return {code, code, true, {}, WorkRows::Every};
    }
    static PartnerFilter range(const PartnerRange& r, WorkRows rows = WorkRows::Every) {
        return {r.from, r.to, false, {}, rows};
    }
};

// Deletes every row of munka; a failure shows "Hiba: Az DELETE a munka -ban " and is the run's
// failed step. Returns whether the rows are gone: a run that goes on after a failed clear must not
// show its result.
bool clearWorkLedger(TData& data, RunReport& run);

// Copies the voucher lines (settled in the range, header present) and the charges (dated in
// the range) of the partners into munka, each half in its own transaction. A failed half is
// announced and rolled back and the other half still runs, but a ledger with a half missing
// is no ground for a result: true only when both halves went in. On false the failure's own
// message has been shown and the run holds the failed step.
bool fillWorkLedger(TData& data, RunReport& run, const PartnerFilter& partners,
                    const EnteredDate& from, const EnteredDate& to);

// The key ranges of the period between two dates (unbounded when either names no date).
PeriodKeys periodKeys(TData& data, const EnteredDate& from, const EnteredDate& to);

// The frame of every copy into munka: the insert (its parameters bound by bind) in a transaction
// of its own that reads without locking the books. A failed insert shows failedText and is
// rolled back; onFailure says whether the operation goes on after it. A transaction that
// cannot be started or rolled back shows endText and ends the operation.
FrameOutcome copyIntoWorkLedger(TData& data, UserMessages& messages, const QString& insert,
                                const std::function<void(Query&)>& bind, const QString& failedText,
                                const QString& endText, OnFailure onFailure);

// The voucher-line copy, then the charge copy (also after a failed first one), each with the
// fill's messages. True only when both went in; otherwise the run holds the first failed copy.
bool copyLinesAndCharges(TData& data, RunReport& run, const QString& linesInsert,
                         const QString& chargesInsert, const std::function<void(Query&)>& bind);

}  // namespace statements
