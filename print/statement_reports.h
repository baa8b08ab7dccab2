// The report requests of the three statements: template, variables and orientation.
#pragma once

#include "report/report_call.h"
#include "statements/arrears_list.h"
#include "statements/block_statement.h"
#include "statements/partner_statement.h"

namespace statements {

// "Folyoszla.frf" over the statement rows (frDBDataSet2); v_F, v_A, v_E as shown after the run,
// the dates as typed, and the partner and cooperative (site.ini in workDir) for the heading.
report::ReportRequest partnerStatementReport(const PartnerStatement& s, const QString& partner,
                                             const QString& from, const QString& to,
                                             const QString& workDir);

// "FolyoszlaT.frf" over the list rows (frDBDataSet2).
report::ReportRequest arrearsReport(const ArrearsSummary& s, const PartnerRange& partners,
                                    const QString& from, const QString& to, const QString& workDir);

// "CsopTomb.frf" over the group lines in nf (frDBDataSet1), printed landscape; the code
// variables are named after the default codes and carry the codes used.
report::ReportRequest blockReport(const QString& from, const QString& to, const BlockCodes& codes,
                                  const QString& workDir);

}  // namespace statements
