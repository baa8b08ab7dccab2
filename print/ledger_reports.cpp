// The report request of the journal-ledger print.
#include "ledger_reports.h"

#include "site_settings.h"

namespace ledger {

report::ReportRequest journalLedgerReport(const QString& from, const QString& to,
                                          const QString& workDir) {
    report::ReportRequest r;
    r.templateName = QStringLiteral("Naplofokonyv.frf");
    r.landscape = true;
    r.variables.set(QStringLiteral("v_kelttol"), from);
    r.variables.set(QStringLiteral("v_keltig"), to);
    r.variables.set(QStringLiteral("v_szovetkezet"), SiteSettings::read(workDir).cooperativeName);
    return r;
}

}  // namespace ledger
