// Times the monthly template's generation, dating and posting, and the opening of the charges
// list and the voucher browser's list, on a generated tier's books. The
// tier is left as it was found: the template, the counter and the charges posted here (dated in
// 2099) are put back or removed at the end.
#include "bench/bench_support.h"
#include "charges/charge_register.h"
#include "charges/template_operations.h"
#include "charges/template_posting.h"
#include "db/tdata.h"
#include "patterns/user_messages.h"
#include "vouchers/voucher_list.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>

namespace {

BenchBooks* g_books = nullptr;
const QDate kFirstBenchDay(2099, 1, 1);
// The renovation, operating and reserve codes of the tier's own template.
QStringList g_codes = {QStringLiteral("f011"), QStringLiteral("a021"), QStringLiteral("a022")};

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

// The whole generation as "Elkészít" runs it: the template replaced, the counter moved on.
void TemplateGenerate(benchmark::State& state) {
    RecordingMessages messages;
    int partners = 0;
    for (auto _ : state) {
        const auto r = charges::generateTemplate(g_books->data(), messages, g_codes[0], g_codes[1],
                                                 g_codes[2]);
        if (r.refusal) {
            const std::string why =
                ("the generation did not run: " + messages.texts.join(QLatin1Char('|')))
                    .toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        partners = r.partners;
    }
    state.counters["partners"] = partners;
}

void TemplateDate(benchmark::State& state) {
    RecordingMessages messages;
    for (auto _ : state) charges::dateTemplate(g_books->data(), messages, kFirstBenchDay);
}

// Each posting needs a month not posted yet: the template is dated a month on, untimed.
void TemplatePost(benchmark::State& state) {
    RecordingMessages messages;
    // Google Benchmark calls this more than once: the months run on across the calls.
    static QDate day = kFirstBenchDay.addMonths(-1);
    qint64 added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        day = day.addMonths(1);
        charges::dateTemplate(g_books->data(), messages, day);
        state.ResumeTiming();
        const auto r = charges::postTemplate(g_books->data(), messages);
        if (r.refusal) {
            const std::string why =
                ("the posting did not run: " + messages.texts.join(QLatin1Char('|'))).toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        added = r.charges;
    }
    state.counters["charges"] = static_cast<double>(added);
}

// Opening the charges list (TForm19) as the dialog does, by number (by value): the first chunk
// of keys in order, the first page of rows the grid shows.
void ChargesListOpen(benchmark::State& state) {
    Query& list = g_books->data().ZQ70;
    for (auto _ : state) {
        charges::openList(g_books->data(), charges::chargeTable(), QStringLiteral("eBszam"));
        benchmark::DoNotOptimize(list.valueAt(0, 0));
    }
    state.counters["rows read"] = list.rowsRead();
    list.close();
}

// The same by date downwards (a second click on the date's title): the date's index walked.
void ChargesListOpenByDateDownward(benchmark::State& state) {
    Query& list = g_books->data().ZQ70;
    for (auto _ : state) {
        charges::openList(g_books->data(), charges::chargeTable(), QStringLiteral("eKkelt"), true);
        benchmark::DoNotOptimize(list.valueAt(0, 0));
    }
    state.counters["rows read"] = list.rowsRead();
    list.close();
}

// "Utolsó" on the open list: the list's last keys read from its end, the last page of rows.
void ChargesListLast(benchmark::State& state) {
    Query& list = g_books->data().ZQ70;
    for (auto _ : state) {
        state.PauseTiming();
        charges::openList(g_books->data(), charges::chargeTable(), QStringLiteral("eBszam"));
        state.ResumeTiming();
        list.last();
        benchmark::DoNotOptimize(list.valueAt(list.row(), 0));
    }
    state.counters["rows"] = list.rowsRead();
    list.close();
}

// After a save the list opens by number and lands on the row just saved: the highest number,
// the last of the list by value, found without reading the keys before it.
void ChargesListFindSaved(benchmark::State& state) {
    Query& list = g_books->data().ZQ70;
    const qint64 newest = scalar(QStringLiteral("SELECT MAX(eID) FROM eloiras"));
    const QString number = QString::number(scalar(
        QStringLiteral("SELECT MAX(CAST(eBszam AS UNSIGNED)) FROM eloiras WHERE eBszam REGEXP "
                       "'^[0-9]+$'")));
    for (auto _ : state) {
        charges::openList(g_books->data(), charges::chargeTable(), QStringLiteral("eBszam"));
        list.locate(QStringLiteral("eBszam"), number);
        list.locateKey(newest);
        benchmark::DoNotOptimize(list.valueAt(list.row(), 0));
    }
    state.counters["rows read"] = list.rowsRead();
    list.close();
}

// Opening the voucher browser's list (TForm8) by number (by value).
void VoucherListOpen(benchmark::State& state) {
    Query& list = g_books->data().ZQ10;
    for (auto _ : state) {
        vouchers::openHeaders(g_books->data());
        benchmark::DoNotOptimize(list.valueAt(0, 0));
    }
    state.counters["rows read"] = list.rowsRead();
    list.close();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchBooks books(argc, argv);
    g_books = &books;
    books.open();
    std::printf("books: %s: %lld partners, %lld charges, %lld template rows\n",
                books.serverDir().toLocal8Bit().constData(),
                scalar(QStringLiteral("SELECT COUNT(*) FROM partner")),
                scalar(QStringLiteral("SELECT COUNT(*) FROM eloiras")),
                scalar(QStringLiteral("SELECT COUNT(*) FROM meloiras")));

    {
        QSqlQuery q(books.data().db());
        QStringList codes;
        if (q.exec(QStringLiteral("SELECT loKod FROM meloiras ORDER BY lID LIMIT 3")))
            while (q.next()) codes << q.value(0).toString();
        if (codes.size() == 3) g_codes = codes;
    }
    // What the runs change, kept aside to be put back.
    run(QStringLiteral("CREATE TEMPORARY TABLE bench_meloiras AS SELECT * FROM meloiras"));
    run(QStringLiteral("CREATE TEMPORARY TABLE bench_sorszam AS SELECT * FROM sorszam"));

    for (auto* b : {benchmark::RegisterBenchmark("TemplateGenerate", TemplateGenerate),
                    benchmark::RegisterBenchmark("TemplateDate", TemplateDate),
                    benchmark::RegisterBenchmark("TemplatePost", TemplatePost)})
        b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
    for (auto* b : {benchmark::RegisterBenchmark("ChargesListOpen", ChargesListOpen),
                    benchmark::RegisterBenchmark("ChargesListOpenByDateDownward",
                                                 ChargesListOpenByDateDownward),
                    benchmark::RegisterBenchmark("ChargesListLast", ChargesListLast),
                    benchmark::RegisterBenchmark("ChargesListFindSaved", ChargesListFindSaved),
                    benchmark::RegisterBenchmark("VoucherListOpen", VoucherListOpen)})
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    std::printf("targets: generation < 2000 ms, posting < 1000 ms\n");
    std::printf("peak RSS of this program: %.1f MB\n", BenchBooks::peakRssMb());

    run(QStringLiteral("DELETE FROM eloiras WHERE eKkelt >= '2099.01.01'"));
    run(QStringLiteral("DELETE FROM feladas WHERE gKkelt >= '2099.01.01'"));
    run(QStringLiteral("DELETE FROM meloiras"));
    run(QStringLiteral("INSERT INTO meloiras SELECT * FROM bench_meloiras"));
    run(QStringLiteral("DELETE FROM sorszam"));
    run(QStringLiteral("INSERT INTO sorszam SELECT * FROM bench_sorszam"));
    benchmark::Shutdown();
    return 0;
}
