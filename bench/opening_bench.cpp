// Times the year opening on a generated tier's books. The opening replaces the tier's charges:
// they are kept in a table of their own before the first run and put back before every run and
// at the end (a run that was stopped half-way is mended by the next start).
#include "bench/bench_support.h"
#include "charges/opening_undo.h"
#include "charges/year_opening.h"
#include "db/tdata.h"
#include "patterns/user_messages.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>

namespace {

BenchBooks* g_books = nullptr;
int g_year = 0;

void run(const QString& sql) {
    QSqlQuery q(g_books->data().db());
    if (!q.exec(sql)) {
        std::fprintf(stderr, "failed: %s\n", sql.toLocal8Bit().constData());
        std::exit(3);
    }
}

long long scalar(const QString& sql) {
    QSqlQuery q(g_books->data().db());
    if (!q.exec(sql) || !q.next()) return -1;
    return q.value(0).toLongLong();
}

QString text(const QString& sql) {
    QSqlQuery q(g_books->data().db());
    return q.exec(sql) && q.next() ? q.value(0).toString() : QString();
}

bool tableExists(const QString& name) {
    return scalar(
               QStringLiteral(
                   "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() "
                   "AND table_name = '%1'")
                   .arg(name)) > 0;
}

// The books as generated: every charge back, no opening recorded and no charges kept for an
// undo. A fresh table filled in one go is quicker than deleting and inserting a million rows.
void restoreBooks() {
    QSqlQuery undoTables(g_books->data().db());
    undoTables.exec(
        QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema "
                       "= DATABASE() AND table_name LIKE 'eloiras\\_nyitas\\_%'"));
    QStringList keptTables;
    while (undoTables.next()) keptTables << undoTables.value(0).toString();
    for (const QString& t : keptTables) run(QStringLiteral("DROP TABLE `%1`").arg(t));
    run(QStringLiteral("DROP TABLE IF EXISTS eloiras"));
    run(QStringLiteral("CREATE TABLE eloiras LIKE bench_opening_eloiras"));
    run(QStringLiteral("INSERT INTO eloiras SELECT * FROM bench_opening_eloiras"));
    run(QStringLiteral("DELETE FROM nyitas"));
    // By the kept table's columns: a kept copy made before the record grew columns still fits.
    QSqlQuery columns(g_books->data().db());
    columns.exec(
        QStringLiteral("SELECT GROUP_CONCAT(column_name ORDER BY ordinal_position) FROM "
                       "information_schema.columns WHERE table_schema = DATABASE() AND "
                       "table_name = 'bench_opening_nyitas'"));
    const QString kept = columns.next() ? columns.value(0).toString() : QString();
    run(QStringLiteral("INSERT INTO nyitas (%1) SELECT %1 FROM bench_opening_nyitas").arg(kept));
}

charges::OpeningInputs inputs(int year) {
    charges::OpeningInputs in;
    in.number = QStringLiteral("NY%1").arg(year);
    in.date = QStringLiteral("%1.01.01").arg(year);
    in.overCode = QStringLiteral("a07001");
    in.arrearsCode = QStringLiteral("a07002");
    // The whole register: the opening takes only registered codes as the range's ends.
    in.fromPartner = text(QStringLiteral("SELECT MIN(pKod) FROM partner"));
    in.toPartner = text(QStringLiteral("SELECT MAX(pKod) FROM partner"));
    return in;
}

void open(benchmark::State& state, const charges::OpeningInputs& in) {
    RecordingMessages messages;
    const auto r = charges::runYearOpening(g_books->data(), messages, in);
    if (r.refusal) {
        const std::string why =
            ("the opening did not run: " + messages.texts.join(QLatin1Char('|'))).toStdString();
        state.SkipWithError(why.c_str());
    }
}

// The first opening of the books: every voucher line and charge of every year carried.
void OpeningWholeBooks(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        restoreBooks();
        state.ResumeTiming();
        open(state, inputs(g_year + 1));
    }
    state.counters["opening_charges"] =
        static_cast<double>(scalar(QStringLiteral("SELECT COUNT(*) FROM eloiras")));
}

// The yearly run after an opening a year before: the last year's lines carried, every older line
// tested against the earlier opening's record.
void OpeningAfterPrevious(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        restoreBooks();
        RecordingMessages messages;
        charges::runYearOpening(g_books->data(), messages, inputs(g_year));
        state.ResumeTiming();
        open(state, inputs(g_year + 1));
    }
}

// The undo of an opening: the charges it replaced back in place of the opening charges. On 1
// January after the last year nothing of the open period is copied; on 1 January of the last
// year that year's charges (129,600) go back into the kept table.
void undo(benchmark::State& state, int year) {
    for (auto _ : state) {
        state.PauseTiming();
        restoreBooks();
        RecordingMessages messages;
        charges::runYearOpening(g_books->data(), messages, inputs(year));
        state.ResumeTiming();
        const auto r = charges::undoLastOpening(g_books->data(), messages);
        if (r.refusal) {
            const std::string why =
                ("the undo did not run: " + messages.texts.join(QLatin1Char('|'))).toStdString();
            state.SkipWithError(why.c_str());
        }
    }
    state.counters["charges"] =
        static_cast<double>(scalar(QStringLiteral("SELECT COUNT(*) FROM eloiras")));
}

void UndoWholeBooks(benchmark::State& state) {
    undo(state, g_year + 1);
}

void UndoWithTheLastYearKept(benchmark::State& state) {
    undo(state, g_year);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchBooks books(argc, argv);
    g_books = &books;
    books.open();
    g_year = books.year();
    if (!tableExists(QStringLiteral("bench_opening_eloiras"))) {
        // With the indexes, so that the table put back is the table taken; named for use only
        // once complete, so a copy cut short is never put back.
        run(QStringLiteral("DROP TABLE IF EXISTS bench_opening_copy, bench_opening_nyitas"));
        run(QStringLiteral("CREATE TABLE bench_opening_nyitas LIKE nyitas"));
        run(QStringLiteral("INSERT INTO bench_opening_nyitas SELECT * FROM nyitas"));
        run(QStringLiteral("CREATE TABLE bench_opening_copy LIKE eloiras"));
        run(QStringLiteral("INSERT INTO bench_opening_copy SELECT * FROM eloiras"));
        run(QStringLiteral("RENAME TABLE bench_opening_copy TO bench_opening_eloiras"));
    }
    restoreBooks();
    std::printf("books: %s: %lld partners, %lld voucher lines, %lld charges, opening on %d.01.01\n",
                books.serverDir().toLocal8Bit().constData(),
                scalar(QStringLiteral("SELECT COUNT(*) FROM partner")),
                scalar(QStringLiteral("SELECT COUNT(*) FROM tetelek")),
                scalar(QStringLiteral("SELECT COUNT(*) FROM eloiras")), g_year + 1);

    for (auto* b :
         {benchmark::RegisterBenchmark("OpeningWholeBooks", OpeningWholeBooks),
          benchmark::RegisterBenchmark("OpeningAfterPrevious", OpeningAfterPrevious),
          benchmark::RegisterBenchmark("UndoWholeBooks", UndoWholeBooks),
          benchmark::RegisterBenchmark("UndoWithTheLastYearKept", UndoWithTheLastYearKept)})
        b->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->ComputeStatistics("min", [](const std::vector<double>& v) {
                return *std::min_element(v.begin(), v.end());
            });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    std::printf("target: the opening of the whole books < 10000 ms, its undo < 10000 ms\n");
    std::printf("peak RSS of this program: %.1f MB\n", BenchBooks::peakRssMb());

    restoreBooks();
    run(QStringLiteral("DROP TABLE bench_opening_eloiras"));
    run(QStringLiteral("DROP TABLE bench_opening_nyitas"));
    benchmark::Shutdown();
    return 0;
}
