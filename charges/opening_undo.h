// Taking back the last year opening: the charges it replaced come back exactly as they were, its
// opening charges go, its record is removed and the period it closed opens again. Charges of
// the open period, changed since or not, stay as they are now. Repeated, it takes back the
// openings one by one, the latest first.
#pragma once

#include "patterns/refusal.h"

#include <QDate>

class TData;
class UserMessages;

namespace charges {

struct UndoResult {
    Refusal refusal;
    QDate date;  // the opening taken back
};

// Refused (after its message, nothing changed) without an opening, for one recorded by a
// version that kept no charges for its undo, and when the question before it is answered "Nem".
// A failure of the swap is thrown and leaves the books as they were; a failed step before it is
// announced (Failed).
UndoResult undoLastOpening(TData& data, UserMessages& messages);

QString undoneText(const QDate& date);

}  // namespace charges
