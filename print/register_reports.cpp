// The report requests of the register lists: partners and column codes.
#include "print/register_reports.h"

namespace {

// A register list prints its query as it stands: only the template is named.
report::ReportRequest listOf(const QString& templateName) {
    report::ReportRequest r;
    r.templateName = templateName;
    return r;
}

}  // namespace

report::ReportRequest partners::listReport() {
    return listOf(QStringLiteral("partner.frf"));
}

report::ReportRequest columncodes::listReport() {
    return listOf(QStringLiteral("oszlopkod.frf"));
}
