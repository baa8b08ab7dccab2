// The report requests of the three statements.
#include "print/statement_reports.h"

#include "print/period_report.h"

namespace statements {

report::ReportRequest partnerStatementReport(const PartnerStatement& s, const QString& partner,
                                             const QString& from, const QString& to,
                                             const QString& workDir) {
    // The shared head already sets v_kelttol, v_keltig and v_szovetkezet; the lines below add only
    // what this statement has beyond them.
    report::ReportRequest r =
        print::periodReport(QStringLiteral("Folyoszla.frf"), from, to, workDir);
    // Due, paid and balance go in as finished texts, unlike the arrears list, whose first two sums
    // are numbers.
    r.variables.set(QStringLiteral("v_F"), s.dueText());
    r.variables.set(QStringLiteral("v_A"), s.paidText());
    r.variables.set(QStringLiteral("v_E"), s.balanceText());
    r.variables.set(QStringLiteral("v_pkod"), partner);
    r.variables.set(QStringLiteral("v_tulaj"), s.owner);
    r.variables.set(QStringLiteral("v_cim"), s.address);
    r.variables.set(QStringLiteral("v_m2"), s.area);
    return r;
}

// Combines two ranges: the dates go through the shared head, the partner codes through their own
// variables.
report::ReportRequest arrearsReport(const ArrearsSummary& s, const PartnerRange& partners,
                                    const QString& from, const QString& to,
                                    const QString& workDir) {
    report::ReportRequest r =
        print::periodReport(QStringLiteral("FolyoszlaT.frf"), from, to, workDir);
    // The report engine lays out numbers as doubles.
    r.variables.set(QStringLiteral("v_F"), s.due.toDouble());
    // Passed as a number like v_F, so a change of type has to cover both sums and the template
    // that shows them.
    r.variables.set(QStringLiteral("v_A"), s.paid.toDouble());
    // The balance is handed over as the text the summary already holds, not computed again from
    // the two sums.
    r.variables.set(QStringLiteral("v_E"), s.balanceText);
    r.variables.set(QStringLiteral("v_melyik"), s.title);
    r.variables.set(QStringLiteral("v_pkodtol"), partners.from);
    r.variables.set(QStringLiteral("v_pkodig"), partners.to);
    return r;
}

report::ReportRequest blockReport(const QString& from, const QString& to, const BlockCodes& codes,
                                  const QString& workDir) {
    report::ReportRequest r =
        print::periodReport(QStringLiteral("CsopTomb.frf"), from, to, workDir);
    // Set on the finished request, because the shared head does not touch the orientation.
    r.landscape = true;
    // The variable names stay fixed whatever codes are chosen: a first code other than the default
    // still travels as v_a021. Renaming one means changing the template with it.
    r.variables.set(QStringLiteral("v_a021"), codes.first);
    r.variables.set(QStringLiteral("v_f31"), codes.last);
    r.variables.set(QStringLiteral("v_a07211"), codes.operating);
    r.variables.set(QStringLiteral("v_a07111"), codes.renovation);
    return r;
}

}  // namespace statements
