// The year opening: every partner's balance so far carried into one opening charge, in place of
// the charges it sums up.
//
// Dates alone decide what is carried, and each voucher line and charge is carried exactly once
// across successive openings, since the period before the last opening is closed to every edit:
// - a charge dated before the opening date (or not dated) is carried and replaced in the same
//   run; charges dated on or after it (the new year's) stay and are not carried;
// - a voucher line is carried when its voucher is settled on or after the last opening's date
//   and before this one's. Lines settled before the last opening are inside its charges.
// Each opening keeps the charges table it replaced, so that the last opening can be undone.
#pragma once

#include "patterns/refusal.h"
#include "values/entered_date.h"
#include "values/money.h"

#include <QDate>
#include <QString>
#include <QVector>

class TData;
class UserMessages;

namespace charges {

// The texts of the dialog's boxes. A refusal names the member it sends the user back to.
struct OpeningInputs {
    QString number;       // charge number of every opening charge
    QString date;         // opening date, yyyy.mm.dd
    QString overCode;     // column code of balances of 0 or more
    QString arrearsCode;  // column code of negative balances
    QString fromPartner;  // partner range that gets opening charges
    QString toPartner;
};

QString openingFileName();  // "nyito.txt"

// The opening date offered: the first day of today's year.
EnteredDate defaultOpeningDate(const QDate& today);

// The five lines of nyito.txt in workDir into number, over code, arrears code, from and to
// partner (each line whole); the date stays empty. A missing file or one of fewer lines is
// announced and fills nothing: half a set of settings would open with the wrong values.
OpeningInputs readOpeningSettings(const QString& workDir, UserMessages& messages);

// Refused without a box or message: the question before the run was answered "Nem"; failed: a
// step failed after its message.
struct OpeningResult {
    Refusal refusal;
    Money sumF;  // totals of the opening charges written
    Money sumA;
};

// Runs the opening. The inputs are checked before anything changes: a number of 1 to 8
// characters, a date after the last opening's, two registered column codes and a range of
// registered partner codes in order; then the registered partners outside the range are
// announced and the user is asked, naming the date and the partners of the range. The scratch
// tables munka and nf are refilled on the way (munka with each partner's sums); a failed step is
// announced and ends the run before any charge is touched. The carried charges give way to the
// opening charges and the opening is recorded all together or not at all: a failure there is thrown
// and leaves the charges as they were; once they are in place the run reports success. Ends with
// "Nyitás vége. Nyitó tételek az előirásba. ". Database errors of the unguarded steps are thrown.
OpeningResult runYearOpening(TData& data, UserMessages& messages, const OpeningInputs& inputs);

QString openingDoneText();

// One opening as recorded: its date, number, partner range and the totals it wrote.
struct OpeningRecord {
    QDate date;
    QString number;
    QString fromPartner;
    QString toPartner;
    Money sumF;
    Money sumA;
};

// The openings run so far, oldest first.
QVector<OpeningRecord> listOpenings(TData& data);

// Drops the scratch tables of an opening that was killed on its way. Only while no other
// program works on the books (under the one-user hold), as an opening may be running there. A
// failure does not stop a program's start, so it is let pass.
void removeInterruptedOpening(TData& data);

}  // namespace charges
