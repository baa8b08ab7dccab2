// Every shipped template printed as the program prints it, over books whose texts are as long as
// their columns allow (in wide letters) and whose amounts are the largest the entry takes: the text
// of every printed object is found whole inside that object in the PDF, so nothing is cut off and
// nothing runs over a neighbour.
#include "tests/report/report_test_support.h"

#include "ledger/journal_ledger.h"
#include "letters/dunning_letters.h"
#include "patterns/user_messages.h"
#include "print/ledger_reports.h"
#include "print/letter_reports.h"
#include "print/register_reports.h"
#include "print/statement_reports.h"
#include "print/voucher_reports.h"
#include "registers/column_code_register.h"
#include "registers/partner_register.h"
#include "report/report_render.h"
#include "vouchers/voucher_list.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace {

// n characters of wide letters in words, ending in tag: two values that differ only at their
// end, as the addresses of two flats of one house do.
QString wide(int n, const QString& tag) {
    // The pattern is 23 characters long. The accented capitals are tall as well as wide, so a
    // value made of them tests a box's height along with its width.
    const QString words = QStringLiteral("WŐMŰ ÁWMÉŐ ŰWÖMÜ ÓWŐMÍ ");
    QString s;
    while (s.size() < n) s += words;
    // Room is cut for the tag first, so the result has exactly n characters. For n = 45 and tag
    // "T0" the loop stops at 46, the cut leaves 43, and the tag brings it to 45. The tag must not
    // be longer than n.
    s.truncate(n - tag.size());
    return s + tag;
}

// The constant members hold the longest values. SetUp stores them in the books and the test later
// looks for the same members in the print, so a changed value stays in step on both sides.
class ShippedTemplates : public ReportTest {
  protected:
    QString templateDir() const override { return siteDir(); }

    void SetUp() override {
        ReportTest::SetUp();
        // The cooperative's name goes into site.ini in the work directory. The cases that pass
        // workDir() to their report function are the ones that expect this name on paper.
        QFile ini(workDir() + QStringLiteral("/site.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[cooperative]\nname=\"%1\"\ncontact1=\"%2\"\n")
                      .arg(cooperative, wide(100, QStringLiteral("K1")))
                      .toUtf8());
        // QFile buffers its writes, so the file is closed before any report can read it.
        ini.close();

        // All the inserts are gathered in one string, parted by semicolons, and run by a single
        // load at the end.
        QString sql = QStringLiteral(
            "INSERT INTO partner (pKod, pCim, pTulajnev, pTulajcim, pTulajTel, pTulajEmail, "
            "pCsoportos, pBank, pBanknev, pm2, pFo, pFeluj, pUzem, pTart) VALUES ");
        // Two partners differ only in their code and in the last character of each wide text. The
        // call fills all nine markers in one pass, so a percent sign inside a value could not be
        // taken for another marker.
        for (int i = 0; i < 2; ++i)
            sql += QStringLiteral(
                       "%1('%2', '%3', '%4', '%5', '%6', '%7', 'W', '%8', '%9', "
                       "99999.9999, 9999.9999, 999999.9999, 999999.9999, 999999.9999)")
                       .arg(i ? QStringLiteral(",") : QString(), codes[i], addresses[i], owners[i],
                            wide(100, QStringLiteral("T%1").arg(i)),
                            wide(45, QStringLiteral("P%1").arg(i)),
                            wide(100, QStringLiteral("E%1").arg(i)), account,
                            wide(45, QStringLiteral("B%1").arg(i)));
        sql += QStringLiteral(";\nINSERT INTO oszlopkod (oKod, oMegn, oSor, oOszlop) VALUES ");
        // A code for each journal-ledger column, the operating code of the charges among them.
        QStringList codeRows;
        // A column with prefix f01 gets the code f01999, and its name ends in f01. That gives
        // every column its own name, which the voucher case relies on when it looks for wide(45,
        // "f01").
        for (const ledger::LedgerColumn& c : ledger::ledgerColumns())
            codeRows << QStringLiteral("('%1', '%2', '999999', '999999')")
                            .arg(c.prefix + QStringLiteral("999"), wide(45, c.prefix));
        // The charges inserted below use this code, which the loop above does not make. Its name
        // is what the partner statement is expected to print.
        codeRows << QStringLiteral("('a07211', '%1', '999999', '999999')").arg(codeName);
        sql += codeRows.join(QLatin1Char(',')) + QStringLiteral(";\n");
        sql += QStringLiteral(
                   "INSERT INTO fej (fBszam, fRkelt, fTkelt, fKkelt, fEredeti, fSzoveg) VALUES "
                   "('%1', '2010.02.10', '2010.02.10', '2010.02.10', '%2', '%3');\n")
                   .arg(voucher, reference, text);
        QStringList lines;
        // One line per ledger column, with the amount in tFosszeg when the column is an upper one
        // and in tAosszeg otherwise, and zero in the other field. All lines belong to the first
        // partner.
        for (const ledger::LedgerColumn& c : ledger::ledgerColumns())
            lines << QStringLiteral("('%1', '%2', %3, %4, '%5')")
                         .arg(voucher, c.prefix + QStringLiteral("999"),
                              c.upper ? amount : QStringLiteral("0"),
                              c.upper ? QStringLiteral("0") : amount, codes[0]);
        sql += QStringLiteral(
                   "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) "
                   "VALUES ") +
               lines.join(QLatin1Char(',')) + QStringLiteral(";\n");
        // Each partner gets one charge. For the second partner it is the only entry, since the
        // voucher lines above all name the first one. %1 and %2 occur twice and are replaced in
        // both rows.
        sql += QStringLiteral(
                   "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES "
                   "('%1', '2010.02.01', 'a07211', %2, '%3'), ('%1', '2010.02.01', 'a07211', "
                   "%2, '%4')")
                   .arg(voucher, amount, codes[0], codes[1]);
        load(sql);
    }

    // Renders the request to a PDF and checks every printed object against it; returns the
    // objects' texts, one per line.
    QString printWhole(const report::ReportRequest& request) {
        // The file is named after the template, partner.frf giving partner.frf.pdf, so reports
        // from different templates do not overwrite each other within one test.
        const QString pdf = pdfPath(request.templateName + QStringLiteral(".pdf"));
        const report::PreparedReport r = report::prepareReport(data(), request);
        report::renderPdf(r, pdf);
        const QVector<PdfWord> words = pdfWords(pdf);
        QString all;
        // The page index of the prepared report is also used to pick the words of the PDF page, so
        // both must count pages from zero in the same order.
        for (int p = 0; p < static_cast<int>(r.pages.size()); ++p)
            for (const report::PlacedItem& item : r.pages[p].items) {
                // Items without a text object have nothing to compare.
                if (!item.text) continue;
                all += item.content + QLatin1Char('\n');
                // Spaces are dropped on both sides, because a text wrapped over several lines
                // comes back from the PDF with different gaps. What remains must match exactly, so
                // a missing letter or one from a neighbour fails.
                const QString expected = withoutSpaces(item.content);
                if (expected.isEmpty()) continue;
                // EXPECT is needed here: ASSERT returns without a value, which a function
                // returning QString does not allow. It also lets the remaining objects be checked
                // after a failure.
                EXPECT_EQ(withoutSpaces(textInside(words, p, item.rect)), expected)
                    << request.templateName.toStdString() << ", " << item.text->name.toStdString()
                    << ", page " << p + 1;
            }
        return all;
    }

    const QString cooperative = wide(100, QStringLiteral("SZ"));
    const QString codes[2] = {QStringLiteral("999998"), QStringLiteral("999999")};
    const QString addresses[2] = {wide(100, QStringLiteral("A1")), wide(100, QStringLiteral("A2"))};
    const QString owners[2] = {wide(100, QStringLiteral("N1")), wide(100, QStringLiteral("N2"))};
    const QString account = QStringLiteral("1234567890").repeated(4);
    const QString codeName = wide(45, QStringLiteral("UZ"));
    const QString voucher = QStringLiteral("WŐMŰWÁMW");
    const QString reference = wide(45, QStringLiteral("ER"));
    const QString text = wide(45, QStringLiteral("SZ"));
    // This text goes into the SQL without quotes, so it must keep a decimal point. The voucher
    // prints it as 999 999 999,99.
    const QString amount = QStringLiteral("999999999.99");
    // The year encloses the voucher date, 2010.02.10, and the charge date, 2010.02.01, so the
    // period reports find both.
    const QString from = QStringLiteral("2010.01.01"), to = QStringLiteral("2010.12.31");
    RecordingMessages messages;
};

TEST_F(ShippedTemplates, EveryFieldPrintsWholeWithTheLongestValues) {
    using namespace statements;
    const PartnerRange both{codes[0], codes[1]};
    struct Case {
        const char* what;
        // The request is made by a function, not stored ready, because each case first opens or
        // computes its own data. That must happen just before its print, since all the cases share
        // one data().
        std::function<report::ReportRequest()> run;
        QStringList values;  // each found whole in one printed object
    };
    const std::vector<Case> cases{
        {"partner list",
         [&] {
             partners::openOrdered(data(), QStringLiteral("pKod"));
             return partners::listReport();
         },
         {addresses[0], addresses[1], owners[0], owners[1], account, codes[1]}},
        {"column codes",
         [&] {
             columncodes::openUnordered(data());
             return columncodes::listReport();
         },
         {codeName, QStringLiteral("999999")}},
        {"voucher",
         [&] {
             vouchers::openHeaders(data());
             vouchers::followCurrent(data());
             return vouchers::voucherReport(vouchers::printTotals(data()));
         },
         {voucher, reference, text, wide(45, QStringLiteral("f01")),
          QStringLiteral("999 999 999,99")}},
        {"partner statement",
         [&] {
             const PartnerStatement s =
                 runPartnerStatement(data(), messages, codes[0], EnteredDate::fromText(from),
                                     EnteredDate::fromText(to));
             EXPECT_FALSE(s.refusal);
             return partnerStatementReport(s, codes[0], from, to, workDir());
         },
         {cooperative, owners[0], addresses[0], codeName, voucher}},
        {"arrears list",
         [&] {
             const ArrearsRun s =
                 runArrearsList(data(), messages, both, EnteredDate::fromText(from),
                                EnteredDate::fromText(to), ArrearsKind::Both);
             EXPECT_TRUE(s);
             return arrearsReport(*s, both, from, to, workDir());
         },
         {cooperative, addresses[0], addresses[1], owners[0], owners[1]}},
        {"block statement",
         [&] {
             EXPECT_FALSE(writeBlockGroup(data(), messages, {both}, EnteredDate::fromText(from),
                                          EnteredDate::fromText(to), BlockCodes{})
                              .refusal);
             return blockReport(from, to, BlockCodes{}, workDir());
         },
         {cooperative, codes[0], codes[1]}},
        {"dunning letters",
         [&] {
             EXPECT_FALSE(letters::prepareDunningLetters(data(), messages, {both},
                                                         EnteredDate::fromText(from),
                                                         EnteredDate::fromText(to))
                              .refusal);
             return letters::dunningReport(
                 {to, QStringLiteral("2011.01.15"), wide(45, QStringLiteral("IK")),
                  wide(45, QStringLiteral("HE"))},
                 workDir());
         },
         {cooperative, owners[0], owners[1], addresses[0], addresses[1]}},
        {"voting sheet",
         [&] {
             letters::openVotingPartners(data(), codes[0], codes[1]);
             return letters::votingReport(letters::VotingSheet::defaults());
         },
         {owners[0], owners[1], addresses[0], addresses[1], codes[0]}},
        {"journal-ledger",
         [&] {
             EXPECT_FALSE(ledger::buildJournalLedger(data(), messages, EnteredDate::fromText(from),
                                                     EnteredDate::fromText(to))
                              .refusal);
             // The ledger is expected to show whole amounts: 999999999.99 rounds up to 1 000 000
             // 000, one digit more than the whole part entered, so this is the widest figure its
             // columns must hold.
             return ledger::journalLedgerReport(from, to, workDir());
         },
         {cooperative, voucher, reference, text, QStringLiteral("1 000 000 000")}},
    };
    QStringList printed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const report::ReportRequest request = c.run();
        printed << request.templateName;
        // Objects are joined by line breaks and no expected value contains one, so a value found
        // in this text lies within a single object.
        const QString all = printWhole(request);
        for (const QString& v : c.values)
            EXPECT_TRUE(all.contains(v)) << c.what << ": " << v.toStdString();
    }
    // Checked once after all the cases, so a message from any of them fails the test and its text
    // is shown.
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();

    // No shipped template is left out.
    QStringList shipped = QDir(siteDir()).entryList({QStringLiteral("*.frf")}, QDir::Files);
    // The voting template is added by name, so it must have been printed even if the directory
    // listing does not return it.
    shipped << letters::votingTemplateName();
    // A new .frf file in the site directory fails here until a case above prints it.
    for (const QString& t : shipped) EXPECT_TRUE(printed.contains(t)) << t.toStdString();
}

}  // namespace
