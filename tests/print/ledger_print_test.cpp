// The journal-ledger print: landscape, the column titles on every page, a total after each month
// and the grand total, read back from the PDF's text.
#include "tests/report/report_test_support.h"

#include "ledger/journal_ledger.h"
#include "patterns/user_messages.h"
#include "print/ledger_reports.h"

namespace {

// Builds a journal ledger from sixty vouchers, prints it to PDF and checks the text read back.
// buildJournalLedger has to run before the report, which prints what it left in the shared data().
// A total is spread over two tiers, one text line above the other, so lineAndAbove fetches a
// labelled line together with the line over it and the test looks for one amount in each.
class LedgerPrint : public ReportTest {
  protected:
    QString templateDir() const override { return siteDir(); }
};

// The line of the layout text that holds what, and the nearest line above it with text.
std::pair<QString, QString> lineAndAbove(const QString& page, const QString& what) {
    const QStringList lines = page.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(what)) continue;
        // Blank lines are passed over, so one between the two tiers does no harm.
        for (int j = i - 1; j >= 0; --j)
            if (!lines[j].trimmed().isEmpty()) return {lines[i], lines[j]};
        return {lines[i], QString()};
    }
    // A text that is not found gives two empty strings, on which the contains checks of the totals
    // fail.
    return {};
}

TEST_F(LedgerPrint, TitlesOnEveryPageMonthTotalsAndTheGrandTotal) {
    // Sixty vouchers over three months: F1 (upper tier) gets 1000 + i, F19 (lower tier) 10 x i.
    QString sql = QStringLiteral(
        "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f011', 'Bank'), ('f191', 'Pénztár');\n");
    QStringList heads, lines;
    for (int i = 1; i <= 60; ++i) {
        // Twenty vouchers fall in each month: i = 20 gives 2010.01.20, i = 21 gives 2010.02.01 and
        // i = 60 gives 2010.03.20.
        const QString date = QStringLiteral("2010.%1.%2")
                                 .arg((i - 1) / 20 + 1, 2, 10, QLatin1Char('0'))
                                 .arg((i - 1) % 20 + 1, 2, 10, QLatin1Char('0'));
        heads << QStringLiteral("('B%1', '%2', '%2', 'OTP', 'Befizetés %1')")
                     .arg(i, 3, 10, QLatin1Char('0'))
                     .arg(date);
        lines << QStringLiteral("('B%1', 'f011', %2), ('B%1', 'f191', %3)")
                     .arg(i, 3, 10, QLatin1Char('0'))
                     .arg(1000 + i)
                     .arg(10 * i);
    }
    sql += QStringLiteral("INSERT INTO fej (fBszam, fTkelt, fKkelt, fEredeti, fSzoveg) VALUES ") +
           heads.join(QLatin1Char(',')) +
           QStringLiteral(";\nINSERT INTO tetelek (tBszam, toKod, tFosszeg) VALUES ") +
           lines.join(QLatin1Char(','));
    load(sql);
    RecordingMessages messages;
    const QString from = QStringLiteral("2010.01.01"), to = QStringLiteral("2010.12.31");
    ASSERT_FALSE(ledger::buildJournalLedger(data(), messages, EnteredDate::fromText(from),
                                            EnteredDate::fromText(to))
                     .refusal);
    const QString pdf = pdfPath(QStringLiteral("naplo.pdf"));
    report::renderReportToPdf(data(), ledger::journalLedgerReport(from, to, workDir()), pdf);

    // 842 x 595 points is A4 with the long side across.
    EXPECT_TRUE(pdfPageSize(pdf).startsWith(QStringLiteral("842 x 595")))
        << pdfPageSize(pdf).toStdString();
    const QStringList pages = pdfPages(pdf);
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Naplófőkönyv")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Időszak: 2010.01.01 – 2010.12.31")));
    for (int p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        for (const char* title : {"Bizonylat", "Teljesítés", "Kiegyenlítés", "Eredeti", "Szöveg"})
            EXPECT_TRUE(pages[p].contains(QString::fromUtf8(title))) << title;
        // simplified() turns line breaks and runs of blanks into single blanks, so a column title
        // can be matched as a whole word. Without the blank on both sides, F1 would also be found
        // inside F19.
        const QString words = pages[p].simplified() + QLatin1Char(' ');
        for (const ledger::LedgerColumn& c : ledger::ledgerColumns())
            EXPECT_TRUE(words.contains(QLatin1Char(' ') + c.field.mid(1) + QLatin1Char(' ')))
                << c.field.toStdString();
        EXPECT_TRUE(
            pages[p].contains(QStringLiteral("%1. oldal / %2").arg(p + 1).arg(pages.size())));
    }
    // Each month's total: F1 on the row's upper tier, F19 beside its label.
    const QString all = pages.join(QLatin1Char('\n'));
    EXPECT_EQ(all.count(QStringLiteral("Hónap összesen:")), 3);
    // For i = 1 to 20 the sum of i is 210, so the first month has 20 x 1000 + 210 = 20 210 above
    // and 10 x 210 = 2 100 below. The next two months sum to 610 and 1010 and the whole to 1830,
    // hence 61 830 and 18 300.
    const struct {
        const char* label;
        int nth;
        const char* upper;
        const char* lower;
    } totals[] = {{"Hónap összesen:", 0, "20 210", "2 100"},
                  {"Hónap összesen:", 1, "20 610", "6 100"},
                  {"Hónap összesen:", 2, "21 010", "10 100"},
                  {"Mindösszesen:", 0, "61 830", "18 300"}};
    for (const auto& t : totals) {
        SCOPED_TRACE(t.upper);
        QString rest = all;
        // Each pass cuts the text one character past the start of the label it finds, so the next
        // search meets the following one; nth = 2 skips two month totals.
        for (int n = 0; n < t.nth; ++n)
            rest = rest.mid(rest.indexOf(QString::fromUtf8(t.label)) + 1);
        const auto [line, above] = lineAndAbove(rest, QString::fromUtf8(t.label));
        EXPECT_TRUE(line.contains(QString::fromUtf8(t.lower))) << line.toStdString();
        EXPECT_TRUE(above.contains(QString::fromUtf8(t.upper))) << above.toStdString();
    }
    // Amounts of 0 print empty: a voucher row shows its two amounts only.
    const auto [voucherLine, _] = lineAndAbove(all, QStringLiteral("Befizetés 001"));
    // The blanks around the 0 keep the last digit of an amount such as 10 from matching.
    EXPECT_FALSE(voucherLine.contains(QStringLiteral(" 0 "))) << voucherLine.toStdString();
}

}  // namespace
