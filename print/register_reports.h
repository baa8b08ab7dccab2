// The report requests of the register lists: partners and column codes.
#pragma once

#include "report/report_call.h"

namespace partners {

// "partner.frf": the partner list, printed from the partner register dialog.
report::ReportRequest listReport();

}  // namespace partners

namespace columncodes {

// "oszlopkod.frf": the column code list, printed from the column code dialog.
report::ReportRequest listReport();

}  // namespace columncodes
