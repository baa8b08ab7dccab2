// Preparing a report: walking the datasets through the template's bands and laying the
// evaluated objects out on pages.
#pragma once

#include "report/report_expression.h"
#include "report/report_template.h"

#include <QHash>
#include <QRectF>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TData;

namespace report {

// Report variables set by name (names compare without regard to case).
class ReportVariables {
  public:
    void set(const QString& name, const QVariant& value) { values_.insert(name.toLower(), value); }
    std::optional<QVariant> value(const QString& name) const;
    bool isEmpty() const { return values_.isEmpty(); }

  private:
    QHash<QString, QVariant> values_;
};

// A report's own answer for a variable name, asked before anything else; nullopt passes.
using VariableCallback = std::function<std::optional<QVariant>(const QString& name)>;

// One object as it prints: its rectangle on the page (units) and, for text, the final text.
struct PlacedItem {
    const TextObject* text = nullptr;  // exactly one of text and line is set
    const LineObject* line = nullptr;
    QRectF rect;
    QString content;
    double fontSize = 0;  // points; 0: the object's own (a shrunk text has a smaller one)
};

struct PreparedPage {
    std::vector<PlacedItem> items;
};

struct PreparedReport {
    std::shared_ptr<const ReportTemplate> source;  // owns the objects the items point to
    PageSetup page;                                // as printed (orientation applied)
    std::vector<PreparedPage> pages;
    QString name() const { return source ? source->fileName() : QString(); }
};

// The inner padding of a text object, between its frame and its text.
constexpr double kTextPadX = 2;
constexpr double kTextPadY = 1;

struct LayoutInputs {
    TData& data;
    const ReportVariables& variables;
    VariableCallback callback;  // empty: none
};

// Lays the template out over the data module's current query rows. Every query a band walks is
// left on the row it was on. Throws AppError naming the template for an unknown dataset, query
// or field, or an expression that cannot be computed.
PreparedReport layoutReport(std::shared_ptr<const ReportTemplate> tpl, const LayoutInputs& in);

}  // namespace report
