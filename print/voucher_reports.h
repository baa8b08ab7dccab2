// The report request of the voucher print.
#pragma once

#include "report_call.h"
#include "voucher_list.h"

namespace vouchers {

// "bizonylat.frf" over the current voucher's lines, with its two sums as the print passes them.
report::ReportRequest voucherReport(const PrintTotals& sums);

}  // namespace vouchers
