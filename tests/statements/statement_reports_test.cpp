// The three statement templates rendered to PDF over real runs: rows, totals and headings.
#include "print/statement_reports.h"
#include "tests/report/report_test_support.h"

#include "db/query.h"
#include "patterns/user_messages.h"

using namespace statements;

namespace {

// Seeds three partners in two stairwells, runs a statement over them and searches the text of the
// PDF made from it. Each test first runs the statement code against data(), then renders, because
// the report is drawn from the same data() the run has just worked on. The expected figures follow
// from the rows loaded in SetUp, so a changed amount, area or rate there moves the totals in
// several tests.
class StatementReports : public ReportTest {
  protected:
    QString templateDir() const override { return siteDir(); }
    // The base SetUp comes first, since load needs the database it prepares. Due per partner:
    // 010001 has 3000 + 2000, 010002 has 1000, 020001 has 12000. The only payment is the 4000 on
    // voucher B17, so all three partners end up owing.
    void SetUp() override {
        ReportTest::SetUp();
        load(
            QStringLiteral("INSERT INTO oszlopkod (oKod, oMegn) VALUES ('a021', 'Felújítási "
                           "bank'), ('a07211', 'Üzemeltetési díj');\n"
                           "INSERT INTO partner (pKod, pTulajnev, pCim, pm2, pFeluj, pUzem) VALUES"
                           " ('010001', 'Kiss Anna', 'Fő utca 1. 1/1', 60, 50, 100), ('010002', "
                           "'Nagy Béla', 'Fő utca 1. 1/2', 40, 50, 100),"
                           " ('020001', 'Tóth Cecília', 'Kert utca 2. 1/1', 70, 10, 20);\n"
                           "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES "
                           "('E1', '2010.02.01', 'a07211', 3000, '010001'),"
                           " ('E2', '2010.03.01', 'a07211', 2000, '010001'), ('E3', '2010.03.01', "
                           "'a07211', 1000, '010002'),"
                           " ('E4', '2010.03.01', 'a021', 12000, '020001');\n"
                           "INSERT INTO fej (fBszam, fKkelt) VALUES ('B17', '2010.02.10');\n"
                           "INSERT INTO tetelek (tBszam, toKod, tAosszeg, tPkod) VALUES ('B17', "
                           "'a021', 4000, '010001')"));
    }
    // Joins the pages with a form feed, so one search covers the whole document while a text
    // cannot match across a page break by accident.
    QString render(const report::ReportRequest& request, const QString& name) {
        const QString pdf = pdfPath(name);
        report::renderReportToPdf(data(), request, pdf);
        return pdfPages(pdf).join(QLatin1Char('\f'));
    }
    RecordingMessages messages;
};

TEST_F(StatementReports, PartnerStatementShowsRowsTotalsAndBalance) {
    const QString from = QStringLiteral("2010.01.01"), to = QStringLiteral("2010.12.31");
    const PartnerStatement s =
        runPartnerStatement(data(), messages, QStringLiteral("010001"), EnteredDate::fromText(from),
                            EnteredDate::fromText(to));
    // The period goes in a second time as plain text, and the heading is expected to show it as
    // typed.
    const QString text =
        render(partnerStatementReport(s, QStringLiteral("010001"), from, to, workDir()),
               QStringLiteral("f.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("Folyószámla kivonat")));
    EXPECT_TRUE(text.contains(QStringLiteral("Kiss Anna")));
    EXPECT_TRUE(text.contains(QStringLiteral("2010.01.01 – 2010.12.31")));
    EXPECT_TRUE(text.contains(QStringLiteral("B17")));
    EXPECT_TRUE(text.contains(QStringLiteral("Üzemeltetési díj")));
    EXPECT_TRUE(text.contains(QStringLiteral("5 000")));
    // The balance here is paid less due: 4000 - 5000 = -1000. The arrears list below counts the
    // other way round.
    EXPECT_TRUE(text.contains(QStringLiteral("Hátralék: -1 000")));
    EXPECT_EQ(pdfPageSize(pdfPath(QStringLiteral("f.pdf"))).contains(QStringLiteral("A4")), true);
}

TEST_F(StatementReports, ArrearsListShowsTitleRangeRowsAndTotals) {
    const QString from = QStringLiteral("2010.01.01"), to = QStringLiteral("2010.12.31");
    const PartnerRange range{QStringLiteral("010001"), QStringLiteral("020001")};
    const auto s = runArrearsList(data(), messages, range, EnteredDate::fromText(from),
                                  EnteredDate::fromText(to), ArrearsKind::Arrears);
    // Stops the test on a refusal, because *s is read next.
    ASSERT_TRUE(s);
    const QString text =
        render(arrearsReport(*s, range, from, to, workDir()), QStringLiteral("t.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("(Hátralékos)")));
    EXPECT_TRUE(text.contains(QStringLiteral("010001 – 020001")));
    EXPECT_TRUE(text.contains(QStringLiteral("Kiss Anna")));
    EXPECT_TRUE(text.contains(QStringLiteral("Nagy Béla")));
    EXPECT_TRUE(text.contains(QStringLiteral("Tóth Cecília")));
    EXPECT_TRUE(text.contains(QStringLiteral("18 000")));  // 6000 + 12000 due
    // Due less paid over the whole range: 18000 - 4000 = 14000, which is 1000 + 1000 + 12000 for
    // the three partners.
    EXPECT_TRUE(text.contains(QStringLiteral("Hátralék: 14 000")));
}

TEST_F(StatementReports, BlockTableIsLandscapeWithOneLinePerStairwell) {
    const QString from = QStringLiteral("2010.01.01"), to = QStringLiteral("2010.12.31");
    // The two stairwells are passed in reverse code order on purpose, so the order checked below
    // cannot simply be the order of this list. This call has to succeed before the report is
    // rendered from data().
    ASSERT_FALSE(writeBlockGroup(data(), messages,
                                 {{QStringLiteral("020001"), QStringLiteral("020099")},
                                  {QStringLiteral("010001"), QStringLiteral("010002")}},
                                 EnteredDate::fromText(from), EnteredDate::fromText(to),
                                 BlockCodes{})
                     .refusal);
    const QString pdf = pdfPath(QStringLiteral("b.pdf"));
    report::renderReportToPdf(data(), blockReport(from, to, BlockCodes{}, workDir()), pdf);
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    // Landscape A4 is about 842 by 595 points. Only the first two digits are compared, so rounding
    // to 841 or 842 passes, while an upright page would start with 59.
    EXPECT_TRUE(pdfPageSize(pdf).startsWith(QStringLiteral("84")))
        << pdfPageSize(pdf).toStdString();
    const QStringList lines = pages[0].split(QLatin1Char('\n'));
    int first = -1, second = -1;
    for (int i = 0; i < lines.size(); ++i) {
        // Lines are trimmed because the extracted text may be indented to keep the layout. An
        // index left at -1 means the stairwell was not found.
        if (lines[i].trimmed().startsWith(QStringLiteral("010001"))) first = i;
        if (lines[i].trimmed().startsWith(QStringLiteral("020001"))) second = i;
    }
    ASSERT_GE(first, 0);
    EXPECT_GT(second, first);
    EXPECT_TRUE(
        lines[first].contains(QStringLiteral("120 000")));  // block operating 100 x 100 m2 x 12
    // 12 000 is the amount of charge E4. Area times rate over 12 months would give 70 x 20 x 12 =
    // 16 800 or 70 x 10 x 12 = 8 400 for this block, so neither can be mistaken for it.
    EXPECT_TRUE(lines[second].contains(QStringLiteral("12 000")));
    // The test sets no codes itself, so this is the code range shown for a default BlockCodes.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("a021 – f31")));
}

}  // namespace
