// Parser and evaluator of the bracketed expressions in template texts.
#include "report/report_expression.h"

#include "values/formats.h"
#include "values/numeric_value.h"

#include <QDate>
#include <QDateTime>

namespace report {

namespace {

// Compiles template texts into literals and expression trees, and evaluates them through an
// EvalContext that supplies variables, fields and totals. compileText cuts a text at its brackets
// and gives each expression to a Parser, which builds the tree and notes the aggregates and
// variable names it meets. CompiledText::evaluate later walks the segments, and formatValue turns
// each result into text. Reading and computing errors travel as ExpressionError, with the
// bracketed source added on the way out.
QString displayText(const QVariant& v) {
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return fmt::plain(v.toDouble());
    return fmt::displayText(v);
}

struct NumberExpr : Expr {
    double value = 0;
    QVariant eval(EvalContext&) const override { return value; }
};

struct StringExpr : Expr {
    QString value;
    QVariant eval(EvalContext&) const override { return value; }
};

struct VariableExpr : Expr {
    QString name;
    QVariant eval(EvalContext& ctx) const override { return ctx.variable(name); }
};

struct NegateExpr : Expr {
    std::unique_ptr<Expr> arg;
    // The operand goes through toNumber, so a text such as '5' negates to -5 and a text that is no
    // number throws.
    QVariant eval(EvalContext& ctx) const override { return -toNumber(arg->eval(ctx)); }
};

struct BinaryExpr : Expr {
    QChar op;
    std::unique_ptr<Expr> lhs, rhs;
    QVariant eval(EvalContext& ctx) const override {
        // Both sides are evaluated before the operator is looked at, so an error on either side
        // surfaces whatever the operator is.
        const QVariant a = lhs->eval(ctx);
        const QVariant b = rhs->eval(ctx);
        // "+" joins texts; it adds only numbers.
        if (op == QLatin1Char('+') && !(fmt::isNumericValue(a) && fmt::isNumericValue(b)))
            return displayText(a) + displayText(b);
        // Texts are converted here, so '12' * 3 gives 36, while '12' + 3 was already joined as
        // text above.
        const double x = toNumber(a), y = toNumber(b);
        switch (op.unicode()) {
            case '+':
                return x + y;
            case '-':
                return x - y;
            case '*':
                return x * y;
            default:
                // A null or blank divisor also ends here, because toNumber reads it as 0.
                if (y == 0) throw ExpressionError(QStringLiteral("nullával osztás"));
                return x / y;
        }
    }
};

// Recursive descent over one bracketed expression.
class Parser {
  public:
    // The parser keeps references: the source string and both lists must outlive it. It appends to
    // the lists, so one pair can collect from all the expressions of a text.
    Parser(const QString& s, std::vector<const AggregateExpr*>& aggregates, QStringList& variables)
        : s_(s), aggregates_(aggregates), variables_(variables) {}

    // Reads a whole expression and an optional format after "|". In "v_F | whole" the sum parser
    // stops at the bar, and the name behind it selects Format::Whole. Without a bar the format is
    // None.
    std::unique_ptr<Expr> parseAll(Format& format) {
        auto e = parseSum();
        skipSpace();
        format = Format::None;
        if (peek() == QLatin1Char('|')) {
            ++i_;
            skipSpace();
            const QString name = identifier();
            const auto f = formatByName(name);
            if (!f) fail(QStringLiteral("ismeretlen formátum: %1").arg(name));
            format = *f;
            skipSpace();
        }
        // The sum parser stops quietly at a character it does not know, so leftovers must be
        // caught here: "a b" fails at "b".
        if (i_ < s_.size()) fail(QStringLiteral("váratlan jel: %1").arg(s_.mid(i_, 1)));
        return e;
    }

  private:
    [[noreturn]] void fail(const QString& why) const { throw ExpressionError(why); }

    // Past the end this gives a null character, which matches no operator or bracket, so callers
    // can compare without a bounds check of their own.
    QChar peek() const { return i_ < s_.size() ? s_[i_] : QChar(); }
    void skipSpace() {
        while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
    }
    static bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    // "#" may follow the first character, so that PAGE# and LINE# read as single names.
    static bool identChar(QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#');
    }
    QString identifier() {
        if (!identStart(peek())) fail(QStringLiteral("név hiányzik"));
        const int start = i_;
        while (i_ < s_.size() && identChar(s_[i_])) ++i_;
        return s_.mid(start, i_ - start);
    }
    // Enters with i_ on the opening quote and leaves it just past the closing one. A doubled quote
    // stands for one: 'a''b' gives a'b.
    QString quoted(QChar q) {
        ++i_;
        QString out;
        while (true) {
            if (i_ >= s_.size()) fail(QStringLiteral("lezáratlan idézőjel"));
            if (s_[i_] == q) {
                if (i_ + 1 < s_.size() && s_[i_ + 1] == q) {
                    out += q;
                    i_ += 2;
                    continue;
                }
                ++i_;
                return out;
            }
            out += s_[i_++];
        }
    }

    // Each finished pair becomes the left side of the next, so operators of equal rank group from
    // the left: 10 - 3 - 2 is (10 - 3) - 2 = 5. This also decides joins: 1 + 2 + 'a' adds first
    // and then joins the 3 to the text. Operands come from parseProduct, which makes * and / bind
    // tighter.
    std::unique_ptr<Expr> parseSum() {
        auto lhs = parseProduct();
        while (true) {
            skipSpace();
            const QChar c = peek();
            if (c != QLatin1Char('+') && c != QLatin1Char('-')) return lhs;
            ++i_;
            auto b = std::make_unique<BinaryExpr>();
            b->op = c;
            b->lhs = std::move(lhs);
            b->rhs = parseProduct();
            lhs = std::move(b);
        }
    }

    // Groups from the left like parseSum: 12 / 3 * 2 is 8, not 2.
    std::unique_ptr<Expr> parseProduct() {
        auto lhs = parseUnary();
        while (true) {
            skipSpace();
            const QChar c = peek();
            if (c != QLatin1Char('*') && c != QLatin1Char('/')) return lhs;
            ++i_;
            auto b = std::make_unique<BinaryExpr>();
            b->op = c;
            b->lhs = std::move(lhs);
            b->rhs = parseUnary();
            lhs = std::move(b);
        }
    }

    // Calls itself for the operand, so repeated signs work and a minus may follow another
    // operator, as in 2 * -3.
    std::unique_ptr<Expr> parseUnary() {
        skipSpace();
        if (peek() == QLatin1Char('-')) {
            ++i_;
            auto n = std::make_unique<NegateExpr>();
            n->arg = parseUnary();
            return n;
        }
        return parsePrimary();
    }

    std::unique_ptr<Expr> parsePrimary() {
        skipSpace();
        const QChar c = peek();
        // The null character from peek means the text ended where an operand was due, as in "a +"
        // or an empty pair of brackets.
        if (c.isNull()) fail(QStringLiteral("hiányzó kifejezés"));
        if (c == QLatin1Char('(')) {
            ++i_;
            auto e = parseSum();
            skipSpace();
            if (peek() != QLatin1Char(')')) fail(QStringLiteral("hiányzó )"));
            ++i_;
            return e;
        }
        if (c == QLatin1Char('\'')) {
            auto e = std::make_unique<StringExpr>();
            e->value = quoted(c);
            return e;
        }
        if (c.isDigit()) {
            const int start = i_;
            while (i_ < s_.size() && (s_[i_].isDigit() || s_[i_] == QLatin1Char('.'))) ++i_;
            bool ok = false;
            auto e = std::make_unique<NumberExpr>();
            e->value = s_.mid(start, i_ - start).toDouble(&ok);
            if (!ok) fail(QStringLiteral("hibás szám: %1").arg(s_.mid(start, i_ - start)));
            return e;
        }
        if (!identStart(c)) fail(QStringLiteral("váratlan jel: %1").arg(c));

        QStringList path{identifier()};
        skipSpace();
        // The test for a function comes before the dots are read, so a call is a single name
        // followed by its bracket.
        if (peek() == QLatin1Char('(')) return parseFunction(path.first());
        while (peek() == QLatin1Char('.')) {
            ++i_;
            skipSpace();
            // A quoted part may hold characters that identifier would refuse, such as spaces.
            path << (peek() == QLatin1Char('"') ? quoted(QLatin1Char('"')) : identifier());
            skipSpace();
        }
        if (path.size() == 1) {
            auto v = std::make_unique<VariableExpr>();
            v->name = path.first();
            // The list keeps the first spelling of a name and ignores repeats that differ in case.
            if (!variables_.contains(v->name, Qt::CaseInsensitive)) variables_ << v->name;
            return v;
        }
        auto f = std::make_unique<FieldExpr>();
        // The number of parts and the word Data decide the kind. Data.ZQ30."pKod" has three parts
        // and names a query; frDBDataSet6."pKod" has two and names a report dataset. Other shapes,
        // Data with a single part among them, are refused below.
        const bool data = path[0].compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0;
        if (path.size() == 3 && data) {
            f->source = path[1];
            f->field = path[2];
        } else if (path.size() == 2 && !data) {
            f->viaDataset = true;
            f->source = path[0];
            f->field = path[1];
        } else {
            fail(QStringLiteral("ismeretlen hivatkozás: %1").arg(path.join(QLatin1Char('.'))));
        }
        // A quoted part can be empty, which identifier would not allow, so this needs its own
        // test.
        if (f->field.isEmpty()) fail(QStringLiteral("üres mezőnév"));
        return f;
    }

    // Enters with i_ on the opening bracket. SUM needs an expression and may name a band after a
    // comma; COUNT takes at most a band name. An empty band stays empty and means every master
    // data band.
    std::unique_ptr<Expr> parseFunction(const QString& name) {
        ++i_;  // (
        auto a = std::make_unique<AggregateExpr>();
        if (name.compare(QLatin1String("SUM"), Qt::CaseInsensitive) == 0) {
            a->func = AggregateExpr::Func::Sum;
            a->arg = parseSum();
            skipSpace();
            if (peek() == QLatin1Char(',')) {
                ++i_;
                skipSpace();
                a->band = identifier();
            }
        } else if (name.compare(QLatin1String("COUNT"), Qt::CaseInsensitive) == 0) {
            a->func = AggregateExpr::Func::Count;
            skipSpace();
            if (peek() != QLatin1Char(')')) a->band = identifier();
        } else {
            fail(QStringLiteral("ismeretlen függvény: %1").arg(name));
        }
        skipSpace();
        if (peek() != QLatin1Char(')')) fail(QStringLiteral("hiányzó )"));
        ++i_;
        // The list gets a bare pointer while the returned tree owns the node. The pointer holds
        // when the tree is moved, but not past the tree's life, so CompiledText keeps both
        // together.
        aggregates_.push_back(a.get());
        return a;
    }

    const QString& s_;
    int i_ = 0;
    std::vector<const AggregateExpr*>& aggregates_;
    QStringList& variables_;
};

// The end of a bracketed expression starting after "[": the matching "]" outside quotes.
int expressionEnd(const QString& text, int from) {
    // Holds the open quote character, or null outside quotes, so the "]" in ['a]b'] does not end
    // the expression. A doubled quote closes and reopens at once and needs no case of its own.
    QChar quote;
    for (int i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(']')) {
            return i;
        }
    }
    return -1;
}

}  // namespace

// Defined here because EvalContext is still an incomplete type where the header declares the
// struct. The node passes itself, and its address can serve the context as a key.
QVariant FieldExpr::eval(EvalContext& ctx) const {
    return ctx.field(*this);
}
QVariant AggregateExpr::eval(EvalContext& ctx) const {
    return ctx.aggregate(*this);
}

// Each segment pairs an expression with the literal before it. "Összesen: [v_F | whole] Ft" gives
// two: "Összesen: " with the expression, then " Ft" alone. A "]" outside an expression is ordinary
// text.
CompiledText compileText(const QString& text) {
    CompiledText out;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('[')) {
            literal += c;
            i += 2;
            continue;
        }
        const int end = expressionEnd(text, i + 1);
        if (end < 0)
            throw ExpressionError(QStringLiteral("lezáratlan [ a szövegben: %1").arg(text.mid(i)));
        const QString source = text.mid(i + 1, end - i - 1);
        TextSegment seg;
        seg.literal = literal;
        seg.source = source;
        try {
            Parser p(source, out.aggregates_, out.variables_);
            seg.expr = p.parseAll(seg.format);
        } catch (const ExpressionError& e) {
            throw ExpressionError(QStringLiteral("[%1]: %2").arg(source, e.text()));
        }
        out.segments_.push_back(std::move(seg));
        literal.clear();
        i = end + 1;
    }
    // Text after the last bracket gets a segment without an expression. An empty text gets one
    // too, so front() below has something to read.
    if (!literal.isEmpty() || out.segments_.empty()) {
        TextSegment seg;
        seg.literal = literal;
        out.segments_.push_back(std::move(seg));
    }
    // One segment without an expression means the text is the same for every row, and evaluate can
    // return it at once.
    out.constant_ = out.segments_.size() == 1 && !out.segments_.front().expr;
    if (out.constant_) out.constantText_ = out.segments_.front().literal;
    return out;
}

static std::optional<double> numberFromText(const QString& text);

// The number 0, or a text that reads as it (an amount column of a decimal field).
static bool isZero(const QVariant& v) {
    // Null and blank values are not zeros here, although toNumber reads them as 0. They go on to
    // formatValue, which has its own handling for them.
    if (v.isNull()) return false;
    if (fmt::isNumericValue(v)) return v.toDouble() == 0;
    const QString t = v.toString();
    if (t.trimmed().isEmpty()) return false;
    const auto d = numberFromText(t);
    return d && *d == 0;
}

QString CompiledText::evaluate(EvalContext& ctx, bool hideZeros) const {
    if (constant_) return constantText_;
    QString out;
    for (const TextSegment& s : segments_) {
        out += s.literal;
        if (!s.expr) continue;
        try {
            const QVariant v = s.expr->eval(ctx);
            // Hiding drops the expression's own output, format included; the literals around it
            // still print.
            if (!(hideZeros && isZero(v))) out += formatValue(v, s.format);
        } catch (const ExpressionError& e) {
            throw ExpressionError(QStringLiteral("[%1]: %2").arg(s.source, e.text()));
        }
    }
    return out;
}

std::optional<Format> formatByName(const QString& name) {
    static const std::pair<const char*, Format> names[] = {{"whole", Format::Whole},
                                                           {"money", Format::Money},
                                                           {"plain", Format::Plain},
                                                           {"date", Format::Date}};
    for (const auto& [n, f] : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return f;
    return std::nullopt;
}

// Removes grouping spaces, the no-break and narrow no-break ones too, before parsing: "1 234,50"
// is parsed as "1234,50". Nothing left counts as 0, and nullopt means the text is no number.
// Callers that must tell blank from zero test for it first.
static std::optional<double> numberFromText(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).remove(QChar(0x202F));
    if (t.isEmpty()) return 0.0;
    return fmt::parseNumberLoose(t);
}

double toNumber(const QVariant& value) {
    if (value.isNull()) return 0;
    // A boolean counts as 1 or 0 instead of going through its text.
    if (fmt::isNumericValue(value) || value.typeId() == QMetaType::Bool) return value.toDouble();
    const auto d = numberFromText(value.toString());
    if (!d) throw ExpressionError(QStringLiteral("nem szám: '%1'").arg(value.toString()));
    return *d;
}

QString formatValue(const QVariant& value, Format format) {
    // Null leaves before any conversion, so an empty amount does not turn into a formatted 0.
    if (format == Format::None || value.isNull()) return displayText(value);
    if (format == Format::Date) {
        if (value.typeId() == QMetaType::QDate) return fmt::formatDate(value.toDate());
        if (value.typeId() == QMetaType::QDateTime)
            return fmt::formatDate(value.toDateTime().date());
        // A date held as text is tried in the form fmt::parseDate knows, then as ISO. Text that is
        // neither prints unchanged, with its outer spaces.
        const QString t = value.toString().trimmed();
        const auto d = fmt::parseDate(t);
        if (d) return fmt::formatDate(*d);
        const QDate iso = QDate::fromString(t, Qt::ISODate);
        return iso.isValid() ? fmt::formatDate(iso) : value.toString();
    }
    double number;
    if (fmt::isNumericValue(value)) {
        number = value.toDouble();
    } else {
        const QString t = value.toString();
        // numberFromText would read a blank as 0, so blanks return first and the cell stays blank.
        if (t.trimmed().isEmpty()) return t;
        const auto d = numberFromText(t);
        if (!d) return t;
        number = *d;
    }
    switch (format) {
        case Format::Whole:
            return fmt::whole(number);
        case Format::Money:
            return fmt::money2(number);
        // Serves Plain; None and Date have returned above.
        default:
            return fmt::plain(number);
    }
}

}  // namespace report
