// The overpayment and arrears list: for a partner range and a date range, one row per partner
// with its total due and paid, the partners marked "T" (paid at least what was due) or "H".
#pragma once

#include "money.h"
#include "refusal.h"
#include "stairwell_ranges.h"

#include <QString>
#include <optional>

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

// Clears and fills the work ledger for the range, marks every partner, works out the totals over
// the whole date range and leaves the list rows open in ZQ90 (partner fields, sumF, sumA; by
// partner code). Nothing when a step failed (its message and runFailedText() shown).
std::optional<ArrearsSummary> prepareArrearsList(TData& data, UserMessages& messages,
                                                 const PartnerRange& partners, const QString& from,
                                                 const QString& to, ArrearsKind kind);

// A single-range run: the list's totals, or the refusal that ended it (told; Edit3 for the
// dates, Edit1 for the partner, a failed step naming no box). Reads like an optional summary.
struct ArrearsRun {
    Refusal refusal;
    ArrearsSummary summary;  // when not refused
    explicit operator bool() const { return !refusal; }
    const ArrearsSummary& operator*() const { return summary; }
    const ArrearsSummary* operator->() const { return &summary; }
};

// The single-range run: clears the work ledger, checks the date order and both partner codes,
// then prepares the list as above.
ArrearsRun runArrearsList(TData& data, UserMessages& messages, const PartnerRange& partners,
                          const QString& from, const QString& to, ArrearsKind kind);

}  // namespace statements
