// Undoing the last year opening.
#include "charges/opening_undo.h"

#include "charges/opening_tables.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/sql_run.h"
#include "db/tdata.h"
#include "db/transaction.h"
#include "patterns/user_messages.h"
#include "values/formats.h"

namespace charges {

QString undoneText(const QDate& date) {
    return QStringLiteral(
               "A(z) %1 nyitás visszavonva: a lecserélt előírások visszakerültek, az időszak "
               "ismét nyitott.")
        .arg(fmt::formatDate(date));
}

UndoResult undoLastOpening(TData& data, UserMessages& messages) {
    UndoResult result;
    auto refuse = [&](const QString& text) {
        result.refusal = Refusal::told(messages, {}, text);
        return result;
    };
    Query q(data, QStringLiteral("openingUndo"));
    q.setSql(
        QStringLiteral("SELECT yID, yKkelt, yEtol, yEig FROM nyitas "
                       "ORDER BY yKkelt DESC, yID DESC LIMIT 1"));
    q.open();
    if (q.isEmpty()) return refuse(QStringLiteral("Nincs visszavonható nyitás."));
    const qint64 id = q.integer(QStringLiteral("yID"));
    const QDate date = q.date(QStringLiteral("yKkelt"));
    const qint64 first = q.integer(QStringLiteral("yEtol"));
    const qint64 last = q.integer(QStringLiteral("yEig"));
    result.date = date;
    const QString snapshot = openingtables::snapshotTable(id);
    if (first <= 0 || !openingtables::tableExists(data, snapshot))
        return refuse(QStringLiteral("A(z) %1 nyitás nem vonható vissza: a program korábbi "
                                     "változata futtatta, és nem őrizte meg a lecserélt "
                                     "előírásokat.")
                          .arg(fmt::formatDate(date)));
    if (!messages.ask(QStringLiteral("A(z) %1 nyitás visszavonása visszahozza az általa "
                                     "lecserélt előírásokat, és törli a nyitó előírásait. "
                                     "Folytatja?")
                          .arg(fmt::formatDate(date)))) {
        result.refusal = Refusal::at({});
        return result;
    }

    sql::run(data, QStringLiteral("DROP TABLE IF EXISTS ") + openingtables::leftovers());
    try {
        sql::run(data, QStringLiteral("CREATE TABLE nyitas_uj LIKE nyitas"));
        q.close();
        q.setSql(QStringLiteral("INSERT INTO nyitas_uj SELECT * FROM nyitas WHERE yID <> :p1"));
        q.bindInt(QStringLiteral("p1"), id);
        q.exec();
        // The kept table becomes the charges again: what it held of the open period is brought
        // to those charges as they are now, without the opening's own. They are mostly
        // unchanged, so only those deleted or changed since are touched and the ones added since
        // are copied. Whatever an earlier attempt copied in (keys above the kept ones) is taken
        // out first, so a repeated undo copies nothing twice. The columns are the charges'
        // own: the kept table is the charges table as it stood.
        runTransaction(data, [&] {
            q.close();
            q.setSql(QStringLiteral("DELETE FROM %1 WHERE eID >= :p1").arg(snapshot));
            q.bindInt(QStringLiteral("p1"), first);
            q.exec();
            q.close();
            q.setSql(QStringLiteral("DELETE s FROM %1 s LEFT JOIN eloiras e ON e.eID = s.eID "
                                    "WHERE s.eKkelt >= :p1 AND e.eID IS NULL")
                         .arg(snapshot));
            q.bindDate(QStringLiteral("p1"), date);
            q.exec();
            q.close();
            q.setSql(QStringLiteral("UPDATE %1 s JOIN eloiras e ON e.eID = s.eID SET "
                                    "s.eBszam = e.eBszam, s.eKkelt = e.eKkelt, s.eoKod = e.eoKod, "
                                    "s.eFosszeg = e.eFosszeg, s.eAosszeg = e.eAosszeg, "
                                    "s.ePkod = e.ePkod WHERE e.eID < :p1")
                         .arg(snapshot));
            q.bindInt(QStringLiteral("p1"), first);
            q.exec();
            q.close();
            q.setSql(QStringLiteral("INSERT INTO %1 SELECT * FROM eloiras WHERE eID > :p1 "
                                    "ORDER BY eID")
                         .arg(snapshot));
            q.bindInt(QStringLiteral("p1"), last);
            q.exec();
        });
    } catch (const DbError&) {
        openingtables::dropLeftovers(data);
        result.refusal = Refusal::toldFailure(
            messages, QStringLiteral("Hiba a nyitás visszavonásakor! Az előírás nem változott."));
        return result;
    }
    const int breaks = data.connectionBreaks();
    openingtables::swap(data,
                        QStringLiteral("eloiras TO eloiras_regi, %1 TO eloiras, "
                                       "nyitas TO nyitas_regi, nyitas_uj TO nyitas")
                            .arg(snapshot),
                        {QStringLiteral("eloiras_regi"), QStringLiteral("nyitas_regi")},
                        {snapshot, QStringLiteral("nyitas_uj")});
    try {
        sql::run(data, QStringLiteral("DROP TABLE eloiras_regi, nyitas_regi"));
    } catch (const DbError&) {
        // The undo stands; the next start or run removes the old tables.
    }
    // A connection that broke at the swap or after it: the new connection found the swap done,
    // which the record's absence and the kept table's return show.
    if (data.connectionBreaks() > breaks &&
        checkAfterLoss(data, messages, QStringLiteral("a nyitás visszavonása"), [&] {
            return !openingtables::recordExists(data, id) &&
                   !openingtables::tableExists(data, snapshot);
        }) != AfterLoss::Stored)
        throw DbError(DbError::connectionLostText(), QStringLiteral("2013"));
    messages.message(undoneText(date));
    return result;
}

}  // namespace charges
