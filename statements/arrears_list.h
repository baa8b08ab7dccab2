// The overpayment and arrears list: for a partner range and a date range, one row per partner
// with its total due and paid, the partners marked "T" (paid at least what was due) or "H".
#pragma once

#include "patterns/refusal.h"
#include "statements/stairwell_ranges.h"
#include "values/entered_date.h"
#include "values/money.h"

#include <QString>

class Query;
class TData;
class UserMessages;

namespace statements {

enum class ArrearsKind { Overpayment, Arrears, Both };

// The list's title variable v_melyik, with its trailing space.
QString arrearsTitle(ArrearsKind kind);

struct ArrearsSummary {
    Money due;            // v_F: total due of the listed partners
    Money paid;           // v_A: total paid
    QString balanceText;  // v_E: "Túlfizetés: " / "Hátralék: " and due minus paid
    QString title;        // v_melyik
};

// A run's list: its totals and the query that holds its rows, or the refusal that ended it
// (told; "from" for the dates, "fromPartner" or "toPartner" for the partners, a failed step naming
// no field). Reads like an optional summary.
struct ArrearsRun {
    Refusal refusal;
    ArrearsSummary summary;  // when not refused
    // The list rows (partner fields, sumF, sumA; by partner code), open when not refused; the
    // print reads them as frDBDataSet2.
    Query* rows = nullptr;
    explicit operator bool() const { return !refusal; }
    const ArrearsSummary& operator*() const { return summary; }
    const ArrearsSummary* operator->() const { return &summary; }
};

// Clears and fills the work ledger for the range, marks every partner, works out the totals over
// the whole date range and opens the list rows. A stairwell run: no date or partner check. A failed
// step is told, with runFailedText() after it.
ArrearsRun prepareArrearsList(TData& data, UserMessages& messages, const PartnerRange& partners,
                              const EnteredDate& from, const EnteredDate& to, ArrearsKind kind);

// The single-range run: clears the work ledger, checks the date order and both partner codes,
// then prepares the list as above.
ArrearsRun runArrearsList(TData& data, UserMessages& messages, const PartnerRange& partners,
                          const EnteredDate& from, const EnteredDate& to, ArrearsKind kind);

}  // namespace statements
