// Template texts: expressions, formats and their faults, as a table of cases.
#include "report/report_expression.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QHash>

using namespace report;

namespace {

// Variables and fields from tables; aggregates count as 7.
class TableContext : public EvalContext {
  public:
    // The name is lowered before the lookup, so keys in vars must be lower case: "[v_F]" finds
    // "v_f". An unknown name gives an empty string, which is why "[v_nincs]" prints nothing.
    QVariant variable(const QString& name) override {
        return vars.value(name.toLower(), QString());
    }
    // The "ds:" prefix keeps a field reached through a dataset name apart from one reached through
    // a query name. Here the key is matched exactly as spelled, and a missing key gives an invalid
    // QVariant.
    QVariant field(const FieldExpr& f) override {
        return fields.value((f.viaDataset ? QStringLiteral("ds:") : QString()) + f.source +
                            QLatin1Char('.') + f.field);
    }
    // The argument is ignored: Count answers 3 and every other function 7.5, so the SUM case
    // prints "7,50" although pm2 is 53.37.
    QVariant aggregate(const AggregateExpr& a) override {
        return a.func == AggregateExpr::Func::Count ? QVariant(qint64(3)) : QVariant(7.5);
    }
    // v_f is text with a digit space and a decimal comma. It prints untouched when alone, but
    // counts as 1234.5 once a number is needed: "[v_F * 2 | plain]" gives 2469.
    QHash<QString, QVariant> vars{{QStringLiteral("v_f"), QStringLiteral("1 234,5")},
                                  {QStringLiteral("v_text"), QStringLiteral("Igen")},
                                  {QStringLiteral("v_n"), 2},
                                  {QStringLiteral("v_neg"), -1234.567}};
    // The invalid QVariant of pFo plays an empty database value, which has to print as nothing
    // even under a number format.
    QHash<QString, QVariant> fields{
        {QStringLiteral("ZQ30.pKod"), QStringLiteral("1001")},
        {QStringLiteral("ZQ30.pm2"), 53.37},
        {QStringLiteral("ZQ30.pFo"), QVariant()},
        {QStringLiteral("ZQ90.felso"), 100.5},
        {QStringLiteral("ZQ90.also"), 100.0},
        {QStringLiteral("ZQ10.fKkelt"), QDate(2010, 5, 31)},
        {QStringLiteral("ds:frDBDataSet6.pKod"), QStringLiteral("via dataset")}};
};

}  // namespace

// Each text is compiled and evaluated in one go, and the printed string is compared, so rounding,
// digit grouping and the decimal comma are checked along with the value.
TEST(ReportExpressions, EvaluateToTheExpectedText) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // A plus sign joins when a side is not a number (2 and "Igen" give "2Igen") and adds otherwise
    // (2 + 1 gives 3). Under whole, 0.5 becomes 1 and 1234.5 becomes 1 235. A doubled opening
    // bracket prints one bracket, and a closing bracket inside quotes does not end the expression.
    const Case cases[] = {
        {"plain text, no brackets", "plain text, no brackets"},
        {"", ""},
        {"[[literal] bracket", "[literal] bracket"},
        {"Kód: [Data.ZQ30.\"pKod\"]!", "Kód: 1001!"},
        {"[DATA.ZQ30.pKod]", "1001"},
        {"[frDBDataSet6.\"pKod\"]", "via dataset"},
        {"[Data.ZQ30.\"pm2\"]", "53,37"},
        {"[Data.ZQ30.\"pm2\" | money]", "53,37"},
        {"[Data.ZQ30.\"pm2\" | whole]", "53"},
        {"[Data.ZQ30.\"pFo\" | whole]", ""},
        {"[Data.ZQ30.\"pm2\" * 1000 | money]", "53 370,00"},
        {"[Data.ZQ90.\"felso\" - Data.ZQ90.\"also\"]", "0,5"},
        {"[Data.ZQ90.\"felso\" - Data.ZQ90.\"also\" | whole]", "1"},
        {"[Data.ZQ10.\"fKkelt\"]", "2010.05.31"},
        {"[Data.ZQ10.\"fKkelt\" | date]", "2010.05.31"},
        {"['2010.5.1' | date]", "2010.05.01"},
        {"['2010-05-01' | DATE]", "2010.05.01"},
        {"['nem dátum' | date]", "nem dátum"},
        {"[v_F]", "1 234,5"},
        {"[v_F | whole]", "1 235"},
        {"[v_F | money]", "1 234,50"},
        {"[v_F * 2 | plain]", "2469"},
        {"[v_neg | money]", "-1 234,57"},
        {"[v_neg | whole]", "-1 235"},
        {"[v_text | whole]", "Igen"},
        {"[v_nincs]", ""},
        {"[v_n + 1]", "3"},
        {"[v_n + v_text]", "2Igen"},
        {"[v_text + ' és ' + 'Nem']", "Igen és Nem"},
        {"[-(v_n - 5) * 2 / 4]", "1,5"},
        {"[1.5 + 1]", "2,5"},
        {"[SUM(Data.ZQ30.\"pm2\") | money] / [COUNT()] / [COUNT(MasterData1)]", "7,50 / 3 / 3"},
        {"['it''s']", "it's"},
        {"[ 'a]b' ]", "a]b"},
    };
    for (const Case& c : cases) {
        TableContext ctx;
        // An unexpected fault is turned into a failure that names the text, so the remaining cases
        // still run.
        try {
            EXPECT_EQ(compileText(QString::fromUtf8(c.text)).evaluate(ctx),
                      QString::fromUtf8(c.expected))
                << c.text;
        } catch (const ExpressionError& e) {
            ADD_FAILURE() << c.text << ": " << e.text().toStdString();
        }
    }
}

TEST(ReportExpressions, FaultsAreReportedWithTheExpression) {
    struct Case {
        const char* text;
        const char* error;
    };
    // An unclosed bracket is reported with the text from that bracket on, without the "a " before
    // it. An unclosed quote swallows the closing bracket and so ends in the same message. The
    // other faults begin with the whole bracketed expression.
    const Case cases[] = {
        {"a [v_F", "lezáratlan [ a szövegben: [v_F"},
        {"[]", "[]: hiányzó kifejezés"},
        {"[v_F | pénz]", "[v_F | pénz]: ismeretlen formátum: pénz"},
        {"[Data.ZQ30]", "[Data.ZQ30]: ismeretlen hivatkozás: Data.ZQ30"},
        {"[a.b.c.d]", "[a.b.c.d]: ismeretlen hivatkozás: a.b.c.d"},
        {"[MAX(1)]", "[MAX(1)]: ismeretlen függvény: MAX"},
        {"[(1 + 2]", "[(1 + 2]: hiányzó )"},
        {"[1 2]", "[1 2]: váratlan jel: 2"},
        {"[Data.ZQ30.\"pKod]", "lezáratlan [ a szövegben: [Data.ZQ30.\"pKod]"},
        {"['abc]", "lezáratlan [ a szövegben: ['abc]"},
    };
    for (const Case& c : cases) {
        // ADD_FAILURE only records and throws nothing, so a text that compiles does not reach the
        // handler below.
        try {
            compileText(QString::fromUtf8(c.text));
            ADD_FAILURE() << c.text << " compiled";
        } catch (const ExpressionError& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.error)) << c.text;
        }
    }
    // Compiling succeeds; computing fails on the row that holds the bad value.
    TableContext ctx;
    // v_text holds "Igen", which is no number, and v_n - 2 is 0, a division by zero.
    for (const char* text : {"[v_text * 2]", "[1 / (v_n - 2)]"})
        EXPECT_THROW(compileText(QLatin1String(text)).evaluate(ctx), ExpressionError) << text;
}

TEST(ReportExpressions, CompiledTextsKnowWhatTheyRead) {
    const CompiledText constant = compileText(QStringLiteral("Összesen"));
    EXPECT_TRUE(constant.isConstant());
    const CompiledText t = compileText(QStringLiteral("[PAGE#]/[TOTALPAGES] [SUM(v_F)] [v_F]"));
    EXPECT_FALSE(t.isConstant());
    // Names keep their spelling and the order of the text. v_F stands both inside SUM and alone,
    // yet is listed once.
    EXPECT_EQ(t.variableNames(), QStringList({QStringLiteral("PAGE#"), QStringLiteral("TOTALPAGES"),
                                              QStringLiteral("v_F")}));
    EXPECT_EQ(t.aggregates().size(), 1u);
}
