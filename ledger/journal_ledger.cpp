// The journal-ledger build.
#include "ledger/journal_ledger.h"

#include "charges/period_keys.h"
#include "db/query.h"
#include "db/sql_run.h"
#include "db/tdata.h"
#include "patterns/user_messages.h"

#include <algorithm>

namespace ledger {

const QVector<LedgerColumn>& ledgerColumns() {
    static const QVector<LedgerColumn> columns = [] {
        QVector<LedgerColumn> c;
        auto add = [&c](bool upper, int n) {
            const QString letter = upper ? QStringLiteral("F") : QStringLiteral("A");
            c.append({QStringLiteral("n") + letter + QString::number(n),
                      letter.toLower() + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')),
                      upper});
        };
        add(true, 1);
        add(false, 2);
        add(true, 4);
        add(false, 5);
        add(false, 7);
        add(false, 8);
        add(false, 9);
        for (int n = 10; n <= 17; ++n) add(true, n);
        add(false, 18);
        for (int n = 19; n <= 31; n += 2) {
            add(true, n);
            add(false, n + 1);
        }
        return c;
    }();
    return columns;
}

const QStringList& listingFields() {
    static const QStringList fields = [] {
        QStringList f{QStringLiteral("nBszam"), QStringLiteral("nTkelt"), QStringLiteral("nKkelt"),
                      QStringLiteral("nEredeti"), QStringLiteral("nSzoveg")};
        for (const LedgerColumn& c : ledgerColumns()) f << c.field;
        f << QStringLiteral("nHo");
        return f;
    }();
    return fields;
}

QString monthTotalLabel() {
    return QString(25, QLatin1Char(' ')) + QStringLiteral("Hónap összesen:");
}
QString grandTotalLabel() {
    return QString(26, QLatin1Char(' ')) + QStringLiteral("Mindösszesen:");
}

namespace {

QString moneyList(const QString& prefix = {}) {
    QStringList parts;
    for (const LedgerColumn& c : ledgerColumns()) parts << prefix + c.field;
    return parts.join(QStringLiteral(", "));
}

// A column's key: twice its number, plus one for an upper-amount column.
int columnKey(const LedgerColumn& c) {
    return c.prefix.mid(1).toInt() * 2 + (c.upper ? 1 : 0);
}

// One pass over the range's voucher lines: a conditional sum per column gives each voucher its
// row, keyed by its header's key. Only
// lines whose code is registered and whose prefix names a column make a voucher appear, as loading
// column by column would.
//
// The speed matters on large books. The registered codes of the thirty prefixes are first given
// their column key (DISTINCT keeps that small table materialised, so the prefix is compared once
// per code, not thirty times per line); the sums then test an integer. Grouping by the header's
// key alone lets the server aggregate while it walks the headers in key order; the header's texts
// are the same on all of its lines, so MIN merely names them.
QString voucherRowsSql() {
    QStringList sums, prefixes, keys;
    for (const LedgerColumn& c : ledgerColumns()) {
        const QString amount =
            c.upper ? QStringLiteral("t.tFosszeg") : QStringLiteral("t.tAosszeg");
        sums << QStringLiteral("COALESCE(SUM(IF(o.k = %1, %2, NULL)), 0)")
                    .arg(columnKey(c))
                    .arg(amount);
        prefixes << QLatin1Char('\'') + c.prefix + QLatin1Char('\'');
        keys << QStringLiteral("WHEN '%1' THEN %2").arg(c.prefix).arg(columnKey(c));
    }
    return QStringLiteral(
               "INSERT INTO nf (nID, nBszam, nTkelt, nKkelt, nEredeti, nSzoveg, %1, nHo)\n"
               "SELECT f.fID, MIN(f.fBszam), MIN(f.fTkelt), MIN(f.fKkelt), MIN(f.fEredeti), "
               "MIN(f.fSzoveg),\n"
               "       %2,\n"
               "       CAST(MONTH(MIN(f.fKkelt)) AS CHAR)\n"
               "FROM fej f\n"
               "JOIN tetelek t ON t.tBszam = f.fBszam\n"
               "JOIN (SELECT DISTINCT oKod, CASE LEFT(oKod, 3) %3 END AS k\n"
               "      FROM oszlopkod WHERE LEFT(oKod, 3) IN (%4)) o ON o.oKod = t.toKod\n"
               "WHERE f.fKkelt >= :p1 AND f.fKkelt <= :p2 AND f.fID >= :p3 AND f.fID <= :p4\n"
               "GROUP BY f.fID")
        .arg(moneyList(), sums.join(QStringLiteral(",\n       ")), keys.join(QLatin1Char(' ')),
             prefixes.join(QStringLiteral(", ")));
}

QString sumList() {
    QStringList sums;
    for (const LedgerColumn& c : ledgerColumns()) sums << QStringLiteral("SUM(%1)").arg(c.field);
    return sums.join(QStringLiteral(", "));
}

// The month totals over the voucher rows dated from :p2 to :p3, complete with their labels and
// dates, so that no later step has to find them again by a value a voucher could also carry. A
// month's total is dated its real last day and keyed by its month above the last voucher key
// (:p4): the totals come after the vouchers in month order.
QString monthRowsSql() {
    return QStringLiteral(
               "INSERT INTO nf (nID, nBszam, nKkelt, nEredeti, nSzoveg, %1, nHo)\n"
               "SELECT :p4 + CAST(nHo AS UNSIGNED), nHo, LAST_DAY(MAX(nKkelt)), nHo, :p1, %2, nHo\n"
               "FROM nf WHERE nKkelt >= :p2 AND nKkelt <= :p3 AND nID <= :p4 GROUP BY nHo")
        .arg(moneyList(), sumList());
}

// One grand total, summed over the month totals (the rows after the last voucher key :p3), dated
// the end of the range and keyed after every month; none when there are no vouchers.
QString grandRowSql() {
    return QStringLiteral(
               "INSERT INTO nf (nID, nBszam, nKkelt, nEredeti, nSzoveg, %1, nHo)\n"
               "SELECT :p3 + 13, '', :p2, '', :p1, %2, '13' FROM nf WHERE nID > :p3 "
               "HAVING COUNT(*) > 0")
        .arg(moneyList(), sumList());
}

// The rows of the range: its vouchers, then its months' totals. The insert need not
// lock the lines it reads (as it would at the default isolation level).
struct LedgerRows {
    qint64 vouchers = 0;
    qint64 months = 0;
};
LedgerRows writeRows(TData& data, const QDate& from, const QDate& to, const PeriodKeys& keys) {
    LedgerRows rows;
    // This applies to the next statement only.
    sql::run(data, QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    rows.vouchers = sql::run(data, voucherRowsSql(),
                             {{QStringLiteral("p1"), from},
                              {QStringLiteral("p2"), to},
                              {QStringLiteral("p3"), keys.firstHeader},
                              {QStringLiteral("p4"), keys.lastHeader}});
    sql::run(data, QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    rows.months = sql::run(data, monthRowsSql(),
                           {{QStringLiteral("p1"), monthTotalLabel()},
                            {QStringLiteral("p2"), from},
                            {QStringLiteral("p3"), to},
                            {QStringLiteral("p4"), keys.lastHeader}});
    return rows;
}

// Every total row went in after the last voucher row, and the grand total, when there is one,
// last of all: the kinds come from the keys alone, without reading a page of rows for each month.
QVector<RowKind> rowKinds(const Query& q, qint64 lastVoucherId) {
    const int rows = q.rowCount();
    qint64 lastKey = 0;
    for (int r = 0; r < rows; ++r) lastKey = std::max(lastKey, q.keyAt(r));
    QVector<RowKind> kinds;
    kinds.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        const qint64 key = q.keyAt(r);
        kinds.append(key <= lastVoucherId ? RowKind::Voucher
                     : key == lastKey     ? RowKind::GrandTotal
                                          : RowKind::MonthTotal);
    }
    return kinds;
}

Refusal check(UserMessages& messages, const EnteredDate& start, const EnteredDate& end) {
    const QString startField = QStringLiteral("start");
    // The order and the year are read from the texts as given, character by character, before
    // either is known to be a date.
    if (QString::compare(start.text(), end.text()) > 0)
        return Refusal::told(messages, startField,
                             QStringLiteral("Kezdő dátum nagyobb a vég dátumnál!"));
    if (start.text().left(4) != end.text().left(4))
        return Refusal::told(messages, startField,
                             QStringLiteral("Csak azonos éven belül lehet a dátum!"));
    if (!start.isDate()) return Refusal::told(messages, startField, QStringLiteral("Hibás dátum!"));
    if (!end.isDate())
        return Refusal::told(messages, QStringLiteral("end"), QStringLiteral("Hibás dátum!"));
    return {};
}

}  // namespace

Query& ledgerListing(TData& data) {
    return data.ZQ80;
}

LedgerResult buildJournalLedger(TData& data, UserMessages& messages, const EnteredDate& start,
                                const EnteredDate& end) {
    LedgerResult result;
    result.refusal = check(messages, start, end);
    if (result.refusal) return result;
    const QDate from = *start.date();
    const QDate to = *end.date();
    // The listing goes with the rows it showed; the grid shows the new one once it is built.
    Query& q = ledgerListing(data);
    q.close();
    // Emptied by recreating it: deleting a year's 31,000 wide rows one by one took as long as
    // writing them.
    sql::run(data, QStringLiteral("TRUNCATE TABLE nf"));

    // The headers are walked in key order: bounded by the period's keys, only its part of ten
    // years of headers. Voucher rows are keyed by their headers, so the last header key of the
    // period is the last voucher key; the total rows are keyed after it.
    const PeriodKeys keys = PeriodKeys::read(data, from, to, false);
    const qint64 lastVoucherId = keys.lastHeader;
    const LedgerRows rows = writeRows(data, from, to, keys);
    result.voucherRows = static_cast<int>(rows.vouchers);
    result.monthRows = static_cast<int>(rows.months);
    sql::run(data, grandRowSql(),
             {{QStringLiteral("p1"), grandTotalLabel()},
              {QStringLiteral("p2"), to},
              {QStringLiteral("p3"), lastVoucherId}});

    // By settlement date; on one date the vouchers by number as text, then the total rows in the
    // order they went in (the month's total before the grand total).
    // The grid reads the rows it shows; a print or the command line reads them all in pages. No
    // index serves the order, so the keys come in one statement.
    q.openKeyed(
        {QStringLiteral("nf.nID"),
         QStringLiteral("*"),
         QStringLiteral("FROM nf"),
         {QStringLiteral("nKkelt"), QStringLiteral("IF(nID > %1, nID, 0)").arg(lastVoucherId),
          QStringLiteral("nBszam"), QStringLiteral("nID")},
         true});
    result.kinds = rowKinds(q, lastVoucherId);
    result.rows = &q;
    return result;
}

}  // namespace ledger
