// The report requests of the dunning letters and the voting sheet.
#pragma once

#include "letters/voting_sheet.h"
#include "report/report_call.h"

#include <vector>

namespace letters {

// What a letter run prints besides the letter rows.
struct LetterInputs {
    QString toDate;      // v_keltig: the last day whose rows count
    QString letterDate;  // v_kelt
    QString fileNumber;  // v_iszam
    QString place;       // v_hely
};

// "felszolitas.frf" over the letter rows (frDBDataSet4); the cooperative's name and contact
// lines (site.ini in workDir) head every letter.
report::ReportRequest dunningReport(const LetterInputs& in, const QString& workDir);

// The named-object changes that stack the three blocks in the page header, 25 units apart,
// and start the rows 25 units below it.
std::vector<report::ObjectAdjustment> votingAdjustments(const VotingSheet& s);

// Applies the changes in order; a block whose object is missing counts 0 high, so its height
// drops out of the positions below.
void adjustVotingTemplate(report::ReportTemplate& t, VotingSheet s);

// "lista.frf" from the program's folder under frReport1, over the partner query (frDBDataSet3).
report::ReportRequest votingReport(const VotingSheet& s);

}  // namespace letters
