// The voucher editor's header operations: the number a new voucher is offered, the clean-up of
// lines an earlier version left behind without a header, and the header checks. The lines, the
// balance and the save are the draft's (voucher_draft.h).
#pragma once

#include "patterns/refusal.h"

#include <QString>
#include <optional>

class Query;
class TData;
class UserMessages;

namespace vouchers {

inline const QString kNewVoucher = QStringLiteral("Új bizonylat");
inline const QString kChangeVoucher = QStringLiteral("Bizonylat módositás");
inline const QString kNewLine = QStringLiteral("Új tételsor");
inline const QString kChangeLine = QStringLiteral("Tételsor módosítás");

// The editor's header boxes as texts. A refusal names a field by its member's name.
struct Header {
    QString id;         // fID (empty for a new voucher)
    QString number;     // fBszam
    QString original;   // fEredeti
    QString text;       // fSzoveg
    QString performed;  // fTkelt
    QString settled;    // fKkelt
    QString recorded;   // fRkelt
};

// The header of ZQ10's current voucher, dates in the short form; nothing without a current row
// or when a field cannot be read.
std::optional<Header> loadCurrent(TData& data);

// The number a new voucher is offered: the counter sJel plus one, stepped on past every number a
// header already has (the counter lags behind a number the bank booking took or a counter update
// that failed). The counter itself is not changed. Throws AppError when sJel is not a whole
// number.
QString offeredNumber(TData& data);

// Deletes the lines stored under the number when no header has it (a new voucher left with
// "Mégsem"); a failure is told and the show goes on.
void cleanAbandonedLines(TData& data, UserMessages& messages, const QString& number);

// Why a voucher number given by hand (not the offered one) cannot be taken; empty when it can.
// One beginning with "-" could never be named on the command line again: it reads as an option.
QString numberRefusal(const QString& number);

// The two sums of a voucher's lines, two decimals with grouping ("0,00" without lines).
struct Totals {
    QString upper;
    QString lower;
};

// The header checks in order; the first that fails tells its message and names the field to go
// back to: original, text, performed, settled (also for a closed period).
Refusal checkHeader(const Header& header, UserMessages& messages);
// After checkHeader(): refuses (Closed) a voucher settled before the last opening's date, new or
// stored, and a stored one moved there.
Refusal checkOpenPeriod(TData& data, const Header& header, bool newMode, UserMessages& messages);
// The refusal text when the voucher stored under the number is settled in the closed period
// (its lines cannot change, nor can it go); empty otherwise.
QString closedRefusal(TData& data, const QString& number);
// The header of the voucher with this number, dates in the short form; nothing when no header
// has it.
std::optional<Header> loadByNumber(TData& data, const QString& number);

}  // namespace vouchers
