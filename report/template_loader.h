// Reading a template file: the XML form described in report/README.md.
#pragma once

#include "report/report_template.h"

#include <QByteArray>
#include <memory>

namespace report {

// Reads a template file. Throws AppError naming the file when it is missing, unreadable or
// malformed (with the line and the reason).
std::unique_ptr<ReportTemplate> loadTemplate(const QString& path);
// The same from bytes already read; path names the template in messages.
std::unique_ptr<ReportTemplate> parseTemplate(const QByteArray& xml, const QString& path);

// The texts of the loader's messages.
QString missingTemplateText(const QString& path);

}  // namespace report
