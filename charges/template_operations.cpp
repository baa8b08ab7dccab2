// Template generation, dating and posting.
#include "charges/template_operations.h"

#include "charges/charge_numbers.h"
#include "db/db_error.h"
#include "db/tdata.h"
#include "db/transaction.h"
#include "patterns/user_messages.h"
#include "values/formats.h"

namespace charges {

QString counterMissingText() {
    return QStringLiteral(
        "Hiba: a sorszam tábla előírás számlálója (sEsorszam) hiányzik vagy nem szám, a sablon nem "
        "változott!");
}

QString counterOverflowText() {
    return QStringLiteral(
        "Hiba: az előírás sorszáma túllépné a 8 jegyet (99999999), a sablon nem változott!");
}

void reopenBareTemplate(TData& data) {
    Query& q = data.ZQ100;
    q.close();
    q.setSql(QStringLiteral("SELECT * FROM meloiras"));
    q.open();
}

namespace {

// Only the renovation amount decides whether a partner is charged at all.
const QString kQualifies = QStringLiteral("pm2 * pFeluj > 0");

qint64 countOf(TData& data, const QString& sql) {
    Query q(data, QStringLiteral("templateCount"));
    q.setSql(sql);
    q.open();
    return q.integer(QStringLiteral("db"));
}

// The last number given, which the numbers are issued after, checked for room for every charged
// partner; the counter row is locked until the end of the transaction when forUpdate. The
// counter must be a number, but charges entered by hand in the earlier program's books carry
// numbers past it: the same rule as a hand entry's keeps the generation from issuing them again.
Refusal checkCounter(TData& data, UserMessages& messages, bool forUpdate, qint64* base) {
    const Counter counter = readCounter(data.ZQ40, forUpdate);
    if (!counter.value) return Refusal::told(messages, {}, counterMissingText());
    *base = lastNumberGiven(data.ZQ40, counter);
    const qint64 charged = countOf(
        data, QStringLiteral("SELECT COUNT(*) AS db FROM partner WHERE %1").arg(kQualifies));
    if (*base + charged > kLargestNumber) return Refusal::told(messages, {}, counterOverflowText());
    return {};
}

}  // namespace

QString generateQuestion(qint64 templateRows) {
    return QStringLiteral("A havi előírássablon (%1 sor) helyébe az új lép. Folytatja?")
        .arg(fmt::whole(double(templateRows)));
}

QString generatedText(int partners) {
    return QStringLiteral("%1 partner előírása elkészült").arg(fmt::whole(double(partners)));
}

GenerateResult generateTemplate(TData& data, UserMessages& messages, const QString& renovationCode,
                                const QString& operatingCode, const QString& reserveCode) {
    qint64 base = 0;
    // Checked before the question, so that a refusal never follows a "yes".
    if (Refusal r = checkCounter(data, messages, false, &base)) return {r};
    if (!messages.ask(
            generateQuestion(countOf(data, QStringLiteral("SELECT COUNT(*) AS db FROM meloiras")))))
        return {Refusal::at({})};

    // The counter stays locked until the end: a charge saved by hand meanwhile moves it on, and
    // must not take a number issued here. A run again after a deadlock reads it anew.
    Refusal refused;
    QString failure;
    int charged = 0;
    try {
        runTransaction(data, [&] {
            charged = 0;
            if ((refused = checkCounter(data, messages, true, &base))) return;
            Query& q = data.ZQ111;
            failure = QStringLiteral("Hiba: Az DELETE a munka előírás -ban ");
            q.close();
            q.setSql(QStringLiteral("DELETE FROM meloiras"));
            q.exec();
            // One statement for every partner and rate: the n-th charged partner in code order
            // gets the counter plus n; its three rows are written renovation, operating,
            // reserve. Each amount is whole forints, a half rounded up: ROUND on the exact
            // decimal product.
            failure = QStringLiteral("Hiba: Az INSERT a munka előírás -ban ");
            q.close();
            q.setSql(
                QStringLiteral(
                    "INSERT INTO meloiras (lBszam, loKod, lFosszeg, lPkod)"
                    " SELECT CAST(:p1 + c.n AS CHAR), k.code,"
                    " ROUND(c.pm2 * CASE k.kind WHEN 1 THEN c.pFeluj WHEN 2 THEN COALESCE(c.pUzem, "
                    "0) ELSE COALESCE(c.pTart, 0) END, 0), c.pKod"
                    " FROM (SELECT pKod, pm2, pFeluj, pUzem, pTart, ROW_NUMBER() OVER (ORDER BY "
                    "pKod) AS n"
                    " FROM partner WHERE %1) AS c"
                    " CROSS JOIN (SELECT 1 AS kind, :p2 AS code UNION ALL SELECT 2, :p3 UNION ALL "
                    "SELECT 3, :p4) AS k"
                    " ORDER BY c.n, k.kind")
                    .arg(kQualifies));
            q.bindInt(QStringLiteral("p1"), base);
            q.bindText(QStringLiteral("p2"), renovationCode);
            q.bindText(QStringLiteral("p3"), operatingCode);
            q.bindText(QStringLiteral("p4"), reserveCode);
            charged = static_cast<int>(q.exec() / 3);
            if (charged == 0) return;
            failure = QStringLiteral("Hiba: Új UPDATE sorszam -ban ");
            Query& update = data.ZQ41;
            update.close();
            update.setSql(QStringLiteral("UPDATE sorszam SET sEsorszam = :p1"));
            update.bindText(QStringLiteral("p1"), QString::number(base + charged));
            update.exec();
        });
    } catch (const FrameError& e) {
        if (!e.afterWork()) throw;
        return {Refusal::toldFailure(messages, failure)};
    } catch (const std::exception&) {
        return {Refusal::toldFailure(messages, failure)};
    }
    if (refused) return {refused};
    reopenBareTemplate(data);
    messages.message(generatedText(charged));
    return {{}, charged};
}

Refusal dateTemplate(TData& data, UserMessages& messages, const QDate& date) {
    // A box that names no date writes nothing.
    if (!date.isValid())
        return Refusal::told(messages, QStringLiteral("date"), QStringLiteral("Hibás dátum!"));
    Refusal status;
    try {
        Query& q = data.ZQ111;
        q.close();
        q.setSql(QStringLiteral("UPDATE meloiras SET lKkelt = :p1"));
        q.bindDate(QStringLiteral("p1"), date);
        q.exec();
    } catch (const DbError& e) {
        // The one statement ran as a whole or not at all: the rows tell which.
        if (!e.connectionLost() ||
            checkAfterLoss(data, messages, QStringLiteral("a dátum beírása"), [&] {
                Query undated(data, QStringLiteral("templateUndated"));
                undated.setSql(
                    QStringLiteral("SELECT COUNT(*) AS db FROM meloiras WHERE NOT lKkelt <=> :p1"));
                undated.bindDate(QStringLiteral("p1"), date);
                undated.open();
                return undated.integer(QStringLiteral("db")) == 0;
            }) != AfterLoss::Stored)
            status = Refusal::toldFailure(messages,
                                          QStringLiteral("Hiba: Dátum UPDATE munka előírásban "));
    } catch (const std::exception&) {
        status =
            Refusal::toldFailure(messages, QStringLiteral("Hiba: Dátum UPDATE munka előírásban "));
    }
    reopenBareTemplate(data);
    return status;
}

}  // namespace charges
