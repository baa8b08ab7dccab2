// The report request of the journal-ledger print.
#include "print/ledger_reports.h"

#include "print/period_report.h"

namespace ledger {

report::ReportRequest journalLedgerReport(const QString& from, const QString& to,
                                          const QString& workDir) {
    report::ReportRequest r =
        print::periodReport(QStringLiteral("Naplofokonyv.frf"), from, to, workDir);
    r.landscape = true;
    return r;
}

}  // namespace ledger
