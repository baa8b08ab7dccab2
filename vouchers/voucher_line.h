// The voucher line editor's operations: loading a line, the checks and the split of the amount
// by the column code's letter. The line is stored in the voucher's draft (voucher_draft.h).
#pragma once

#include "patterns/refusal.h"

#include <QString>
#include <optional>

class TData;
class UserMessages;

namespace vouchers {

// The line editor's boxes as texts. A refusal names a field by its member's name.
struct Line {
    QString number;         // the voucher's number
    QString id;             // tID (empty for a line not stored yet)
    QString code;           // the column code as typed
    QString confirmedCode;  // the code the picker or the check last confirmed
    QString partner;
    QString amount;         // decimal comma
    QString draftKey = {};  // the line's key in the voucher's draft (empty for a new line)
};

// The current line of ZQ20: its code, partner, key and amount (the upper amount unless it is 0,
// else the lower one); nothing without a current row or when a field cannot be read.
std::optional<Line> loadLine(TData& data);

// The descriptions change mode shows at once: ZQ30 by owner name and ZQ110 by code, each
// positioned on exactly the line's code.
struct LineDescriptions {
    QString codeName;        // Label5
    QString partnerAddress;  // Label6
    QString partnerName;     // Label7
};
LineDescriptions describeLine(TData& data, const Line& line);

// The checks in order; the first that fails tells its message and names the box to go back to
// (code, amount, partner). An amount that does not read as
// a number throws AppError (the default error handler shows it).
Refusal checkLine(TData& data, UserMessages& messages, const Line& line);

// The amount as the exact decimal the line stores: upper for every code but those of the lower
// side (first letter "a"), lower for those.
struct Split {
    QString upper;  // "1500.5" or "0"
    QString lower;
};
Split splitAmount(const Line& line);

}  // namespace vouchers
