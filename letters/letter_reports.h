// The report calls of the dunning letters and the voting sheet, shared by the print buttons and
// the command line's --pdf.
#pragma once

#include "report_call.h"
#include "site_settings.h"
#include "voting_sheet.h"

#include <QStringList>
#include <vector>

namespace letters {

// What a letter run prints besides the letter rows.
struct LetterInputs {
    QString toDate;      // v_keltig: the last day whose rows count
    QString letterDate;  // v_kelt
    QString fileNumber;  // v_iszam
    QString place;       // v_hely
};

// "felszolitas.frf" over the letter rows (frDBDataSet4); the cooperative's name and contact
// lines head every letter.
inline report::ReportRequest dunningReport(const LetterInputs& in, const QString& workDir) {
    const SiteSettings site = SiteSettings::read(workDir);
    report::ReportRequest r;
    r.templateName = QStringLiteral("felszolitas.frf");
    r.variables.set(QStringLiteral("v_hely"), in.place);
    r.variables.set(QStringLiteral("v_kelt"), in.letterDate);
    r.variables.set(QStringLiteral("v_keltig"), in.toDate);
    r.variables.set(QStringLiteral("v_iszam"), in.fileNumber);
    r.variables.set(QStringLiteral("v_szovetkezet"), site.cooperativeName);
    r.variables.set(QStringLiteral("v_elerhetoseg"), site.contactLines.join(QLatin1Char('\n')));
    return r;
}

// The named-object changes that stack the three blocks in the page header, 25 units apart,
// and start the rows 25 units below it. A block whose object is missing counts 0 high.
inline std::vector<report::ObjectAdjustment> votingAdjustments(const VotingSheet& s) {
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
    const double h = s.title.height, b = s.body.height, a = s.answer.height;
    text("Memo1", 48, 48, 700, h, s.title.fontSize, s.title.text);
    text("Memo2", 48, h + 73, 700, b, s.body.fontSize, s.body.text);
    text("Memo3", 48, h + b + 98, 700, a, s.answer.fontSize, s.answer.text);
    const double rows = h + b + a + 148;
    text("Memo4", 28, rows, 168, std::nullopt, std::nullopt, {});
    text("Memo5", 204, rows, 150, std::nullopt, std::nullopt, {});
    text("Memo6", 364, rows, 360, std::nullopt, std::nullopt, {});
    ObjectAdjustment header;
    header.kind = ObjectAdjustment::Kind::Band;
    header.name = QStringLiteral("PageHeader1");
    header.left = 48;
    header.top = 48;
    header.width = 700;
    header.height = h + b + a + 75;
    out.push_back(header);
    ObjectAdjustment master = header;
    master.name = QStringLiteral("MasterData1");
    master.top = rows;
    master.height = 50;
    out.push_back(master);
    return out;
}

// Applies the changes in order; the heights of missing blocks drop out of the positions below.
inline void adjustVotingTemplate(report::ReportTemplate& t, VotingSheet s) {
    if (!t.findText(QStringLiteral("Memo1"))) s.title.height = 0;
    if (!t.findText(QStringLiteral("Memo2"))) s.body.height = 0;
    if (!t.findText(QStringLiteral("Memo3"))) s.answer.height = 0;
    for (const report::ObjectAdjustment& a : votingAdjustments(s)) t.adjust(a);
}

// "lista.frf" from the program's folder under frReport1, over the partner query (frDBDataSet3).
inline report::ReportRequest votingReport(const VotingSheet& s) {
    report::ReportRequest r;
    r.templateName = votingTemplateName();
    r.folder = report::TemplateFolder::Program;
    r.component = report::ReportComponent::frReport1;
    r.adjust = [s](report::ReportTemplate& t) { adjustVotingTemplate(t, s); };
    return r;
}

}  // namespace letters
