// Template texts with [expressions]: parsing once per object, evaluation once per printed row,
// and the display formats.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace report {

// A text or expression the engine cannot read or compute; the caller adds where it was.
class ExpressionError : public std::runtime_error {
  public:
    explicit ExpressionError(const QString& text)
        : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

  private:
    QString text_;
};

enum class Format { None, Whole, Money, Plain, Date };

class EvalContext;

class Expr {
  public:
    virtual ~Expr() = default;
    virtual QVariant eval(EvalContext& ctx) const = 0;
};

// Data.ZQ30."pKod" (source is a query) or frDBDataSet6."pKod" (source is a report dataset).
struct FieldExpr : Expr {
    bool viaDataset = false;
    QString source;
    QString field;
    QVariant eval(EvalContext& ctx) const override;
};

// SUM(expr[, band]) and COUNT([band]) over the rows of master data bands.
struct AggregateExpr : Expr {
    enum class Func { Sum, Count };
    Func func = Func::Sum;
    std::unique_ptr<Expr> arg;  // Sum only
    QString band;               // empty: every master data band
    QVariant eval(EvalContext& ctx) const override;
};

// What evaluation reads from the running report.
class EvalContext {
  public:
    virtual ~EvalContext() = default;
    // A plain name: a report variable or one of the engine's own (PAGE#, TOTALPAGES, ...).
    virtual QVariant variable(const QString& name) = 0;
    virtual QVariant field(const FieldExpr& f) = 0;
    virtual QVariant aggregate(const AggregateExpr& a) = 0;
};

struct TextSegment {
    QString literal;             // printed as is, before the expression
    std::shared_ptr<Expr> expr;  // empty: a literal-only segment
    Format format = Format::None;
    QString source;  // the expression as written, for messages
};

// A template text split into literals and expressions.
class CompiledText {
  public:
    // hideZeros: an expression whose value is the number 0 prints empty.
    QString evaluate(EvalContext& ctx, bool hideZeros = false) const;
    bool isConstant() const { return constant_; }
    const QString& constantText() const { return constantText_; }
    const std::vector<const AggregateExpr*>& aggregates() const { return aggregates_; }
    // The names the text reads as plain variables (TOTALPAGES among them).
    const QStringList& variableNames() const { return variables_; }
    const std::vector<TextSegment>& segments() const { return segments_; }

  private:
    friend CompiledText compileText(const QString& text);
    std::vector<TextSegment> segments_;
    std::vector<const AggregateExpr*> aggregates_;
    QStringList variables_;
    bool constant_ = true;
    QString constantText_;
};

// Parses "Összesen: [v_F | whole] Ft"; "[[" is a literal "[". Throws ExpressionError.
CompiledText compileText(const QString& text);

// How a value prints under a format; values that do not fit the format print as they are.
QString formatValue(const QVariant& value, Format format);
// The name a template uses for a format ("whole"), and back; nullopt for an unknown name.
std::optional<Format> formatByName(const QString& name);

// Reads a value as a number for arithmetic: numbers as they are, null and "" as 0, texts with
// "," or "." as the decimal point and spaces as grouping. Throws ExpressionError.
double toNumber(const QVariant& value);

}  // namespace report
