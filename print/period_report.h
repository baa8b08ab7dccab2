// The head every print over a date range shares: its template, the range and the cooperative's
// name (site.ini in the working folder).
#pragma once

#include "files/site_settings.h"
#include "report/report_call.h"

namespace print {

inline report::ReportRequest periodReport(const QString& templateName, const QString& from,
                                          const QString& to, const QString& workDir) {
    report::ReportRequest r;
    r.templateName = templateName;
    r.variables.set(QStringLiteral("v_kelttol"), from);
    r.variables.set(QStringLiteral("v_keltig"), to);
    r.variables.set(QStringLiteral("v_szovetkezet"), SiteSettings::read(workDir).cooperativeName);
    return r;
}

}  // namespace print
