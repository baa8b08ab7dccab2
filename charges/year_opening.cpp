// The year opening.
#include "charges/year_opening.h"

#include "backup/books_backup.h"
#include "charges/closed_period.h"
#include "charges/opening_tables.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/sql_run.h"
#include "db/tdata.h"
#include "db/transaction.h"
#include "files/text_files.h"
#include "patterns/user_messages.h"
#include "registers/code_lookup.h"
#include "statements/work_ledger.h"
#include "values/formats.h"

#include <QDir>
#include <functional>
#include <optional>

namespace charges {

namespace {

constexpr int kSettingsLines = 5;

// One guarded step: its message on failure, and the run ends (nothing has touched the charges).
bool guarded(UserMessages& messages, const QString& failure, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const DbError&) {
        messages.message(failure);
        return false;
    }
}

// Puts the opening charges in place of the carried ones and records the opening, all or
// nothing: the kept charges and the opening charges go into a new table, the record into a new
// copy of nyitas, and one RENAME puts both in place and keeps the old charges table whole, under
// the opening's own name, for its undo. A failure before the RENAME leaves the charges and the
// record as they were. Returns the opening's key.
qint64 replaceCharges(TData& data, const QDate& date, const OpeningInputs& in) {
    sql::run(data, QStringLiteral("DROP TABLE IF EXISTS ") + openingtables::leftovers());
    Query q(data, QStringLiteral("openingCharges"));
    // A key no kept table has either: one whose record is gone (restored books) stays unused.
    q.setSql(QStringLiteral(
        "SELECT GREATEST(COALESCE((SELECT MAX(yID) FROM nyitas), 0), COALESCE((SELECT "
        "MAX(CAST(SUBSTRING(table_name, 16) AS UNSIGNED)) FROM information_schema.tables WHERE "
        "table_schema = DATABASE() AND table_name LIKE 'eloiras\\_nyitas\\_%'), 0)) + 1 AS id"));
    q.open();
    const qint64 id = q.integer(QStringLiteral("id"));
    q.close();
    q.setSql(QStringLiteral("SELECT COALESCE(MAX(eID), 0) + 1 AS next FROM eloiras"));
    q.open();
    const qint64 first = q.integer(QStringLiteral("next"));
    q.close();
    try {
        sql::run(data, QStringLiteral("CREATE TABLE eloiras_uj LIKE eloiras"));
        // The opening charges take keys above every charge kept for the undo, so that no charge
        // added later can take the key of one the undo brings back.
        sql::run(data, QStringLiteral("ALTER TABLE eloiras_uj AUTO_INCREMENT = %1").arg(first));
        q.close();
        q.setSql(
            QStringLiteral("INSERT INTO eloiras_uj SELECT * FROM eloiras WHERE eKkelt >= :p1"));
        q.bindDate(QStringLiteral("p1"), date);
        q.exec();
        q.close();
        q.setSql(QStringLiteral(
            "INSERT INTO eloiras_uj (eBszam, eKkelt, eoKod, eAosszeg, eFosszeg, ePkod) "
            "SELECT nBszam, nKkelt, nEredeti, nA2, nF4, nPkod FROM nf "
            "WHERE (nPkod >= :p1) AND (nPkod <= :p2) ORDER BY nPkod"));
        q.bindText(QStringLiteral("p1"), in.fromPartner);
        q.bindText(QStringLiteral("p2"), in.toPartner);
        q.exec();
        q.close();
        q.setSql(QStringLiteral(
            "SELECT COALESCE(MAX(eID), :p1 - 1) AS last FROM eloiras_uj WHERE eID >= :p1"));
        q.bindInt(QStringLiteral("p1"), first);
        q.open();
        const qint64 last = q.integer(QStringLiteral("last"));
        sql::run(data, QStringLiteral("CREATE TABLE nyitas_uj LIKE nyitas"));
        sql::run(data, QStringLiteral("INSERT INTO nyitas_uj SELECT * FROM nyitas"));
        q.close();
        // The record keeps the exact totals of the opening charges written.
        q.setSql(QStringLiteral(
            "INSERT INTO nyitas_uj (yID, yKkelt, yBszam, yPkodtol, yPkodig, yFosszeg, yAosszeg, "
            "yEtol, yEig) SELECT :p0, :p1, :p2, :p4, :p5, COALESCE(SUM(nF4), 0), "
            "COALESCE(SUM(nA2), 0), :p8, :p9 FROM nf WHERE (nPkod >= :p6) AND (nPkod <= :p7)"));
        q.bindInt(QStringLiteral("p0"), id);
        q.bindDate(QStringLiteral("p1"), date);
        q.bindText(QStringLiteral("p2"), in.number);
        q.bindText(QStringLiteral("p4"), in.fromPartner);
        q.bindText(QStringLiteral("p5"), in.toPartner);
        q.bindText(QStringLiteral("p6"), in.fromPartner);
        q.bindText(QStringLiteral("p7"), in.toPartner);
        q.bindInt(QStringLiteral("p8"), first);
        q.bindInt(QStringLiteral("p9"), last);
        q.exec();
    } catch (const DbError&) {
        openingtables::dropLeftovers(data);
        throw;
    }
    const QString snapshot = openingtables::snapshotTable(id);
    openingtables::swap(data,
                        QStringLiteral("eloiras TO %1, eloiras_uj TO eloiras, "
                                       "nyitas TO nyitas_regi, nyitas_uj TO nyitas")
                            .arg(snapshot),
                        {snapshot, QStringLiteral("nyitas_regi")},
                        {QStringLiteral("eloiras_uj"), QStringLiteral("nyitas_uj")});
    try {
        sql::run(data, QStringLiteral("DROP TABLE nyitas_regi"));
    } catch (const DbError&) {
        // The opening stands; the next start or opening removes the old record.
    }
    return id;
}

struct InputCheck {
    Refusal refusal;           // not yet told
    qint64 partners = 0;       // registered partners in the range
    qint64 outside = 0;        // registered partners outside it
    QStringList outsideCodes;  // the first of them by code
};

// The codes of the registered partners outside the range, the first few by value.
QStringList codesOutside(TData& data, const OpeningInputs& in) {
    Query q(data, QStringLiteral("openingOutside"));
    q.setSql(QStringLiteral("SELECT pKod FROM partner WHERE NOT ((pKod >= :p1) AND (pKod <= :p2)) "
                            "ORDER BY %1 LIMIT %2")
                 .arg(valueOrder(QStringLiteral("pKod")))
                 .arg(fmt::kShortListLength));
    q.bindText(QStringLiteral("p1"), in.fromPartner);
    q.bindText(QStringLiteral("p2"), in.toPartner);
    q.open();
    QStringList codes;
    for (int r = 0; r < q.rowCount(); ++r) codes << q.textAt(r, QStringLiteral("pKod"));
    return codes;
}

// The inputs in their order on the dialog; the first one wrong is the refusal.
InputCheck checkInputs(TData& data, const OpeningInputs& in) {
    const auto refusal = [](const QString& field, const QString& text) {
        return InputCheck{Refusal::at(field, text), 0, 0, {}};
    };
    if (in.number.isEmpty())
        return refusal(QStringLiteral("number"), QStringLiteral("Adja meg a bizonylatszámot!"));
    if (in.number.size() > 8)
        return refusal(QStringLiteral("number"),
                       QStringLiteral("A bizonylatszám legfeljebb 8 karakter lehet!"));
    const auto date = fmt::parseDate(in.date);
    if (!date) return refusal(QStringLiteral("date"), QStringLiteral("Hibás dátum!"));
    // An opening on or before the last one would find its period already carried.
    if (const auto last = closedperiod::closedBefore(data); last && *date <= *last)
        return refusal(QStringLiteral("date"),
                       QStringLiteral("A nyitás dátumának a legutóbbi nyitás (%1) utáninak kell "
                                      "lennie! Ha azt kell megismételni, előbb vonja vissza.")
                           .arg(fmt::formatDate(*last)));
    const struct {
        const QString& code;
        QString field;
        QString name;
    } codes[] = {{in.overCode, QStringLiteral("overCode"), QStringLiteral("túlfizetés kódj")},
                 {in.arrearsCode, QStringLiteral("arrearsCode"), QStringLiteral("hátralék kódj")}};
    for (const auto& c : codes) {
        if (c.code.isEmpty())
            return refusal(c.field, QStringLiteral("Adja meg a %1át!").arg(c.name));
        if (c.code.size() > 6)
            return refusal(c.field, QStringLiteral("Az oszlopkód legfeljebb 6 karakter lehet!"));
        if (lookup::columnCodeCount(data, c.code) == 0)
            return refusal(
                c.field,
                QStringLiteral("A %1a (%2) nincs az oszlopkódok között!").arg(c.name, c.code));
    }
    const struct {
        const QString& code;
        QString field;
        QString name;
    } ends[] = {{in.fromPartner, QStringLiteral("fromPartner"), QStringLiteral("kezdő")},
                {in.toPartner, QStringLiteral("toPartner"), QStringLiteral("záró")}};
    for (const auto& e : ends) {
        if (e.code.isEmpty())
            return refusal(e.field, QStringLiteral("Adja meg a %1 partnerkódot!").arg(e.name));
        if (lookup::partnerCount(data, e.code) == 0)
            return refusal(e.field, QStringLiteral("A %1 partnerkód (%2) nincs a partnerek között!")
                                        .arg(e.name, e.code));
    }
    const QString reversed =
        QStringLiteral("A kezdő partnerkód (%1) nagyobb a záró partnerkódnál (%2)!")
            .arg(in.fromPartner, in.toPartner);
    // Codes of digits compare by value; the range itself selects as the charges' codes compare
    // (as texts), and with both ends registered it holds a partner exactly when it is in order.
    bool fromIsNumber = false, toIsNumber = false;
    const qint64 from = in.fromPartner.toLongLong(&fromIsNumber);
    const qint64 to = in.toPartner.toLongLong(&toIsNumber);
    if (fromIsNumber && toIsNumber && from > to)
        return refusal(QStringLiteral("fromPartner"), reversed);
    Query q(data, QStringLiteral("openingPartners"));
    q.setSql(
        QStringLiteral("SELECT COALESCE(SUM((pKod >= :p1) AND (pKod <= :p2)), 0) AS partners, "
                       "COUNT(*) AS registered FROM partner"));
    q.bindText(QStringLiteral("p1"), in.fromPartner);
    q.bindText(QStringLiteral("p2"), in.toPartner);
    q.open();
    const qint64 partners = q.integer(QStringLiteral("partners"));
    const qint64 registered = q.integer(QStringLiteral("registered"));
    q.close();
    if (partners == 0) return refusal(QStringLiteral("fromPartner"), reversed);
    const qint64 outside = registered - partners;
    return InputCheck{{}, partners, outside, outside > 0 ? codesOutside(data, in) : QStringList()};
}

QString openingQuestion(const QDate& date, qint64 partners) {
    return QStringLiteral("A(z) %1 nyitás %2 partner előírását cseréli le. Folytatja?")
        .arg(fmt::formatDate(date), fmt::whole(double(partners)));
}

}  // namespace

QVector<OpeningRecord> listOpenings(TData& data) {
    Query q(data, QStringLiteral("openings"));
    q.setSql(
        QStringLiteral("SELECT yKkelt, yBszam, yPkodtol, yPkodig, yFosszeg, yAosszeg "
                       "FROM nyitas ORDER BY yKkelt, yID"));
    q.open();
    QVector<OpeningRecord> out;
    for (int r = 0; r < q.rowCount(); ++r) {
        q.setRow(r);
        out << OpeningRecord{
            q.date(QStringLiteral("yKkelt")),    q.text(QStringLiteral("yBszam")),
            q.text(QStringLiteral("yPkodtol")),  q.text(QStringLiteral("yPkodig")),
            q.money(QStringLiteral("yFosszeg")), q.money(QStringLiteral("yAosszeg"))};
    }
    q.close();
    return out;
}

void removeInterruptedOpening(TData& data) {
    try {
        if (openingtables::anyLeftovers(data))
            data.execute(QStringLiteral("DROP TABLE IF EXISTS ") + openingtables::leftovers());
    } catch (const DbError&) {
        // Harmless where they are: the next opening removes them before it starts.
    }
}

QString openingFileName() {
    return QStringLiteral("nyito.txt");
}

QString openingDoneText() {
    return QStringLiteral("Nyitás vége. Nyitó tételek az előirásba. ");
}

EnteredDate defaultOpeningDate(const QDate& today) {
    return EnteredDate(QDate(today.year(), 1, 1));
}

OpeningInputs readOpeningSettings(const QString& workDir, UserMessages& messages) {
    OpeningInputs in;
    const auto lines = textfiles::readLines(QDir(workDir).filePath(openingFileName()));
    if (!lines) {
        messages.message(QStringLiteral("A \"nyito.txt\" nem olvasható! A nyitó adatok üresek."));
        return in;
    }
    if (lines->size() < kSettingsLines) {
        messages.message(
            QStringLiteral(
                "A \"nyito.txt\" csak %1 sorból áll az 5 helyett! A nyitó adatok üresek.")
                .arg(lines->size()));
        return in;
    }
    QString* items[kSettingsLines] = {&in.number, &in.overCode, &in.arrearsCode, &in.fromPartner,
                                      &in.toPartner};
    for (int i = 0; i < kSettingsLines; ++i) *items[i] = lines->at(i);
    // The number is stored with the opening charges; the other lines are checked as codes.
    if (textfiles::hasControlCharacter(in.number)) {
        messages.message(textfiles::controlCharacterText(openingFileName(), 1));
        in.number.clear();
    }
    return in;
}

OpeningResult runYearOpening(TData& data, UserMessages& messages, const OpeningInputs& in) {
    OpeningResult result;
    const InputCheck check = checkInputs(data, in);
    if (check.refusal) {
        result.refusal = Refusal::told(messages, check.refusal.field, check.refusal.message);
        return result;
    }
    const auto date = fmt::parseDate(in.date);
    // Their earlier charges go with the others, and no opening charge takes their place.
    if (check.outside > 0)
        messages.message(QStringLiteral("%1 partner a tartományon kívül: egyenlegük nem kerül át")
                             .arg(fmt::whole(double(check.outside))) +
                         QLatin1Char('\r') + fmt::shortList(check.outsideCodes, check.outside));
    if (!messages.ask(openingQuestion(*date, check.partners))) {
        result.refusal = Refusal::at({});
        return result;
    }
    // The books as they were before the opening, kept where the user can restore them from.
    try {
        backup::writeAutomaticBackup(data, QStringLiteral("nyitas"));
    } catch (const AppError& e) {
        result.refusal = Refusal::toldFailure(
            messages, e.text() + QStringLiteral("\rA nyitás elmaradt, a könyvek változatlanok."));
        return result;
    }

    Query q(data, QStringLiteral("yearOpening"));
    auto failed = [&] {  // its message was told
        result.refusal = Refusal::failure({});
        return result;
    };
    const QString emptyWork = QStringLiteral("Hiba: ürit munka ");
    if (!guarded(messages, emptyWork, [&] { sql::run(data, QStringLiteral("DELETE FROM munka")); }))
        return failed();

    // The lines settled since the last opening: the ones before it are inside its charges, and
    // the closed period keeps them as they were.
    const std::optional<QDate> since = closedperiod::closedBefore(data);

    // The work ledger gets each partner's sums rather than a copy of every row: the balances are
    // the same, and ten years of books are millions of rows (copying them took minutes).
    // The headers settled in the period are read once into a keyed scratch result, so the walk
    // over the lines looks each one up there instead of in two indexes. Balances without one
    // half would be wrong: a failed copy ends the run.
    const FrameOutcome linesCopied = statements::copyIntoWorkLedger(
        data, messages,
        QStringLiteral("INSERT INTO munka (mPkod, mFosszeg, mAosszeg) "
                       "SELECT STRAIGHT_JOIN tPkod, SUM(tFosszeg), SUM(tAosszeg) FROM tetelek "
                       "INNER JOIN (SELECT fBszam, MIN(fKkelt) AS fKkelt FROM fej "
                       "WHERE fKkelt < :p1%1 GROUP BY fBszam) f "
                       "ON f.fBszam = tetelek.tBszam GROUP BY tPkod ORDER BY NULL")
            .arg(since ? QStringLiteral(" AND fKkelt >= :p2") : QString()),
        [&](Query& ins) {
            ins.bindDate(QStringLiteral("p1"), *date);
            if (since) ins.bindDate(QStringLiteral("p2"), *since);
        },
        QStringLiteral("Hiba: Az INSERT tetelek -böl -> munka -ba "),
        QStringLiteral("Hiba a tetelek-böl insert munka -ba!"), OnFailure::End);
    if (linesCopied != FrameOutcome::Committed) return failed();

    // The charges carried are exactly the ones replaced below: dated before the opening (or not
    // dated at all, which no statement shows).
    const FrameOutcome chargesCopied = statements::copyIntoWorkLedger(
        data, messages,
        QStringLiteral("INSERT INTO munka (mPkod, mFosszeg, mAosszeg) "
                       "SELECT ePkod, SUM(eFosszeg), SUM(eAosszeg) "
                       "FROM eloiras "
                       "WHERE (eKkelt < :p1 OR eKkelt IS NULL) GROUP BY ePkod ORDER BY NULL"),
        [&](Query& ins) { ins.bindDate(QStringLiteral("p1"), *date); },
        QStringLiteral("Hiba: Az INSERT eloiras -ból -> munka -ba "),
        QStringLiteral("Hiba a eloiras-ból insert munka -ba!"), OnFailure::End);
    if (chargesCopied != FrameOutcome::Committed) return failed();

    if (!guarded(messages, emptyWork, [&] { sql::run(data, QStringLiteral("DELETE FROM nf")); }))
        return failed();
    // A null amount would drop its row from the partner's sum.
    sql::run(data, QStringLiteral(
                       "INSERT INTO nf (nF1, nPkod) "
                       "SELECT SUM(COALESCE(mFosszeg, 0) - COALESCE(mAosszeg, 0)) AS nyito, mPkod "
                       "FROM munka GROUP BY mPkod ORDER BY mPkod"));
    if (!guarded(messages, QStringLiteral("Hiba: nBszam, nKkelt UPDATE nf -ben "), [&] {
            sql::run(data, QStringLiteral("UPDATE nf SET nKkelt = :p1, nBszam = :p2"),
                     {{QStringLiteral("p1"), *date}, {QStringLiteral("p2"), in.number}});
        }))
        return failed();
    if (!guarded(messages, QStringLiteral("Hiba: nF1 => nA2 UPDATE nf -ben "), [&] {
            sql::run(data,
                     QStringLiteral("UPDATE nf SET nA2 = nF1 * (-1), nEredeti = :p1 WHERE nF1 < 0"),
                     {{QStringLiteral("p1"), in.arrearsCode}});
        }))
        return failed();
    if (!guarded(messages, QStringLiteral("Hiba: nF1 => nF4 UPDATE nf -ben "), [&] {
            sql::run(data, QStringLiteral("UPDATE nf SET nF4 = nF1, nEredeti = :p1 WHERE nF1 >= 0"),
                     {{QStringLiteral("p1"), in.overCode}});
        }))
        return failed();

    // The totals of the opening charges about to be written (the new year's charges stay beside
    // them), taken before the swap: once the swap has run the opening is done, and nothing
    // after it may turn it into a failure.
    q.close();
    q.setSql(
        QStringLiteral("SELECT SUM(nF4) AS sumF, SUM(nA2) AS sumA FROM nf WHERE (nPkod >= :p1) AND "
                       "(nPkod <= :p2)"));
    q.bindText(QStringLiteral("p1"), in.fromPartner);
    q.bindText(QStringLiteral("p2"), in.toPartner);
    q.open();
    result.sumF = q.money(QStringLiteral("sumF"));
    result.sumA = q.money(QStringLiteral("sumA"));
    q.close();

    const int breaks = data.connectionBreaks();
    const qint64 id = replaceCharges(data, *date, in);
    // A connection that broke at the swap or after it: the new connection found the swap done,
    // which the record shows.
    if (data.connectionBreaks() > breaks &&
        checkAfterLoss(data, messages, QStringLiteral("a nyitás"),
                       [&] { return openingtables::recordExists(data, id); }) != AfterLoss::Stored)
        throw DbError(DbError::connectionLostText(), QStringLiteral("2013"));
    messages.message(openingDoneText());
    return result;
}

}  // namespace charges
