// The report request of the journal-ledger print.
#pragma once

#include "report/report_call.h"

namespace ledger {

// "Naplofokonyv.frf" over the listing of the last build (ledgerListing, frDBDataSet8), printed
// landscape; the range as built and the cooperative (site.ini in workDir) head the first page.
report::ReportRequest journalLedgerReport(const QString& from, const QString& to,
                                          const QString& workDir);

}  // namespace ledger
