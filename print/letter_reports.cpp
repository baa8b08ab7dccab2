// The report requests of the dunning letters and the voting sheet.
#include "print/letter_reports.h"

#include "files/site_settings.h"

#include <QStringList>

namespace letters {

report::ReportRequest dunningReport(const LetterInputs& in, const QString& workDir) {
    const SiteSettings site = SiteSettings::read(workDir);
    report::ReportRequest r;
    r.templateName = QStringLiteral("felszolitas.frf");
    r.variables.set(QStringLiteral("v_hely"), in.place);
    r.variables.set(QStringLiteral("v_kelt"), in.letterDate);
    r.variables.set(QStringLiteral("v_keltig"), in.toDate);
    r.variables.set(QStringLiteral("v_iszam"), in.fileNumber);
    r.variables.set(QStringLiteral("v_szovetkezet"), site.cooperativeName);
    // All contact lines travel in one variable, separated by line breaks; with no lines it is
    // empty.
    r.variables.set(QStringLiteral("v_elerhetoseg"), site.contactLines.join(QLatin1Char('\n')));
    return r;
}

// Each top is the previous block's top plus its height plus 25. With the default heights 50, 80
// and 25 the blocks start at 48, 123 and 228, and the rows at 303.
std::vector<report::ObjectAdjustment> votingAdjustments(const VotingSheet& s) {
    using report::ObjectAdjustment;
    std::vector<ObjectAdjustment> out;
    auto text = [&](const char* name, double left, double top, double width,
                    std::optional<double> height, std::optional<double> size,
                    const QString& append) {
        ObjectAdjustment a;
        a.name = QString::fromLatin1(name);
        a.left = left;
        a.top = top;
        a.width = width;
        a.height = height;
        a.fontSize = size;
        a.appendText = append;
        out.push_back(a);
    };
    // Taken as doubles, the type of the positions they are added into below.
    const double h = s.title.height, b = s.body.height, a = s.answer.height;
    text("Memo1", 48, 48, 700, h, s.title.fontSize, s.title.text);
    text("Memo2", 48, h + 73, 700, b, s.body.fontSize, s.body.text);
    text("Memo3", 48, h + b + 98, 700, a, s.answer.fontSize, s.answer.text);
    // 148 is the top margin of 48 plus four gaps of 25: after each of the three blocks and after
    // the header band.
    const double rows = h + b + a + 148;
    // The row columns get a place and a width only; without a value for height and font size, and
    // with no text to append, nothing else is asked of them. They span 28 to 196, 204 to 354 and
    // 364 to 724.
    text("Memo4", 28, rows, 168, std::nullopt, std::nullopt, {});
    text("Memo5", 204, rows, 150, std::nullopt, std::nullopt, {});
    text("Memo6", 364, rows, 360, std::nullopt, std::nullopt, {});
    ObjectAdjustment header;
    header.kind = ObjectAdjustment::Kind::Band;
    header.name = QStringLiteral("PageHeader1");
    header.left = 48;
    header.top = 48;
    header.width = 700;
    // The band starts at 48 and ends 25 above the rows: with the defaults it is 230 high and ends
    // at 278.
    header.height = h + b + a + 75;
    out.push_back(header);
    // Copied from the header so that kind, left edge and width stay the same; only name, top and
    // height change.
    ObjectAdjustment master = header;
    master.name = QStringLiteral("MasterData1");
    master.top = rows;
    master.height = 50;
    out.push_back(master);
    return out;
}

// The sheet is taken by value because heights are zeroed here, and this must happen before the
// positions are summed. Without Memo2 the default sheet has Memo3 at 148 instead of 228 and the
// rows at 223; the gap of the missing block remains.
void adjustVotingTemplate(report::ReportTemplate& t, VotingSheet s) {
    if (!t.findText(QStringLiteral("Memo1"))) s.title.height = 0;
    if (!t.findText(QStringLiteral("Memo2"))) s.body.height = 0;
    if (!t.findText(QStringLiteral("Memo3"))) s.answer.height = 0;
    for (const report::ObjectAdjustment& a : votingAdjustments(s)) t.adjust(a);
}

report::ReportRequest votingReport(const VotingSheet& s) {
    report::ReportRequest r;
    r.templateName = votingTemplateName();
    r.folder = report::TemplateFolder::Program;
    r.component = report::ReportComponent::frReport1;
    // The sheet is captured by value, since the function is kept in the request and outlives the
    // reference s.
    r.adjust = [s](report::ReportTemplate& t) { adjustVotingTemplate(t, s); };
    return r;
}

}  // namespace letters
