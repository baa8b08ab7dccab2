// Times the dunning letter run on a generated tier's books: every stairwell of the tier's
// lepcsohazak.txt checked, one year, up to the letter rows. It writes only the scratch table munka.
#include "bench/bench_support.h"
#include "db/query.h"
#include "db/tdata.h"
#include "letters/dunning_letters.h"
#include "patterns/user_messages.h"
#include "statements/work_ledger.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

BenchBooks* g_books = nullptr;
QVector<statements::PartnerRange> g_stairwells;

void DunningAllStairwellsOneYear(benchmark::State& state) {
    RecordingMessages messages;
    const EnteredDate from(QDate(g_books->year(), 1, 1));
    const EnteredDate to(QDate(g_books->year(), 12, 31));
    qsizetype letters = 0;
    for (auto _ : state) {
        const letters::DunningRun run =
            letters::prepareDunningLetters(g_books->data(), messages, g_stairwells, from, to);
        if (run.refusal) {
            state.SkipWithError("the fill ended");
            return;
        }
        letters = letters::letterRecipients(run).size();
    }
    state.counters["partners"] = g_books->data().ZQ90.rowCount();
    state.counters["letters"] = static_cast<double>(letters);
}

// One run step by step, to show where the time goes: emptying the previous run's rows, the
// fill, the letter query.
void printSteps() {
    TData& data = g_books->data();
    RecordingMessages messages;
    const EnteredDate from(QDate(g_books->year(), 1, 1));
    const EnteredDate to(QDate(g_books->year(), 12, 31));
    letters::prepareDunningLetters(data, messages, g_stairwells, from, to);  // rows to empty
    QElapsedTimer t;
    t.start();
    data.execute(QStringLiteral("DELETE FROM munka"));
    const qint64 clear = t.restart();
    statements::PartnerFilter filter = statements::PartnerFilter::range(g_stairwells.first());
    filter.more = g_stairwells.mid(1);
    filter.rows = statements::WorkRows::PartnerSums;
    statements::RunReport run(messages);
    statements::fillWorkLedger(data, run, filter, from, to);
    const qint64 fill = t.restart();
    letters::prepareDunningLetters(data, messages, {}, from, to);
    const qint64 emptyRun = t.restart();
    std::printf(
        "steps: empty the previous rows %lld ms, fill %lld ms, clear and query of an empty ledger "
        "%lld ms\n",
        clear, fill, emptyRun);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchBooks books(argc, argv);
    g_books = &books;
    books.open();
    // The tier's stairwells, in the working folder the demo wrote them to.
    const auto lines =
        statements::readStairwellRanges(books.workDir() + QStringLiteral("/lepcsohazak.txt"));
    if (!lines || lines->isEmpty()) {
        std::fprintf(stderr, "no lepcsohazak.txt in %s\n", qPrintable(books.workDir()));
        return 2;
    }
    for (const QString& line : *lines) g_stairwells << statements::rangeOfLine(line);
    std::printf("books: %s, year %d, %d stairwells\n", books.serverDir().toLocal8Bit().constData(),
                books.year(), static_cast<int>(g_stairwells.size()));
    benchmark::RegisterBenchmark("DunningAllStairwellsOneYear", DunningAllStairwellsOneYear)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(1.0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    printSteps();
    std::printf("peak RSS of this program: %.1f MB\n", BenchBooks::peakRssMb());
    benchmark::Shutdown();
    return 0;
}
