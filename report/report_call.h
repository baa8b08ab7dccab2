// The report call every print button makes: variables, the template by its bare name, the
// named-object changes, preparing, and then the modal preview (or a PDF file without a window).
#pragma once

#include "report/report_layout.h"

#include <functional>

class TData;

namespace report {

// The data module's two reports: frNyomtat for almost every print, frReport1 (with its
// variable callback and the fuller preview) for the voting sheet.
enum class ReportComponent { frNyomtat, frReport1 };

// Where the template file is read from: the working folder (the current directory), or the
// folder of the program's executable (the voting sheet).
enum class TemplateFolder { Working, Program };

struct ReportRequest {
    QString templateName;  // bare file name, "partner.frf"
    TemplateFolder folder = TemplateFolder::Working;
    ReportComponent component = ReportComponent::frNyomtat;
    ReportVariables variables;
    bool landscape = false;  // the printer is set to landscape for this print
    // Named-object changes made to the loaded template before it is prepared.
    std::function<void(ReportTemplate&)> adjust;
};

// The folder of the program's executable.
QString programFolder();
// The file a request reads: the bare name in its folder; where no file has exactly that name,
// one whose name differs only in case (templates come from a case-blind system).
QString templatePath(const ReportRequest& request);

// Loads, adjusts and lays out the template. Throws AppError naming the file when it is missing
// or malformed, or when the template asks for data that is not there.
PreparedReport prepareReport(TData& data, const ReportRequest& request);

// The headless report call: the same report written to a PDF file. Throws AppError.
void renderReportToPdf(TData& data, const ReportRequest& request, const QString& pdfPath);

// A stand-in for the modal preview, so that tests of print buttons never block: it receives
// the prepared report instead of a window. Returns the one it replaces; empty restores the window.
using PreviewHandler = std::function<void(const PreparedReport&, const ReportRequest&)>;
PreviewHandler setPreviewOverride(PreviewHandler handler);
const PreviewHandler& previewOverride();

}  // namespace report
