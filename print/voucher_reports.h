// The report request of the voucher print.
#pragma once

#include "report/report_call.h"
#include "vouchers/voucher_list.h"

namespace vouchers {

// "bizonylat.frf" over the current voucher's lines, with its two sums as the print passes them.
report::ReportRequest voucherReport(const PrintTotals& sums);

}  // namespace vouchers
