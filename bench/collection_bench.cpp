// Times the group collection on a generated tier's books: the export of one year with every
// flat marked for collection, and the booking of a returned list of 3,600 accepted items.
// The marks and the accounts the export needs are set for the run and put back at the end;
// each booked voucher is deleted again, so the tier's books stay as they were.
#include "bench/bench_support.h"
#include "collection/collection_booking.h"
#include "collection/collection_export.h"
#include "collection/collection_records.h"
#include "db/tdata.h"
#include "patterns/user_messages.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Measures one export and one booking per repetition against the database that main opens. Both
// benchmarks read the globals below, so main has to fill them before it runs anything. The export
// is driven by the first and last partner code, while the booking builds its own bank list in
// memory from the partner codes and parses it once. Each booking is undone outside the timed part,
// and main restores the partner rows after the last run.
BenchBooks* g_books = nullptr;
QString g_first, g_last, g_dir;
QStringList g_partners;

// Runs a statement that the rest of the run depends on; a failure prints the statement with the
// server's message and ends the process with code 3.
void sql(const QString& text) {
    QSqlQuery q(g_books->data().db());
    if (!q.exec(text)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(text), qPrintable(q.lastError().text()));
        std::exit(3);
    }
}

// Collects the first column of every row as text. A failed query gives an empty list, just like
// one without rows, so callers that take value(0) get an empty string and not an out-of-range
// access.
QStringList column(const QString& text) {
    QSqlQuery q(g_books->data().db());
    QStringList out;
    if (q.exec(text))
        while (q.next()) out << q.value(0).toString();
    return out;
}

void ExportAllFlatsMarked(benchmark::State& state) {
    RecordingMessages messages;
    collection::ExportRequest r;
    const int year = g_books->year();
    r.from = QDate(year, 1, 1);
    r.to = QDate(year, 12, 25);
    r.fromPartner = g_first;
    r.toPartner = g_last;
    r.created = QDate(year, 12, 27);
    r.valueDate = QDate(year, 12, 27);
    r.listName = QStringLiteral("BENCH");
    // The export works in main's temporary folder, which is removed with its contents when main
    // returns.
    r.workDir = g_dir;
    int items = 0;
    for (auto _ : state) {
        const collection::ExportResult result =
            collection::exportCollection(g_books->data(), messages, r);
        // SkipWithError only marks the run as failed and does not leave the loop, hence the
        // return.
        if (!result.done()) {
            state.SkipWithError(qPrintable(messages.texts.join(QLatin1Char(' '))));
            return;
        }
        items = result.items;
    }
    state.counters["items"] = items;
}

void BookReturnedList3600Items(benchmark::State& state) {
    RecordingMessages messages;
    collection::BookingRequest r;
    r.reference = QStringLiteral("OTP csoportos");
    r.text = QStringLiteral("Csoportos beszedés");
    r.performed = r.settled = r.recorded = QStringLiteral("%1.12.31").arg(g_books->year());
    r.totalCode = QStringLiteral("f012");
    r.memberCode = QStringLiteral("a07100");
    // A whole list as the bank returns it: the booking checks it before storing anything, and
    // a list holds each partner once.
    const collection::BankSettings bank;
    const QDate day(g_books->year(), 12, 27);
    const int items = std::min<int>(3600, g_partners.size());
    // Each item carries its flat's account and owner, as the export writes them.
    const QStringList accounts = column(QStringLiteral("SELECT pBank FROM partner ORDER BY pKod"));
    const QStringList owners =
        column(QStringLiteral("SELECT pTulajnev FROM partner ORDER BY pKod"));
    QStringList records{collection::headerRecord(bank, day, day)};
    qint64 total = 0;
    for (int i = 0; i < items; ++i) {
        QString line = collection::itemRecord(
            i + 1, {g_partners[i], 10000 + i, *collection::accountDigits(accounts[i]), owners[i],
                    QStringLiteral("Fő utca 1.")});
        line[126] = QLatin1Char('1');
        records << line;
        total += 10000 + i;
        r.ticked << true;
    }
    records << collection::trailerRecord(bank, day, items, total);
    r.list = collection::parseReturnedList(*collection::encodeRecords(records));
    int n = 0;
    for (auto _ : state) {
        r.voucherNo = QStringLiteral("BENCH%1").arg(++n, 3, 10, QLatin1Char('0'));
        if (!collection::bookReturnedList(g_books->data(), messages, r).done()) {
            state.SkipWithError(qPrintable(messages.texts.join(QLatin1Char(' '))));
            return;
        }
        state.PauseTiming();
        sql(QStringLiteral("DELETE FROM tetelek WHERE tBszam = '%1'").arg(r.voucherNo));
        sql(QStringLiteral("DELETE FROM fej WHERE fBszam = '%1'").arg(r.voucherNo));
        state.ResumeTiming();
    }
    state.counters["lines"] = r.list.items.size() + 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchBooks books(argc, argv);
    g_books = &books;
    books.open();
    QTemporaryDir dir;
    g_dir = dir.path();
    g_first = column(QStringLiteral("SELECT MIN(pKod) FROM partner")).value(0);
    g_last = column(QStringLiteral("SELECT MAX(pKod) FROM partner")).value(0);
    g_partners = column(QStringLiteral("SELECT pKod FROM partner ORDER BY pKod"));
    // Every flat marked, every flat with an account the export accepts; put back at the end.
    sql(QStringLiteral(
        "CREATE TEMPORARY TABLE bench_marks AS SELECT pKod, pCsoportos, pBank FROM partner"));
    // Accounts of two or three groups of eight digits stay as they are. Any other value, NULL
    // included, is replaced by one built from the row's pID: 42 becomes 11773016-00000042.
    sql(
        QStringLiteral("UPDATE partner SET pCsoportos = 'x', "
                       "pBank = IF(pBank REGEXP '^[0-9]{8}-[0-9]{8}(-[0-9]{8})?$', pBank, "
                       "CONCAT('11773016-', LPAD(pID, 8, '0')))"));
    std::printf("books: %s, year %d, partners %s..%s (%lld)\n",
                books.serverDir().toLocal8Bit().constData(), books.year(), qPrintable(g_first),
                qPrintable(g_last), static_cast<long long>(g_partners.size()));
    // One iteration in each of three repetitions, so the library does not raise the count to reach
    // a minimum time. Real time is used because work done in the database server does not show in
    // this process's CPU time.
    for (auto* b :
         {benchmark::RegisterBenchmark("ExportAllFlatsMarked", ExportAllFlatsMarked),
          benchmark::RegisterBenchmark("BookReturnedList3600Items", BookReturnedList3600Items)})
        b->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(false);
    benchmark::Initialize(&argc, argv);
    // A leftover argument skips the runs but does not return at once, since the partner rows
    // changed above still have to be restored below.
    const bool bad = benchmark::ReportUnrecognizedArguments(argc, argv);
    if (!bad) benchmark::RunSpecifiedBenchmarks();
    // The temporary table is visible only to the connection that created it, so this statement has
    // to go through the same one.
    sql(
        QStringLiteral("UPDATE partner p INNER JOIN bench_marks b ON b.pKod = p.pKod "
                       "SET p.pCsoportos = b.pCsoportos, p.pBank = b.pBank"));
    std::printf("peak RSS of this program: %.1f MB\n", BenchBooks::peakRssMb());
    benchmark::Shutdown();
    return bad ? 2 : 0;
}
