// The letters and the voting sheet rendered to PDF over real runs, and the voting sheet's
// objects where the laid-out report puts them.
#include "tests/report/report_test_support.h"

#include "letters/dunning_letters.h"
#include "patterns/user_messages.h"
#include "print/letter_reports.h"
#include "report/template_loader.h"

#include <QFile>

using namespace letters;

namespace {

// Renders the letters and the voting sheet from a small fixed data set and checks them in two
// ways: by the text read back from a PDF, and by the placed items of a prepared report. The data
// has to be queried first, with prepareDunningLetters for the letters and openVotingPartners for
// the sheet, because the report draws on the rows left in the shared data(). Files the tests write
// themselves go to workDir(). VotingReport reuses the same three partners.
class LetterReports : public ReportTest {
  protected:
    QString templateDir() const override { return siteDir(); }
    void SetUp() override {
        ReportTest::SetUp();
        // Voucher B17 carries payments of two partners. The balances are 5000 - 3000 = 2000 for
        // 010001, 1000 - 1000 = 0 for 010002 and 2000 - 0 = 2000 for 020001, so two of the three
        // owe.
        load(
            QStringLiteral("INSERT INTO oszlopkod (oKod, oMegn) VALUES ('a021', 'Felújítási "
                           "bank'), ('a07211', 'Üzemeltetési díj');\n"
                           "INSERT INTO partner (pKod, pTulajnev, pCim) VALUES ('010001', 'Kiss "
                           "Anna', 'Fő utca 1. 1/1'),"
                           " ('010002', 'Nagy Béla', 'Fő utca 1. 1/2'), ('020001', 'Tóth Cecília', "
                           "'Kert utca 2. 1/1');\n"
                           "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES "
                           "('E1', '2010.02.01', 'a07211', 5000, '010001'),"
                           " ('E2', '2010.03.01', 'a07211', 1000, '010002'), ('E3', '2010.03.01', "
                           "'a021', 2000, '020001');\n"
                           "INSERT INTO fej (fBszam, fKkelt) VALUES ('B17', '2010.02.10');\n"
                           "INSERT INTO tetelek (tBszam, toKod, tAosszeg, tPkod) VALUES ('B17', "
                           "'a021', 3000, '010001'), ('B17', 'a021', 1000, '010002')"));
    }
    RecordingMessages messages;
};

TEST_F(LetterReports, OneLetterPagePerOwingPartnerWithLetterheadAmountsAndDeadline) {
    // The letterhead comes from site.ini in the directory passed to dunningReport, so the file
    // must be written and closed before the report is built.
    QFile ini(workDir() + QStringLiteral("/site.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(
        "[cooperative]\nname=\"Napf\xc3\xa9ny Lak\xc3\xa1sszövetkezet\"\ncontact1=\"8000 "
        "Sz\xc3\xa9kesfeh\xc3\xa9rv\xc3\xa1r, "
        "Liget sor 4.\"\n");
    ini.close();
    // The returned run is dropped after the look at its refusal; the report below works from what
    // the preparation left in data().
    ASSERT_FALSE(prepareDunningLetters(data(), messages,
                                       {{QStringLiteral("010001"), QStringLiteral("010036")},
                                        {QStringLiteral("020001"), QStringLiteral("020099")}},
                                       EnteredDate(QDate(2010, 1, 1)),
                                       EnteredDate(QDate(2010, 12, 31)))
                     .refusal);
    const QString pdf = pdfPath(QStringLiteral("letters.pdf"));
    report::renderReportToPdf(
        data(),
        dunningReport({QStringLiteral("2010.12.31"), QStringLiteral("2011.01.15"),
                       QStringLiteral("12/2011"), QStringLiteral("Székesfehérvár")},
                      workDir()),
        pdf);
    const QStringList pages = pdfPages(pdf, false);
    // The paid-up 010002 leaves two pages for three partners. The assert also covers the indexing
    // of pages[0] and pages[1].
    ASSERT_EQ(pages.size(), 2);
    const QString& first = pages[0];
    // The three amounts are charged, paid and open: 5000, 3000 and 5000 - 3000 = 2000.
    for (const char* expected :
         {"Napfény Lakásszövetkezet", "8000 Székesfehérvár, Liget sor 4.", "Iktatószám: 12/2011",
          "Kiss Anna", "Fő utca 1. 1/1", "Partnerkód: 010001", "Tárgy: fizetési felszólítás",
          "Tisztelt Kiss Anna!", "2010.12.31-ig", "5 000 Ft", "3 000 Ft", "2 000 Ft",
          "Fizetési határidő:", "Székesfehérvár, 2011.01.15", "Tisztelettel:"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(first.contains(QStringLiteral("Nagy Béla")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Tisztelt Tóth Cecília!")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("2 000 Ft")));
    EXPECT_FALSE(pages.join(QString()).contains(QStringLiteral("Nagy Béla")));
}

// A letter band may be a little taller than the page's body while all of its objects fit: it
// prints whole, with its texts.
TEST_F(LetterReports, BandTallerThanThePageWithEveryObjectFittingKeepsItsTexts) {
    // The band is 1200 high, but its lower object ends at 400 + 20 = 420.
    QFile f(workDir() + QStringLiteral("/magas.frf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "<report><band kind=\"masterData\" top=\"38\" height=\"1200\">"
        "<text name=\"Elso\" left=\"40\" top=\"40\" width=\"300\" height=\"20\">Első sor</text>"
        "<text name=\"Masodik\" left=\"40\" top=\"400\" width=\"300\" height=\"20\">Második "
        "sor</text>"
        "</band></report>");
    f.close();
    report::ReportRequest r;
    r.templateName = QStringLiteral("magas.frf");
    const report::PreparedReport p = report::prepareReport(data(), r);
    QStringList texts;
    // Collecting over the pages makes the comparison strict: a text that is lost, printed again on
    // a further page or out of order changes the list.
    for (const auto& page : p.pages)
        for (const auto& item : page.items) texts << item.content;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Első sor"), QStringLiteral("Második sor")}));
}

// Where each named object of the voting sheet lands on the first page.
struct Placed {
    QMap<QString, QRectF> first;     // the first placement of each named object
    QMap<QString, int> count;        // how often each prints
    QMap<QString, QString> content;  // its first text
};

Placed placed(const report::PreparedReport& r) {
    Placed p;
    // Reads the first page alone, which must exist. Items without a text object or a name are
    // skipped, as there is no key to file them under.
    for (const report::PlacedItem& i : r.pages.at(0).items) {
        if (!i.text || i.text->name.isEmpty()) continue;
        // A row object such as Memo4 prints once per partner. The guard keeps the rectangle and
        // text of its first row while the counter below goes on, to 3 for three partners.
        if (!p.first.contains(i.text->name)) {
            p.first.insert(i.text->name, i.rect);
            p.content.insert(i.text->name, i.content);
        }
        ++p.count[i.text->name];
    }
    return p;
}

class VotingReport : public LetterReports {};

TEST_F(VotingReport, ObjectsStackByTheBlockHeights) {
    // The tops follow from the block heights. With title 50, body 80 and answer 25, the body is at
    // 50 + 73 = 123, the answer at 50 + 80 + 98 = 228 and the rows at 50 + 80 + 25 + 148 = 303;
    // the header band is 50 + 80 + 25 + 75 = 230 high.
    struct Case {
        int title;
        double body, answer, rows;  // tops
        double headerHeight;
    };
    // Defaults: the body at 123, the answer at 228, the rows at 303; a title of 100 moves all
    // of them down by 50.
    for (const Case c : {Case{50, 123, 228, 303, 230}, Case{100, 173, 278, 353, 280}}) {
        VotingSheet s = VotingSheet::defaults();
        s.title.height = c.title;
        s.from = QStringLiteral("010001");
        s.to = QStringLiteral("020001");
        // Must precede prepareReport, which lays out one row per partner found. The range takes in
        // the three partners, its upper bound 020001 included.
        openVotingPartners(data(), s.from, s.to);
        const report::PreparedReport r = report::prepareReport(data(), votingReport(s));
        const Placed p = placed(r);
        EXPECT_EQ(p.first[QStringLiteral("Memo1")], QRectF(48, 48, 700, c.title));
        EXPECT_EQ(p.first[QStringLiteral("Memo2")], QRectF(48, c.body, 700, 80));
        EXPECT_EQ(p.first[QStringLiteral("Memo3")], QRectF(48, c.answer, 700, 25));
        EXPECT_EQ(p.first[QStringLiteral("Memo4")], QRectF(28, c.rows, 168, 50));
        EXPECT_EQ(p.first[QStringLiteral("Memo5")], QRectF(204, c.rows, 150, 50));
        EXPECT_EQ(p.first[QStringLiteral("Memo6")], QRectF(364, c.rows, 360, 50));
        EXPECT_EQ(p.count[QStringLiteral("Memo4")], 3);  // one row per partner, 50 apart
        // The bands in r.source carry the adjusted height and top too, not just the placed items.
        EXPECT_EQ(r.source->findBand(QStringLiteral("PageHeader1"))->height, c.headerHeight);
        EXPECT_EQ(r.source->findBand(QStringLiteral("MasterData1"))->top, c.rows);
        EXPECT_EQ(p.content[QStringLiteral("Memo1")], QStringLiteral("Cim sor helye"));
        EXPECT_EQ(p.content[QStringLiteral("Memo3")], defaultAnswerLine());
        EXPECT_EQ(r.source->findText(QStringLiteral("Memo1"))->fontSize, 12);
        EXPECT_EQ(r.source->findText(QStringLiteral("Memo2"))->fontSize, 10);
    }
}

TEST_F(VotingReport, MissingBlockCountsNothingAndOtherObjectsKeepTheirPlace) {
    const QString path = workDir() + QStringLiteral("/kurta.frf");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // There is no Memo1 and no MasterData1 here. The tops 60 and 90 and the height 100 are
    // starting values that the adjustment has to replace.
    f.write(
        "<report><band name=\"PageHeader1\" kind=\"pageHeader\" top=\"48\" height=\"100\">"
        "<text name=\"Memo2\" left=\"0\" top=\"60\" width=\"100\" height=\"20\"/>"
        "<text name=\"Memo3\" left=\"0\" top=\"90\" width=\"100\" height=\"20\"/></band></report>");
    f.close();
    auto t = report::loadTemplate(path);
    // Changes the template in place. The defaults still carry a title height of 50, but without a
    // Memo1 it counts as 0: the answer lands at 178 and the band becomes 180 high, against 228 and
    // 230 with a title.
    adjustVotingTemplate(*t, VotingSheet::defaults());
    EXPECT_EQ(t->findText(QStringLiteral("Memo2"))->top, 73);       // no title: 0 + 73
    EXPECT_EQ(t->findText(QStringLiteral("Memo3"))->top, 80 + 98);  // body 80
    EXPECT_EQ(t->findBand(QStringLiteral("PageHeader1"))->height, 80 + 25 + 75);
}

TEST_F(VotingReport, PdfHasTheTextsAndOneRowPerPartnerOfTheRange) {
    VotingSheet s = VotingSheet::defaults();
    s.title.text = QStringLiteral("Szavazás a tetőfelújításról");
    s.body.text =
        QStringLiteral("Egyetért-e azzal, hogy a lépcsőház teteje 2011 tavaszán megújuljon?");
    s.from = QStringLiteral("010001");
    // The range ends before 020001, so Tóth Cecília must be absent from the text.
    s.to = QStringLiteral("010002");
    openVotingPartners(data(), s.from, s.to);
    const QString pdf = pdfPath(QStringLiteral("lista.pdf"));
    report::renderReportToPdf(data(), votingReport(s), pdf);
    const QString text = pdfPages(pdf).join(QLatin1Char('\f'));
    // The body is searched by its opening words, so it does not matter where the rest of the
    // sentence wraps.
    for (const char* expected : {"Szavazás a tetőfelújításról", "Egyetért-e azzal", "Igen", "Nem",
                                 "Kiss Anna", "Nagy Béla", "Fő utca 1. 1/2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains(QStringLiteral("Tóth Cecília")));
    // A reversed range lists nobody.
    openVotingPartners(data(), s.to, s.from);
    // The sheet still holds the forward range; the empty list comes from the query just opened
    // with the bounds swapped. The page is prepared all the same, with its title and no rows.
    const Placed p = placed(report::prepareReport(data(), votingReport(s)));
    // value() gives 0 for a name that was not placed, and it works on a const map.
    EXPECT_EQ(p.count.value(QStringLiteral("Memo4")), 0);
    EXPECT_EQ(p.count.value(QStringLiteral("Memo1")), 1);
}

}  // namespace
