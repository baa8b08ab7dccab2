// Resolving, loading, adjusting and preparing a requested report.
#include "report/report_call.h"

#include "db/tdata.h"
#include "report/report_render.h"
#include "report/template_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace report {

namespace {
// Turns a print request into a laid-out report, which the caller can show or write as a PDF. The
// template path is resolved first, then the loaded template is changed for this print, then
// layoutReport places it. The preview handler lives in one static slot that the setter and getter
// share.
PreviewHandler& overrideSlot() {
    static PreviewHandler handler;
    return handler;
}
}  // namespace

QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

QString templatePath(const ReportRequest& request) {
    const QDir dir(request.folder == TemplateFolder::Program ? programFolder()
                                                             : QDir::currentPath());
    const QString exact = dir.absoluteFilePath(request.templateName);
    if (QFileInfo(exact).isFile()) return exact;
    // Reached when the exact name is no file: "Partner.frf" then serves a request for
    // "partner.frf".
    const QStringList names = dir.entryList(QDir::Files);
    for (const QString& n : names)
        if (n.compare(request.templateName, Qt::CaseInsensitive) == 0)
            return dir.absoluteFilePath(n);
    return exact;
}

PreparedReport prepareReport(TData& data, const ReportRequest& request) {
    std::shared_ptr<ReportTemplate> tpl = loadTemplate(templatePath(request));
    // The page is turned before adjust runs, so adjust sees the final orientation and can still
    // change it. Both must come before layoutReport, which takes the page size at its start.
    if (request.landscape) tpl->page.landscape = true;
    if (request.adjust) request.adjust(*tpl);
    const LayoutInputs in{data, request.variables,
                          request.component == ReportComponent::frReport1
                              ? VariableCallback(&TData::frReport1Variable)
                              : VariableCallback()};
    return layoutReport(std::move(tpl), in);
}

void renderReportToPdf(TData& data, const ReportRequest& request, const QString& pdfPath) {
    renderPdf(prepareReport(data, request), pdfPath);
}

PreviewHandler setPreviewOverride(PreviewHandler handler) {
    PreviewHandler previous = std::move(overrideSlot());
    overrideSlot() = std::move(handler);
    return previous;
}

const PreviewHandler& previewOverride() {
    return overrideSlot();
}

}  // namespace report
