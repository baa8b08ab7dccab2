// The template's posting, its record and its undo.
#include "charges/template_posting.h"

#include "charges/closed_period.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/tdata.h"
#include "db/transaction.h"
#include "patterns/user_messages.h"
#include "values/formats.h"

namespace charges {

namespace {

// The charges the template's rows meet: of one of its partners, on that partner's column code,
// dated in the month of the row's date. The months' charges are read along the date index
// (:m1 the first day of the earliest month, :m2 the day after the latest), each looked up among
// the template's rows: by partner, ten years of charges would be read.
const QString kMet = QStringLiteral(
    "(SELECT e.eID, e.eBszam, e.eKkelt, e.eoKod, e.ePkod FROM eloiras e STRAIGHT_JOIN (SELECT "
    "DISTINCT lPkod AS p, loKod AS c, lKkelt - INTERVAL DAYOFMONTH(lKkelt) - 1 DAY AS m FROM "
    "meloiras WHERE lKkelt IS NOT NULL) t ON t.p = e.ePkod AND t.c = e.eoKod AND e.eKkelt >= t.m "
    "AND e.eKkelt < t.m + INTERVAL 1 MONTH WHERE e.eKkelt >= :m1 AND e.eKkelt < :m2)");

// The months the template's dates lie in.
struct Months {
    QDate first, end;  // the first day of the earliest, the day after the latest
    void bind(Query& q) const {
        q.bindDate(QStringLiteral("m1"), first);
        q.bindDate(QStringLiteral("m2"), end);
    }
};

Months monthsOf(const QDate& earliest, const QDate& latest) {
    return {earliest.addDays(1 - earliest.day()), latest.addDays(1 - latest.day()).addMonths(1)};
}

// Those of them that came from a posting (the rules in the header).
QString postedCharges() {
    return QStringLiteral(
               "SELECT k.eID, k.ePkod, k.eKkelt FROM %1 k WHERE EXISTS (SELECT 1 FROM feladas g "
               "WHERE k.eID BETWEEN g.gEtol AND g.gEig) OR EXISTS (SELECT 1 FROM meloiras l WHERE "
               "l.lPkod = k.ePkod AND l.loKod = k.eoKod AND l.lBszam = k.eBszam) OR (k.ePkod, "
               "k.eKkelt, k.eBszam) IN (SELECT s.ePkod, s.eKkelt, s.eBszam FROM %1 s GROUP BY "
               "s.ePkod, s.eKkelt, s.eBszam HAVING COUNT(DISTINCT s.eoKod) > 1)")
        .arg(kMet);
}

// Every field of a charge with its key in one 64-bit hash, combined over the rows: any change of
// a posted charge, or its loss, changes the sum (a sum of plain CRCs would let two rows swap
// amounts unseen). Over the rows of the range eID BETWEEN :p1 AND :p2.
const QString kFingerprint = QStringLiteral(
    "COALESCE(BIT_XOR(CAST(CONV(LEFT(MD5(CONCAT_WS('|', eID, QUOTE(eBszam), QUOTE(eKkelt), "
    "QUOTE(eoKod), QUOTE(eFosszeg), QUOTE(eAosszeg), QUOTE(ePkod))), 16), 16, 10) AS UNSIGNED)), "
    "0)");

struct Already {
    qint64 charges = 0;
    qint64 partners = 0;  // template partners with such a charge
    qint64 without = 0;   // template partners with none
    QString month;        // yyyy.mm of the earliest
};

Already findPosted(Query& q, const Months& months) {
    q.close();
    q.setSql(QStringLiteral("SELECT COUNT(*) AS db, COUNT(DISTINCT x.ePkod) AS partners, "
                            "DATE_FORMAT(MIN(x.eKkelt), '%Y.%m') AS month, (SELECT COUNT(DISTINCT "
                            "lPkod) FROM meloiras) AS everyone FROM (%1) x")
                 .arg(postedCharges()));
    months.bind(q);
    q.open();
    Already a;
    a.charges = q.integer(QStringLiteral("db"));
    a.partners = q.integer(QStringLiteral("partners"));
    a.without = q.integer(QStringLiteral("everyone")) - a.partners;
    a.month = q.text(QStringLiteral("month"));
    q.close();
    return a;
}

// The posting's charges by their keys: their count and fingerprint.
struct RangeState {
    qint64 count = 0;
    QString fingerprint;
};

RangeState rangeState(Query& q, qint64 first, qint64 last) {
    q.close();
    q.setSql(QStringLiteral("SELECT COUNT(*) AS db, CAST(%1 AS CHAR) AS fp FROM eloiras WHERE eID "
                            "BETWEEN :p1 AND :p2")
                 .arg(kFingerprint));
    q.bindInt(QStringLiteral("p1"), first);
    q.bindInt(QStringLiteral("p2"), last);
    q.open();
    RangeState s{q.integer(QStringLiteral("db")), q.text(QStringLiteral("fp"))};
    q.close();
    return s;
}

// Appends the template (only the partners with no posted charge in the month when rest) and
// records it; returns the first key and the count. The keys of one INSERT ... SELECT follow one
// another; a server that interleaves them would leave a range holding other charges, so that is
// checked before the record is written.
std::pair<qint64, qint64> appendAndRecord(Query& q, bool rest, const Months& months) {
    q.close();
    q.setSql(
        QStringLiteral("INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod) "
                       "SELECT lBszam, lKkelt, loKod, lFosszeg, lAosszeg, lPkod FROM meloiras") +
        (rest ? QStringLiteral(" WHERE lPkod NOT IN (SELECT x.ePkod FROM (%1) x)")
                    .arg(postedCharges())
              : QString()) +
        QStringLiteral(" ORDER BY lID"));
    if (rest) months.bind(q);
    const qint64 added = q.exec();
    if (added == 0) return {0, 0};
    q.close();
    q.setSql(QStringLiteral("SELECT LAST_INSERT_ID() AS first"));
    q.open();
    const qint64 first = q.integer(QStringLiteral("first"));
    const qint64 last = first + added - 1;
    if (rangeState(q, first, last).count != added)
        throw AppError(QStringLiteral("A feladott előírások kulcsai nem követik egymást (%1-től "
                                      "%2-ig), ezért a feladás elmaradt. Próbálja újra!")
                           .arg(first)
                           .arg(last));
    // Numbers by value: by length first, as they carry no leading zeros.
    q.close();
    q.setSql(QStringLiteral(
                 "INSERT INTO feladas (gKkelt, gBszamtol, gBszamig, gDarab, gOsszeg, gEtol, gEig, "
                 "gEllenor, gTetel, gFelhasznalo, gIdo) SELECT MIN(eKkelt), (SELECT eBszam FROM "
                 "eloiras WHERE eID BETWEEN :p1 AND :p2 ORDER BY LENGTH(eBszam), eBszam LIMIT 1), "
                 "(SELECT eBszam FROM eloiras WHERE eID BETWEEN :p1 AND :p2 ORDER BY "
                 "LENGTH(eBszam) DESC, eBszam DESC LIMIT 1), COUNT(*), "
                 "SUM(COALESCE(eFosszeg, 0) + COALESCE(eAosszeg, 0)), :p1, :p2, %1, (SELECT "
                 "COALESCE(MAX(tID), 0) FROM tetelek), SUBSTRING_INDEX(USER(), '@', 1), NOW() "
                 "FROM eloiras WHERE eID BETWEEN :p1 AND :p2")
                 .arg(kFingerprint));
    q.bindInt(QStringLiteral("p1"), first);
    q.bindInt(QStringLiteral("p2"), last);
    q.exec();
    return {first, added};
}

}  // namespace

QString undatedText() {
    return QStringLiteral(
        "A sablonban dátum nélküli sor van, feladás előtt írja be a dátumot (Dátum beírása)!");
}

QString alreadyPostedText(const QString& month, qint64 charges) {
    return QStringLiteral(
               "A(z) %1 hónap előírásai már fel vannak adva (%2 tétel). Ha újra fel kell adni, "
               "előbb vonja vissza az előző feladást (Feladás visszavonása), vagy írjon be más "
               "dátumot (Dátum beírása).")
        .arg(month, fmt::whole(double(charges)));
}

QString postTheRestQuestion(const QString& month, qint64 partners) {
    return QStringLiteral(
               "%1 partnernek még nincs feladott előírása a(z) %2 hónapra. Csak az ő "
               "előírásaikat adja fel?")
        .arg(fmt::whole(double(partners)), month);
}

QString postedText(qint64 charges, const QDate& first, const QDate& last) {
    if (charges == 0) return QStringLiteral("A sablon üres, nem adott fel előírást.");
    if (first == last)
        return QStringLiteral("%1 előírás feladva %2 dátummal")
            .arg(fmt::whole(double(charges)), fmt::formatDate(first));
    return QStringLiteral("%1 előírás feladva %2 - %3 dátumokkal")
        .arg(fmt::whole(double(charges)), fmt::formatDate(first), fmt::formatDate(last));
}

QString unpostedText(const QDate& date, qint64 charges) {
    return QStringLiteral("A(z) %1 feladás visszavonva: %2 előírás törölve.")
        .arg(fmt::formatDate(date), fmt::whole(double(charges)));
}

PostResult postTemplate(TData& data, UserMessages& messages, PartlyPosted partly) {
    Query& q = data.ZQ71;
    q.close();
    q.setSql(QStringLiteral("SELECT COUNT(*) AS db FROM meloiras WHERE lKkelt IS NULL"));
    q.open();
    if (q.integer(QStringLiteral("db")) > 0) {
        return {Refusal::told(messages, {}, undatedText())};
    }
    q.close();
    q.setSql(QStringLiteral("SELECT MIN(lKkelt) AS earliest, MAX(lKkelt) AS latest FROM meloiras"));
    q.open();
    const QDate earliest = q.date(QStringLiteral("earliest"));
    const QDate latest = q.date(QStringLiteral("latest"));
    if (const QString closed = closedperiod::refusal(data, {earliest}); !closed.isEmpty())
        return {Refusal::told(messages, {}, closed)};
    if (q.isNull(QStringLiteral("earliest"))) {  // an empty template
        messages.message(postedText(0, earliest, latest));
        return {};
    }
    // By partner, code and month, not by the template's own numbers: a template generated again
    // carries new ones. The amounts take no part, since a posted charge may have been corrected.
    const Months months = monthsOf(earliest, latest);
    const Already already = findPosted(q, months);
    bool rest = false;
    if (already.charges > 0) {
        const QString text = alreadyPostedText(already.month, already.charges);
        if (partly == PartlyPosted::Refuse || already.without <= 0)
            return {Refusal::told(messages, {}, text)};
        if (!messages.ask(text + QStringLiteral("\r") +
                          postTheRestQuestion(already.month, already.without)))
            return {Refusal::at({}, text)};
        rest = true;
    }

    qint64 first = 0;
    qint64 added = 0;
    Refusal refused;
    try {
        runTransaction(data, [&] {
            first = added = 0;
            // Posted meanwhile (another program between the check and now) is refused all the
            // same; the rest posts only who still has nothing.
            if (!rest) {
                const Already now = findPosted(q, months);
                if (now.charges > 0) {
                    refused = Refusal::at({}, alreadyPostedText(now.month, now.charges));
                    return;
                }
            }
            std::tie(first, added) = appendAndRecord(q, rest, months);
        });
    } catch (const DbError& e) {
        // The charges and their record were committed together or not at all: the record tells.
        const auto stored = [&] {
            if (first <= 0) return false;
            Query r(data, QStringLiteral("postingStored"));
            r.setSql(QStringLiteral("SELECT gDarab FROM feladas WHERE gEtol = :p1"));
            r.bindInt(QStringLiteral("p1"), first);
            r.open();
            if (r.isEmpty()) return false;
            added = r.integer(QStringLiteral("gDarab"));
            return true;
        };
        if (!e.connectionLost() || checkAfterLoss(data, messages, QStringLiteral("a feladás"),
                                                  stored) != AfterLoss::Stored)
            return {Refusal::toldFailure(messages,
                                         QStringLiteral("Hiba: , INSERT-select az előírásban "))};
    } catch (const std::exception&) {
        return {
            Refusal::toldFailure(messages, QStringLiteral("Hiba: , INSERT-select az előírásban "))};
    }
    if (refused) {
        messages.message(refused.message);
        return {refused};
    }
    messages.message(postedText(added, earliest, latest));
    return {{}, added};
}

namespace {

struct StoredPosting {
    qint64 id = 0;
    PostingRecord record;
    qint64 first = 0, last = 0;
    QString fingerprint;
    qint64 lastLine = 0;
};

const QString kRecordFields = QStringLiteral(
    "gID, DATE_FORMAT(gIdo, '%Y.%m.%d %H:%i:%s') AS postedAt, gKkelt, gBszamtol, gBszamig, gDarab, "
    "gOsszeg, gFelhasznalo, gEtol, gEig, CAST(gEllenor AS CHAR) AS fp, gTetel");

StoredPosting readPosting(const Query& q) {
    StoredPosting p;
    p.id = q.integer(QStringLiteral("gID"));
    p.record = {q.text(QStringLiteral("postedAt")),    q.date(QStringLiteral("gKkelt")),
                q.text(QStringLiteral("gBszamtol")),   q.text(QStringLiteral("gBszamig")),
                q.integer(QStringLiteral("gDarab")),   q.money(QStringLiteral("gOsszeg")),
                q.text(QStringLiteral("gFelhasznalo"))};
    p.first = q.integer(QStringLiteral("gEtol"));
    p.last = q.integer(QStringLiteral("gEig"));
    p.fingerprint = q.text(QStringLiteral("fp"));
    p.lastLine = q.integer(QStringLiteral("gTetel"));
    return p;
}

std::optional<StoredPosting> readLast(Query& q, bool lock) {
    q.close();
    q.setSql(QStringLiteral("SELECT %1 FROM feladas ORDER BY gID DESC LIMIT 1").arg(kRecordFields) +
             (lock ? QStringLiteral(" FOR UPDATE") : QString()));
    q.open();
    if (q.isEmpty()) return std::nullopt;
    StoredPosting p = readPosting(q);
    q.close();
    return p;
}

QString changedText(const QDate& date) {
    return QStringLiteral(
               "A(z) %1 feladás nem vonható vissza: előírásai közül azóta töröltek vagy "
               "módosítottak. A hibás tételeket az Előírások között javítsa.")
        .arg(fmt::formatDate(date));
}

bool unchanged(Query& q, const StoredPosting& p) {
    const RangeState now = rangeState(q, p.first, p.last);
    return now.count == p.record.count && now.fingerprint == p.fingerprint;
}

// The first voucher stored since the posting that pays one of its partners, settled in its
// month or later; empty when there is none.
QString paidBy(Query& q, const StoredPosting& p) {
    q.close();
    q.setSql(QStringLiteral(
        "SELECT t.tBszam FROM tetelek t STRAIGHT_JOIN fej f ON f.fBszam = t.tBszam WHERE t.tID > "
        ":p1 AND f.fKkelt >= :p2 AND t.tPkod IN (SELECT ePkod FROM eloiras WHERE eID BETWEEN :p3 "
        "AND :p4) ORDER BY t.tID LIMIT 1"));
    q.bindInt(QStringLiteral("p1"), p.lastLine);
    q.bindDate(QStringLiteral("p2"), p.record.date.addDays(1 - p.record.date.day()));
    q.bindInt(QStringLiteral("p3"), p.first);
    q.bindInt(QStringLiteral("p4"), p.last);
    q.open();
    const QString voucher = q.isEmpty() ? QString() : q.text(QStringLiteral("tBszam"));
    q.close();
    return voucher;
}

}  // namespace

QVector<PostingRecord> listPostings(TData& data) {
    Query q(data, QStringLiteral("postings"));
    q.setSql(QStringLiteral("SELECT %1 FROM feladas ORDER BY gID").arg(kRecordFields));
    q.open();
    QVector<PostingRecord> out;
    for (int r = 0; r < q.rowCount(); ++r) {
        q.setRow(r);
        out << readPosting(q).record;
    }
    return out;
}

std::optional<PostingRecord> lastPosting(TData& data) {
    Query q(data, QStringLiteral("lastPosting"));
    const auto p = readLast(q, false);
    if (!p) return std::nullopt;
    return p->record;
}

UnpostResult undoLastPosting(TData& data, UserMessages& messages) {
    UnpostResult result;
    auto refuse = [&](const QString& text) {
        result.refusal = Refusal::told(messages, {}, text);
        return result;
    };
    Query q(data, QStringLiteral("unpost"));
    const auto found = readLast(q, false);
    if (!found) return refuse(QStringLiteral("Nincs visszavonható feladás."));
    const StoredPosting& p = *found;
    const QDate date = p.record.date;
    if (const QString closed = closedperiod::refusal(data, {date}); !closed.isEmpty())
        return refuse(closed);
    if (!unchanged(q, p)) return refuse(changedText(date));
    if (const QString voucher = paidBy(q, p); !voucher.isEmpty())
        return refuse(QStringLiteral("A(z) %1 feladás nem vonható vissza: partnereire azóta "
                                     "befizetést könyveltek (a(z) %2 bizonylaton).")
                          .arg(fmt::formatDate(date), voucher));
    if (!messages.ask(QStringLiteral("A(z) %1 feladás (%2 előírás, %3 Ft) visszavonása törli az "
                                     "előírásait. Folytatja?")
                          .arg(fmt::formatDate(date), fmt::whole(double(p.record.count)),
                               fmt::whole(p.record.total)))) {
        result.refusal = Refusal::at({});
        return result;
    }

    Refusal refused;
    try {
        runTransaction(data, [&] {
            refused = {};
            // The record locked and read again: what was checked is what goes.
            const auto locked = readLast(q, true);
            if (!locked || locked->id != p.id || !unchanged(q, *locked)) {
                refused = Refusal::at({}, changedText(date));
                return;
            }
            q.close();
            q.setSql(QStringLiteral("DELETE FROM eloiras WHERE eID BETWEEN :p1 AND :p2"));
            q.bindInt(QStringLiteral("p1"), p.first);
            q.bindInt(QStringLiteral("p2"), p.last);
            q.exec();
            q.close();
            q.setSql(QStringLiteral("DELETE FROM feladas WHERE gID = :p1"));
            q.bindInt(QStringLiteral("p1"), p.id);
            q.exec();
        });
    } catch (const DbError& e) {
        // Both deletes were committed together or not at all: the record's absence tells.
        const auto stored = [&] {
            Query r(data, QStringLiteral("unpostStored"));
            r.setSql(QStringLiteral("SELECT COUNT(*) AS db FROM feladas WHERE gID = :p1"));
            r.bindInt(QStringLiteral("p1"), p.id);
            r.open();
            return r.integer(QStringLiteral("db")) == 0;
        };
        if (!e.connectionLost() ||
            checkAfterLoss(data, messages, QStringLiteral("a feladás visszavonása"), stored) !=
                AfterLoss::Stored) {
            result.refusal = Refusal::toldFailure(
                messages,
                QStringLiteral("Hiba a feladás visszavonásakor! Az előírás nem változott."));
            return result;
        }
    }
    if (refused) return refuse(refused.message);
    result.charges = p.record.count;
    messages.message(unpostedText(date, p.record.count));
    return result;
}

}  // namespace charges
