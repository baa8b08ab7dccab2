// The report request of the voucher print.
#include "print/voucher_reports.h"

namespace vouchers {

report::ReportRequest voucherReport(const PrintTotals& sums) {
    report::ReportRequest r;
    r.templateName = QStringLiteral("bizonylat.frf");
    r.variables.set(QStringLiteral("v_Fossz"), sums.upper);
    r.variables.set(QStringLiteral("v_Aossz"), sums.lower);
    return r;
}

}  // namespace vouchers
