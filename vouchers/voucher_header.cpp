// Voucher editor operations.
#include "voucher_header.h"

#include "db_error.h"
#include "formats.h"
#include "handover.h"
#include "tdata.h"
#include "user_messages.h"
#include "voucher_amounts.h"
#include "voucher_list.h"

namespace vouchers {

std::optional<Header> loadCurrent(TData& data) {
    const Query& q = data.ZQ10;
    if (!q.isOpen() || q.row() < 0) return std::nullopt;
    try {
        Header h;
        h.id = q.text(QStringLiteral("fID"));
        h.original = q.text(QStringLiteral("fEredeti"));
        h.text = q.text(QStringLiteral("fSzoveg"));
        h.number = q.text(QStringLiteral("fBszam"));
        h.performed = q.text(QStringLiteral("fTkelt"));
        h.settled = q.text(QStringLiteral("fKkelt"));
        h.recorded = q.text(QStringLiteral("fRkelt"));
        return h;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString offeredNumber(TData& data) {
    Query& counter = data.ZQ40;
    counter.close();
    counter.setSql(QStringLiteral("SELECT * FROM sorszam"));
    counter.open();
    const QString last = counter.row() < 0 ? QString() : counter.text(QStringLiteral("sJel"));
    bool ok = false;
    const qint64 value = last.trimmed().toLongLong(&ok);
    if (!ok) throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(last));

    // The first free number from counter + 1 on is that number itself or one past a number in
    // use. Each candidate is looked up by its text in the header index, so "042" never blocks 42.
    Query& q = data.ZQ11;
    q.close();
    q.setSql(QStringLiteral(
        "SELECT MIN(c.n) AS n FROM ("
        " SELECT CAST(:p1 AS SIGNED) AS n"
        " UNION ALL"
        " SELECT CAST(fBszam AS SIGNED) + 1 FROM fej"
        "  WHERE fBszam REGEXP '^[0-9]+$' AND CAST(fBszam AS SIGNED) >= :p1"
        ") c WHERE NOT EXISTS (SELECT 1 FROM fej f"
        " WHERE f.fBszam = CAST(c.n AS CHAR CHARACTER SET latin2) COLLATE latin2_hungarian_ci)"));
    q.bindInt(QStringLiteral("p1"), value + 1);
    q.open();
    return QString::number(q.integer(QStringLiteral("n")));
}

void cleanAbandonedLines(TData& data, UserMessages& messages, const QString& number) {
    Query& q = data.ZQ21;
    try {
        q.close();
        q.setSql(
            QStringLiteral("DELETE FROM tetelek WHERE tBszam = :p1 AND NOT EXISTS (SELECT 1 FROM "
                           "fej WHERE fBszam = :p1)"));
        q.bindText(QStringLiteral("p1"), number);
        q.exec();
    } catch (const std::exception&) {
        messages.message(QStringLiteral("Hiba: tetelek DELETE törlése mert nem volt fejrésze "));
    }
}

void openLines(TData& data, const QString& number) {
    Query& q = data.ZQ20;
    q.close();
    q.setSql(QStringLiteral(
        "SELECT * FROM tetelek JOIN oszlopkod ON oszlopkod.oKod = tetelek.toKod "
        "JOIN partner ON partner.pKod = tetelek.tPkod WHERE tBszam = :p1 ORDER BY tID"));
    q.bindText(QStringLiteral("p1"), number);
    q.open();
}

Totals totals(TData& data, const QString& number) {
    Query& q = data.ZQ21;
    q.close();
    // Every line of the number counts, listed or not; the sums are rounded by the server so the
    // shown text is exact.
    q.setSql(
        QStringLiteral("SELECT tBszam, CAST(ROUND(COALESCE(SUM(tFosszeg), 0), 2) AS CHAR) AS Fossz,"
                       " CAST(ROUND(COALESCE(SUM(tAosszeg), 0), 2) AS CHAR) AS Aossz "
                       "FROM tetelek WHERE tBszam = :p1 GROUP BY tBszam"));
    q.bindText(QStringLiteral("p1"), number);
    q.open();
    if (q.isEmpty()) return {money2Decimal(QString()), money2Decimal(QString())};
    return {money2Decimal(q.text(QStringLiteral("Fossz"))),
            money2Decimal(q.text(QStringLiteral("Aossz")))};
}

Refusal checkHeader(const Header& h, UserMessages& messages) {
    auto refuse = [&](Refusal r, const char* text) {
        messages.message(QString::fromUtf8(text));
        return r;
    };
    if (h.text.trimmed().isEmpty()) return refuse(Refusal::NoText, "Nincs megadva szöveg!");
    // By the dates when both texts are dates: 2010.10.1 is later than 2010.9.30.
    if (fmt::compareDateTexts(h.performed, h.settled) > 0)
        return refuse(Refusal::PerformedLater, "Teljesítés későbbi mint a kiegyenlítés!");
    if (!fmt::isDate(h.performed))
        return refuse(Refusal::BadPerformed, "Hibás a teljesítés dátuma!");
    if (!fmt::isDate(h.settled)) return refuse(Refusal::BadSettled, "Hibás a kiegyenlités dátuma!");
    return Refusal::None;
}

Refusal checkBalance(TData& data, UserMessages& messages, const QString& number) {
    Query& q = data.ZQ21;
    q.close();
    // Compared as DECIMAL in the server: lines of 0,10 and 0,20 balance one of 0,30.
    q.setSql(QStringLiteral(
        "SELECT tBszam, count(tBszam) AS sdb, SUM(tFosszeg) AS Fosszeg, SUM(tAosszeg) AS Aosszeg,"
        " COALESCE(SUM(tFosszeg), 0) = COALESCE(SUM(tAosszeg), 0) AS egyenlo,"
        " COALESCE(SUM(tFosszeg), 0) = 0 AND COALESCE(SUM(tAosszeg), 0) = 0 AS nulla "
        "FROM tetelek WHERE tBszam = :p1 GROUP BY tBszam"));
    q.bindText(QStringLiteral("p1"), number);
    q.open();
    if (q.isEmpty() || q.integer(QStringLiteral("sdb")) == 0) {
        messages.message(QStringLiteral("Nincs a bizonylatnak tételsora!"));
        return Refusal::NoLines;
    }
    if (q.integer(QStringLiteral("egyenlo")) == 0) {
        messages.message(QStringLiteral("Alsó-felső összeg nem egyenlő!"));
        return Refusal::Unbalanced;
    }
    if (q.integer(QStringLiteral("nulla")) != 0) {
        messages.message(QStringLiteral("Alsó, felső összeg nulla!"));
        return Refusal::Zero;
    }
    return Refusal::None;
}

namespace {
// Dates go as their texts; a header that never had a recording date keeps none.
void bindDateText(Query& q, const QString& param, const QString& text) {
    if (text.trimmed().isEmpty())
        q.bindNull(param);
    else
        q.bindText(param, text);
}

void bindHeader(Query& q, const Header& h) {
    q.bindText(QStringLiteral("p1"), h.number);
    q.bindText(QStringLiteral("p2"), h.original);
    q.bindText(QStringLiteral("p3"), h.text);
    bindDateText(q, QStringLiteral("p4"), h.performed);
    bindDateText(q, QStringLiteral("p5"), h.settled);
    bindDateText(q, QStringLiteral("p6"), h.recorded);
}
}  // namespace

SaveOutcome saveHeader(TData& data, UserMessages& messages, const Header& h, bool newMode) {
    SaveSpec spec;
    spec.query = &data.ZQ11;
    spec.newMode = newMode;
    spec.insert = [&](Query& q) {
        q.close();
        q.setSql(
            QStringLiteral("INSERT INTO fej (fBszam, fEredeti, fSzoveg, fTkelt, fKkelt, fRkelt) "
                           "VALUES (:p1, :p2, :p3, :p4, :p5, :p6)"));
        bindHeader(q, h);
        q.exec();
        try {
            Query& counter = data.ZQ40;
            counter.close();
            counter.setSql(QStringLiteral("UPDATE sorszam SET sJel = :p1"));
            counter.bindText(QStringLiteral("p1"), h.number);
            counter.exec();
        } catch (const std::exception&) {
            // The header stays; the next new voucher steps past this number by itself.
            messages.message(QStringLiteral("Hiba: Új UPDATE sorszam -ba "));
        }
    };
    spec.replace = [&](Query& q) {
        q.close();
        q.setSql(QStringLiteral(
            "REPLACE INTO fej (fID, fBszam, fEredeti, fSzoveg, fTkelt, fKkelt, fRkelt) "
            "VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6)"));
        q.bindText(QStringLiteral("p0"), h.id);
        bindHeader(q, h);
        q.exec();
    };
    spec.storeKey = [&] { handOver().SavedVoucherNo = h.number; };
    spec.insertFailure = QStringLiteral("Hiba: Újban, INSERT-append a fejben ");
    spec.changeFailure = QStringLiteral("Hiba: Újban, REPLACE-edit a fejben ");
    spec.generalFailure = QStringLiteral("Hiba az append vagy edit közben a fejben!");
    spec.reload = [&] {
        openHeaders(data);
        data.ZQ10.locate(QStringLiteral("fBszam"), handOver().SavedVoucherNo);
    };
    return runSave(spec, messages);
}

void deleteCurrentLine(TData& data, UserMessages& messages, const QString& number) {
    Query& lines = data.ZQ20;
    if (!lines.isOpen() || lines.row() < 0) return;
    const qint64 id = lines.integer(QStringLiteral("tID"));
    try {
        Query& q = data.ZQ21;
        q.close();
        q.setSql(QStringLiteral("DELETE FROM tetelek WHERE tID = :p1"));
        q.bindInt(QStringLiteral("p1"), id);
        q.exec();
        messages.message(QStringLiteral("Az tételsor törölve!"));
    } catch (const std::exception&) {
        messages.message(QStringLiteral("Hiba: A tételsor DELETE törlésekor"));
    }
    openLines(data, number);
    lines.last();
}

}  // namespace vouchers
