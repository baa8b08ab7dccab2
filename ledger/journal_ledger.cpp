// The journal-ledger build on ZQ80.
#include "journal_ledger.h"

#include "formats.h"
#include "query.h"
#include "tdata.h"
#include "user_messages.h"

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

QString monthTotalLabel() { return QString(25, QLatin1Char(' ')) + QStringLiteral("Hónap összesen:"); }
QString grandTotalLabel() { return QString(26, QLatin1Char(' ')) + QStringLiteral("Mindösszesen:"); }

namespace {

QString moneyList(const QString& prefix = {}) {
    QStringList parts;
    for (const LedgerColumn& c : ledgerColumns()) parts << prefix + c.field;
    return parts.join(QStringLiteral(", "));
}

// One pass over the range's voucher lines: a conditional sum per column gives each voucher its
// row. Only lines whose code is registered and whose prefix names a column make a voucher
// appear, as loading column by column would. Rows go in by voucher number, so vouchers of one
// day list in that order.
QString voucherRowsSql() {
    QStringList sums, prefixes;
    for (const LedgerColumn& c : ledgerColumns()) {
        const QString amount = c.upper ? QStringLiteral("t.tFosszeg") : QStringLiteral("t.tAosszeg");
        sums << QStringLiteral("COALESCE(SUM(CASE WHEN LEFT(t.toKod, 3) = '%1' THEN %2 END), 0)")
                    .arg(c.prefix, amount);
        prefixes << QLatin1Char('\'') + c.prefix + QLatin1Char('\'');
    }
    return QStringLiteral(
               "INSERT INTO nf (nBszam, nTkelt, nKkelt, nEredeti, nSzoveg, %1, nHo)\n"
               "SELECT f.fBszam, f.fTkelt, f.fKkelt, f.fEredeti, f.fSzoveg,\n       %2,\n"
               "       CAST(MONTH(f.fKkelt) AS CHAR)\n"
               "FROM fej f\n"
               "JOIN tetelek t ON t.tBszam = f.fBszam\n"
               "JOIN oszlopkod o ON o.oKod = t.toKod\n"
               "WHERE f.fKkelt >= :p1 AND f.fKkelt <= :p2 AND LEFT(t.toKod, 3) IN (%3)\n"
               "GROUP BY f.fID, f.fBszam, f.fTkelt, f.fKkelt, f.fEredeti, f.fSzoveg\n"
               "ORDER BY f.fBszam")
        .arg(moneyList(), sums.join(QStringLiteral(",\n       ")), prefixes.join(QStringLiteral(", ")));
}

// The month totals and the grand total in one statement over the voucher rows, complete with
// their labels and dates: no later step has to find them again by a value a voucher could also
// carry. A month's total is dated its real last day; the grand total, present only when there
// are vouchers, the end of the range. They go in by month, the grand total last, so that on a
// shared date the voucher rows list first, then the month's total, then the grand total.
QString totalRowsSql() {
    QStringList sums;
    for (const LedgerColumn& c : ledgerColumns())
        sums << QStringLiteral("SUM(%1) AS %1").arg(c.field);
    const QString sumList = sums.join(QStringLiteral(", "));
    return QStringLiteral(
               "INSERT INTO nf (nBszam, nTkelt, nKkelt, nEredeti, nSzoveg, %1, nHo)\n"
               "SELECT x.b, NULL, x.k, x.e, x.s, %2, x.h FROM (\n"
               "  SELECT nHo AS b, LAST_DAY(MAX(nKkelt)) AS k, nHo AS e, :p1 AS s, %3, nHo AS h\n"
               "  FROM nf GROUP BY nHo\n"
               "  UNION ALL\n"
               "  SELECT '', :p3, '', :p2, %3, '13'\n"
               "  FROM nf HAVING COUNT(*) > 0\n"
               ") x\n"
               "ORDER BY CAST(x.h AS UNSIGNED)")
        .arg(moneyList(), moneyList(QStringLiteral("x.")), sumList);
}

// Voucher ids are all below the total rows' ids: the vouchers are the lowest ones listed.
QVector<RowKind> rowKinds(const Query& q, int voucherRows) {
    QVector<qint64> ids;
    ids.reserve(q.rowCount());
    const int idCol = q.fieldIndex(QStringLiteral("nID"));
    const int hoCol = q.fieldIndex(QStringLiteral("nHo"));
    for (int r = 0; r < q.rowCount(); ++r) ids.append(q.valueAt(r, idCol).toLongLong());
    qint64 lastVoucherId = -1;
    if (voucherRows > 0) {
        QVector<qint64> sorted = ids;
        std::nth_element(sorted.begin(), sorted.begin() + (voucherRows - 1), sorted.end());
        lastVoucherId = sorted[voucherRows - 1];
    }
    QVector<RowKind> kinds;
    kinds.reserve(ids.size());
    for (int r = 0; r < ids.size(); ++r) {
        if (ids[r] <= lastVoucherId)
            kinds.append(RowKind::Voucher);
        else if (q.valueAt(r, hoCol).toString() == QLatin1String("13"))
            kinds.append(RowKind::GrandTotal);
        else
            kinds.append(RowKind::MonthTotal);
    }
    return kinds;
}

LedgerResult::Refusal check(const QString& start, const QString& end) {
    using R = LedgerResult::Refusal;
    // Compared as texts, character by character.
    if (QString::compare(start, end) > 0) return R::StartAfterEnd;
    if (start.left(4) != end.left(4)) return R::DifferentYears;
    if (!fmt::isDate(start)) return R::BadStart;
    if (!fmt::isDate(end)) return R::BadEnd;
    return R::None;
}

QString refusalText(LedgerResult::Refusal r) {
    using R = LedgerResult::Refusal;
    switch (r) {
        case R::StartAfterEnd:
            return QStringLiteral("Kezdő dátum nagyobb a vég dátumnál!");
        case R::DifferentYears:
            return QStringLiteral("Csak azonos éven belül lehet a dátum!");
        case R::BadStart:
        case R::BadEnd:
            return QStringLiteral("Hibás dátum!");
        case R::None:
            break;
    }
    return {};
}

}  // namespace

LedgerResult buildJournalLedger(TData& data, UserMessages& messages, const QString& start,
                                const QString& end) {
    LedgerResult result;
    result.refusal = check(start, end);
    if (result.refused()) {
        messages.message(refusalText(result.refusal));
        return result;
    }
    const QDate from = *fmt::parseDate(start);
    const QDate to = *fmt::parseDate(end);
    Query& q = data.ZQ80;

    q.close();
    q.setSql(QStringLiteral("DELETE FROM nf"));
    q.exec();

    q.setSql(voucherRowsSql());
    q.bindDate(QStringLiteral("p1"), from);
    q.bindDate(QStringLiteral("p2"), to);
    result.voucherRows = static_cast<int>(q.exec());

    q.setSql(totalRowsSql());
    q.bindText(QStringLiteral("p1"), monthTotalLabel());
    q.bindText(QStringLiteral("p2"), grandTotalLabel());
    q.bindDate(QStringLiteral("p3"), to);
    const int totals = static_cast<int>(q.exec());
    result.monthRows = result.voucherRows > 0 ? totals - 1 : 0;

    q.setSql(QStringLiteral("SELECT * FROM nf ORDER BY nKkelt, nID"));
    q.open();
    result.kinds = rowKinds(q, result.voucherRows);
    return result;
}

}  // namespace ledger
