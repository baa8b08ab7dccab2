// Times the journal-ledger build of one year against its floor, one grouped scan of that year's
// voucher lines joined to their headers, on a generated tier's private server.
#include "bench/bench_support.h"
#include "db/query.h"
#include "db/tdata.h"
#include "ledger/journal_ledger.h"
#include "patterns/user_messages.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

BenchBooks* g_books = nullptr;

EnteredDate yearStart() {
    return EnteredDate(QDate(g_books->year(), 1, 1));
}
EnteredDate yearEnd() {
    return EnteredDate(QDate(g_books->year(), 12, 31));
}

// The whole operation as the dialog runs it: clear nf, the voucher rows, the totals, and the
// listing read into ZQ80.
void LedgerBuildYear(benchmark::State& state) {
    RecordingMessages messages;
    int listed = 0;
    for (auto _ : state) {
        ledger::buildJournalLedger(g_books->data(), messages, yearStart(), yearEnd());
        listed = g_books->data().ZQ80.rowCount();
    }
    state.counters["listed_rows"] = listed;
}

// The least work any SQL build needs: one grouped scan of the year's lines with their headers.
void FloorGroupedScan(benchmark::State& state) {
    int groups = 0;
    for (auto _ : state) {
        QSqlQuery q(g_books->data().db());
        q.setForwardOnly(true);
        q.prepare(
            QStringLiteral("SELECT f.fBszam, SUM(t.tFosszeg), SUM(t.tAosszeg) FROM fej f "
                           "JOIN tetelek t ON t.tBszam = f.fBszam "
                           "WHERE f.fKkelt >= ? AND f.fKkelt <= ? GROUP BY f.fBszam"));
        q.addBindValue(QDate(g_books->year(), 1, 1));
        q.addBindValue(QDate(g_books->year(), 12, 31));
        if (!q.exec()) state.SkipWithError("the floor statement failed");
        groups = 0;
        while (q.next()) ++groups;
    }
    state.counters["groups"] = groups;
}

// Reading the last build's listing into ZQ80 alone, to see how the build's time divides.
void ListingRead(benchmark::State& state) {
    RecordingMessages messages;
    ledger::buildJournalLedger(g_books->data(), messages, yearStart(), yearEnd());
    Query& q = g_books->data().ZQ80;
    for (auto _ : state) q.refresh();
    state.counters["listed_rows"] = q.rowCount();
}

// Prints the runs as usual and keeps their real times for the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) {
                // The best repetition: the other agents of a shared machine only ever add time.
                auto [it, fresh] =
                    realMs.emplace(r.run_name.function_name, r.GetAdjustedRealTime());
                if (!fresh) it->second = std::min(it->second, r.GetAdjustedRealTime());
            }
    }
    std::map<std::string, double> realMs;
};

long long scalar(const QString& sql) {
    QSqlQuery q(g_books->data().db());
    if (!q.exec(sql) || !q.next()) return -1;
    return q.value(0).toLongLong();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchBooks books(argc, argv);
    g_books = &books;
    books.open();
    const int year = books.year();
    std::printf(
        "books: %s, year %d: %lld vouchers, %lld lines (all years: %lld vouchers, %lld lines)\n",
        books.serverDir().toLocal8Bit().constData(), year,
        scalar(QStringLiteral("SELECT COUNT(*) FROM fej WHERE YEAR(fKkelt) = %1").arg(year)),
        scalar(
            QStringLiteral(
                "SELECT COUNT(*) FROM tetelek JOIN fej ON fBszam = tBszam WHERE YEAR(fKkelt) = %1")
                .arg(year)),
        scalar(QStringLiteral("SELECT COUNT(*) FROM fej")),
        scalar(QStringLiteral("SELECT COUNT(*) FROM tetelek")));

    for (auto* b : {benchmark::RegisterBenchmark("LedgerBuildYear", LedgerBuildYear),
                    benchmark::RegisterBenchmark("FloorGroupedScan", FloorGroupedScan),
                    benchmark::RegisterBenchmark("ListingRead", ListingRead)})
        b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);
    // A warm buffer pool, as in a program that has been working on these books.
    {
        RecordingMessages messages;
        ledger::buildJournalLedger(books.data(), messages, yearStart(), yearEnd());
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& ms = reporter.realMs;
    if (ms.count("LedgerBuildYear") && ms.count("FloorGroupedScan") && ms.count("ListingRead")) {
        const double build = ms.at("LedgerBuildYear"), floor = ms.at("FloorGroupedScan"),
                     listing = ms.at("ListingRead");
        std::printf(
            "best of 3, ms: build %.0f, floor %.0f, listing read %.0f, build without the listing "
            "read %.0f\n",
            build, floor, listing, build - listing);
        std::printf("build / floor: %.2f; without the listing read: %.2f (target: at most 3)\n",
                    build / floor, (build - listing) / floor);
    }
    std::printf("peak RSS of this program: %.1f MB\n", BenchBooks::peakRssMb());
    benchmark::Shutdown();
    return 0;
}
