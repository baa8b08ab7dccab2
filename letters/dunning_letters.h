// The dunning letter run: the work ledger over the checked stairwells, and the letter rows of
// the partners who owe something at the end of the date range.
#pragma once

#include "patterns/refusal.h"
#include "statements/stairwell_ranges.h"
#include "values/entered_date.h"
#include "values/money.h"

#include <QString>
#include <QVector>

class Query;
class TData;
class UserMessages;

namespace letters {

// The place name a letter run starts with: site.ini [letters] place, else the built-in town.
QString defaultPlace(const QString& workDir);

// The last day whose rows count in a letter: the range's end, or the letter's date when that is
// earlier, since a charge not yet due on the day the letter is dated is no debt. The letter shows
// this end. A text that names no date leaves the range's end as it is.
EnteredDate debtEnd(const EnteredDate& to, const EnteredDate& letterDate);

// A letter run's rows: one row per partner with rows (pKod, Felso, also, pTulajnev, pCim) by
// partner code, open when not refused; the letters read them as frDBDataSet4. A failed step of the
// fill refuses (its messages and runFailedText() told; no letters).
struct DunningRun {
    Refusal refusal;
    Query* rows = nullptr;
};

// Clears the work ledger and fills it in one go with the voucher lines and charges of the
// ranges' partners, dated from..to; a partner whose code lies in several ranges counts once, and
// opens the letter rows. A failure to clear the ledger or open the query throws.
DunningRun prepareDunningLetters(TData& data, UserMessages& messages,
                                 const QVector<statements::PartnerRange>& ranges,
                                 const EnteredDate& from, const EnteredDate& to);

struct LetterRow {
    QString code;
    QString owner;
    QString address;
    Money due;   // Felso
    Money paid;  // also
};

// The rows of a run that get a letter, in its order: those that owe more than they paid (the
// filter the letter template reads the rows through).
QVector<LetterRow> letterRecipients(const DunningRun& run);

}  // namespace letters
