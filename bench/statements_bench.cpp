// Times the account statements on a generated tier's books: one partner's statement over ten
// years, the arrears list of every partner for one year, and one stairwell's block figures.
// They write only the scratch tables munka and nf.
#include "bench/bench_support.h"
#include "db/query.h"
#include "db/tdata.h"
#include "patterns/user_messages.h"
#include "statements/arrears_list.h"
#include "statements/block_statement.h"
#include "statements/partner_statement.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QSqlQuery>

#include <cstdio>

namespace {

// The benchmark functions receive only the State, so main hands them the books and the chosen
// ranges through these globals, filled before any benchmark runs.
BenchBooks* g_books = nullptr;
QString g_partner, g_first, g_last;
statements::PartnerRange g_stairwell;

// First column of the first row as text. A failed statement, an empty result and a NULL all come
// back as an empty string, so a caller can't tell them apart.
QString scalarText(const QString& sql) {
    QSqlQuery q(g_books->data().db());
    if (!q.exec(sql) || !q.next()) return {};
    return q.value(0).toString();
}

void PartnerStatementTenYears(benchmark::State& state) {
    RecordingMessages messages;
    // Both end years count, hence minus 9: for 2024 the span is 2015.01.01 to 2024.12.31, ten full
    // years.
    const QString from = QStringLiteral("%1.01.01").arg(g_books->year() - 9);
    const QString to = QStringLiteral("%1.12.31").arg(g_books->year());
    int rows = 0;
    for (auto _ : state) {
        statements::runPartnerStatement(g_books->data(), messages, g_partner,
                                        EnteredDate::fromText(from), EnteredDate::fromText(to));
        // The statement's rows are left in ZQ90, which the arrears list uses too, so the count is
        // taken here before another benchmark can replace it.
        rows = g_books->data().ZQ90.rowCount();
    }
    state.counters["rows"] = rows;
}

void ArrearsListAllPartnersOneYear(benchmark::State& state) {
    RecordingMessages messages;
    const QString from = QStringLiteral("%1.01.01").arg(g_books->year());
    const QString to = QStringLiteral("%1.12.31").arg(g_books->year());
    int rows = 0;
    for (auto _ : state) {
        // The lowest and highest partner codes as the range's ends take in the whole register.
        statements::runArrearsList(g_books->data(), messages, {g_first, g_last},
                                   EnteredDate::fromText(from), EnteredDate::fromText(to),
                                   statements::ArrearsKind::Both);
        rows = g_books->data().ZQ90.rowCount();
    }
    state.counters["partners"] = rows;
}

void BlockFiguresOneStairwell(benchmark::State& state) {
    const QString from = QStringLiteral("%1.01.01").arg(g_books->year());
    const QString to = QStringLiteral("%1.12.31").arg(g_books->year());
    // Kept from the last pass and reported as a counter, which shows whether the figures were
    // computed for a stairwell that has flats in it.
    double area = 0;
    for (auto _ : state)
        area = statements::computeBlockFigures(g_books->data(), g_stairwell,
                                               EnteredDate::fromText(from),
                                               EnteredDate::fromText(to), statements::BlockCodes{})
                   .blockArea;
    state.counters["m2"] = area;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchBooks books(argc, argv);
    g_books = &books;
    books.open();
    // MIN and MAX compare the codes as the database sorts them, the same order the middle partner
    // is picked by below: with 5000 partners the offset is 2500.
    g_first = scalarText(QStringLiteral("SELECT MIN(pKod) FROM partner"));
    g_last = scalarText(QStringLiteral("SELECT MAX(pKod) FROM partner"));
    // A partner from the middle of the register, and the first stairwell of the tier's
    // lepcsohazak.txt (in the working folder the demo wrote it to).
    g_partner =
        scalarText(QStringLiteral("SELECT pKod FROM partner ORDER BY pKod LIMIT 1 OFFSET %1")
                       .arg(scalarText(QStringLiteral("SELECT COUNT(*) DIV 2 FROM partner"))));
    // The result can be missing or present but empty; both end the program, since the block
    // benchmark needs one range and first() must not be called on an empty list.
    const auto stairs =
        statements::readStairwellRanges(books.workDir() + QStringLiteral("/lepcsohazak.txt"));
    if (!stairs || stairs->isEmpty()) {
        std::fprintf(stderr, "no lepcsohazak.txt in %s\n", qPrintable(books.workDir()));
        return 2;
    }
    g_stairwell = statements::rangeOfLine(stairs->first());
    std::printf("books: %s, year %d, partners %s..%s, statement of %s, stairwell %s..%s\n",
                books.serverDir().toLocal8Bit().constData(), books.year(), qPrintable(g_first),
                qPrintable(g_last), qPrintable(g_partner), qPrintable(g_stairwell.from),
                qPrintable(g_stairwell.to));
    // Real time, because work done in the database server's process would not show in this
    // program's CPU time. MinTime lets the library repeat each benchmark until about one second
    // has been measured, so the number of passes differs between them.
    for (auto* b :
         {benchmark::RegisterBenchmark("PartnerStatementTenYears", PartnerStatementTenYears),
          benchmark::RegisterBenchmark("ArrearsListAllPartnersOneYear",
                                       ArrearsListAllPartnersOneYear),
          benchmark::RegisterBenchmark("BlockFiguresOneStairwell", BlockFiguresOneStairwell)})
        b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
    // Initialize takes the library's own flags out of argv; anything it leaves besides the program
    // name is reported and ends the program with 2 before a benchmark has run.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    // Covers this process alone; the database server's memory is not in it.
    std::printf("peak RSS of this program: %.1f MB\n", BenchBooks::peakRssMb());
    benchmark::Shutdown();
    return 0;
}
