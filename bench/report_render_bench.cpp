// Times the report engine on a large partner list: 5,000 partners on 100 pages, laid out and
// written to PDF, on a private server of its own.
#include "db/database_session.h"
#include "db/db_error.h"
#include "db/tdata.h"
#include "report/report_call.h"
#include "report/report_render.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

// 50 rows of 20 units fill a page between the header and the footer: 100 pages exactly.
const char* kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report>
  <page size="A4" left="30" top="30" right="30" bottom="30"/>
  <band name="PageHeader1" kind="pageHeader" top="0" height="24">
    <text name="H1" left="30" top="0" width="70" height="20" bold="true" frame="bottom">Kód</text>
    <text name="H2" left="100" top="0" width="250" height="20" bold="true" frame="bottom">Tulajdonos</text>
    <text name="H3" left="350" top="0" width="280" height="20" bold="true" frame="bottom">Cím</text>
    <text name="H4" left="630" top="0" width="130" height="20" bold="true" align="right" frame="bottom">Terület (m2)</text>
  </band>
  <band name="MasterData1" kind="masterData" dataset="frDBDataSet6" top="100" height="20">
    <text name="Kod" left="30" top="100" width="70" height="20">[Data.ZQ30."pKod"]</text>
    <text name="Nev" left="100" top="100" width="250" height="20">[Data.ZQ30."pTulajnev"]</text>
    <text name="Cim" left="350" top="100" width="280" height="20">[Data.ZQ30."pCim"]</text>
    <text name="Terulet" left="630" top="100" width="130" height="20" align="right">[Data.ZQ30."pm2" | money]</text>
  </band>
  <band name="PageFooter1" kind="pageFooter" top="0" height="30">
    <text name="Oldal" left="30" top="6" width="730" height="20" align="center">[PAGE#]/[TOTALPAGES]. oldal, lapösszeg: [SUM(Data.ZQ30."pm2") | money] m2</text>
  </band>
</report>
)";

// Tied to the template and to the page check in main: at 50 rows a page, 5000 / 50 = 100 pages. A
// change here needs the check changed with it.
constexpr int kPartners = 5000;
// Odd, so that the median is a measured run: with 5 values the sorted index 5 / 2 = 2 is the
// middle one.
constexpr int kRuns = 5;

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QGuiApplication is constructed, so this has to come
    // first. Without a display the offscreen plugin still gives fonts and painting; a value
    // already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    // Holds the server's data, the template and the PDF, and is deleted with everything in it when
    // main returns. It is declared before the session, so it outlives it.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vzbench-XXXXXX"));
    DatabaseTarget target;
    target.serverDir = dir.filePath(QStringLiteral("server"));
    DatabaseSession session(target);
    TData data;
    int status = 0;
    try {
        session.open(data);
        data.execute(QStringLiteral("DELETE FROM partner"));
        // The zero-padded codes make text order equal number order. For seq 40 the row gets code
        // 000040, house 40 DIV 40 + 1 = 2, door 40 MOD 40 + 1 = 1 and area 40 + 3 + 0.25 = 43.25.
        // The seq_1_to_N table comes from MariaDB's sequence engine.
        data.execute(
            QStringLiteral("INSERT INTO partner (pKod, pTulajnev, pCim, pm2) "
                           "SELECT LPAD(seq, 6, '0'), CONCAT('Tulajdonos Ödön Űrhajós ', seq), "
                           "CONCAT('Kőszegi utca ', seq DIV 40 + 1, '. ', seq MOD 40 + 1, '. "
                           "ajtó'), 40 + seq MOD 37 + 0.25 "
                           "FROM seq_1_to_%1")
                .arg(kPartners));
        // The template's fields read from ZQ30 by name, so the query is open before the first
        // layout. Every run works on this same open query.
        data.ZQ30.setSql(QStringLiteral("SELECT * FROM partner ORDER BY pKod"));
        data.ZQ30.open();

        QFile f(dir.filePath(QStringLiteral("partnerlista.frf")));
        if (!f.open(QIODevice::WriteOnly) || f.write(kTemplate) < 0)
            throw AppError(f.errorString());
        // Closing flushes the buffered text to disk before the report engine needs the template.
        f.close();
        // The request gives the template as a bare file name, so the working folder becomes the
        // one it was just written to.
        QDir::setCurrent(dir.path());
        report::ReportRequest req;
        req.templateName = QStringLiteral("partnerlista.frf");
        const QString pdf = dir.filePath(QStringLiteral("partnerlista.pdf"));

        std::vector<double> layout, render, total;
        size_t pages = 0;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer t;
            t.start();
            const report::PreparedReport r = report::prepareReport(data, req);
            // The timer is not restarted between the two steps, so the second reading includes the
            // first: 300 ms here and 800 ms after the PDF give 500 ms for rendering.
            const double laid = t.nsecsElapsed() / 1e6;
            report::renderPdf(r, pdf);
            const double all = t.nsecsElapsed() / 1e6;
            layout.push_back(laid);
            render.push_back(all - laid);
            total.push_back(all);
            pages = r.pages.size();
        }
        // Takes its vector by value, so sorting leaves the caller's run order alone. The three
        // medians are taken separately, so layout and PDF need not add up to the total.
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        out << QStringLiteral(
                   "report_render: %1 partners, %2 pages, PDF %3 KiB; median of %4 runs: "
                   "layout %5 ms, PDF %6 ms, total %7 ms (target < 2000 ms)\n")
                   .arg(kPartners)
                   .arg(pages)
                   .arg(QFileInfo(pdf).size() / 1024)
                   .arg(kRuns)
                   .arg(median(layout), 0, 'f', 0)
                   .arg(median(render), 0, 'f', 0)
                   .arg(median(total), 0, 'f', 0);
        // A different page count means the layout changed and the times no longer describe the
        // same work, so the program exits with 1. The time target is only printed and does not
        // affect the exit status.
        if (pages != 100) {
            out << "unexpected page count\n";
            status = 1;
        }
    } catch (const DbError& e) {
        out << "database: " << e.text() << '\n';
        status = 3;
    } catch (const AppError& e) {
        out << e.text() << '\n';
        status = 3;
    }
    // Reached after success and after either caught error, while the temporary folder with the
    // server's files still exists.
    session.close(data);
    return status;
}
