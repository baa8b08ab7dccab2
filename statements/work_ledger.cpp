// The work ledger fill and the shared statement inputs.
#include "statements/work_ledger.h"

#include "charges/period_keys.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/sql_run.h"
#include "db/tdata.h"
#include "db/transaction.h"
#include "patterns/user_messages.h"
#include "registers/code_lookup.h"

#include <QStringList>

namespace statements {

QString datesOutOfOrderText() {
    return QStringLiteral("Kezdő dátum nagyobb a vég dátumnál!");
}
QString unknownPartnerText() {
    return QStringLiteral("Nincs ilyen partnerkód!");
}

DateRange defaultDateRange(const QDate& today) {
    return {EnteredDate(QDate(today.year(), 1, 1)), EnteredDate(QDate(today.year(), 12, 31))};
}

bool partnerExists(TData& data, const QString& code) {
    return lookup::partnerCount(data, code) > 0;
}

Refusal checkPartnerRange(TData& data, UserMessages& messages, const PartnerRange& partners) {
    if (!partnerExists(data, partners.from))
        return Refusal::told(messages, QStringLiteral("fromPartner"), unknownPartnerText());
    if (!partnerExists(data, partners.to))
        return Refusal::told(messages, QStringLiteral("toPartner"), unknownPartnerText());
    return {};
}

bool clearWorkLedger(TData& data, RunReport& run) {
    try {
        sql::run(data, QStringLiteral("DELETE FROM munka"));
        return true;
    } catch (const DbError&) {
        const QString failed = QStringLiteral("Hiba: Az DELETE a munka -ban ");
        run.messages().message(failed);
        run.stepFailed(failed);
        return false;
    }
}

namespace {

// The partner condition on a code column: the filter's range, or any of its ranges.
QString partnerCondition(const QString& column, const PartnerFilter& partners) {
    QStringList ranges{QStringLiteral("(%1 >= :p1 AND %1 <= :p2)").arg(column)};
    for (int i = 0; i < partners.more.size(); ++i)
        ranges << QStringLiteral("(%1 >= :x%2 AND %1 <= :y%2)").arg(column).arg(i);
    return QLatin1Char('(') + ranges.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// The registered partners that fall in any of the ranges, into the connection's own scratch
// table vz_range_codes. False after the failure's message.
bool collectRangeCodes(TData& data, RunReport& run, const PartnerFilter& partners,
                       const std::function<void(Query&)>& bind) {
    try {
        sql::run(data, QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS vz_range_codes ("
                                      "code VARCHAR(6) CHARACTER SET latin2 COLLATE "
                                      "latin2_hungarian_ci NOT NULL PRIMARY KEY) ENGINE=MEMORY"));
        sql::run(data, QStringLiteral("DELETE FROM vz_range_codes"));
        Query q(data, QStringLiteral("rangeCodes"));
        q.setSql(
            QStringLiteral("INSERT IGNORE INTO vz_range_codes SELECT pKod FROM partner WHERE ") +
            partnerCondition(QStringLiteral("pKod"), partners));
        bind(q);
        q.exec();
        return true;
    } catch (const DbError&) {
        const QString failed = QStringLiteral("Hiba: Az INSERT tetelek -böl -> munka -ba ");
        run.messages().message(failed);
        run.stepFailed(failed);
        return false;
    }
}

// The connection's own scratch table vz_code_sums, made and emptied: what a fill of code sums
// writes. False after the failure's message.
bool emptyCodeSums(TData& data, RunReport& run) {
    try {
        sql::run(data, QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS vz_code_sums ("
                                      "moKod VARCHAR(6) NULL, mFosszeg DECIMAL(18,4) NULL, "
                                      "mAosszeg DECIMAL(18,4) NULL, mPkod VARCHAR(6) NULL) "
                                      "DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci"));
        sql::run(data, QStringLiteral("TRUNCATE TABLE vz_code_sums"));
        return true;
    } catch (const DbError&) {
        const QString failed = QStringLiteral("Hiba: Az INSERT tetelek -böl -> munka -ba ");
        run.messages().message(failed);
        run.stepFailed(failed);
        return false;
    }
}

}  // namespace

PeriodKeys periodKeys(TData& data, const EnteredDate& from, const EnteredDate& to) {
    return PeriodKeys::readOrAll(data, from.date().value_or(QDate()), to.date().value_or(QDate()));
}

FrameOutcome copyIntoWorkLedger(TData& data, UserMessages& messages, const QString& insert,
                                const std::function<void(Query&)>& bind, const QString& failedText,
                                const QString& endText, OnFailure onFailure) {
    // The copy only reads the books: it need not lock the lines it reads.
    const Frame frame{failedText, endText, onFailure, TransactionGuard::Isolation::ReadCommitted};
    return runFramed(data, messages, frame, [&] {
        Query q(data, QStringLiteral("workLedgerCopy"));
        q.setSql(insert);
        bind(q);
        q.exec();
    });
}

bool copyLinesAndCharges(TData& data, RunReport& run, const QString& linesInsert,
                         const QString& chargesInsert, const std::function<void(Query&)>& bind) {
    const QString linesFailed = QStringLiteral("Hiba: Az INSERT tetelek -böl -> munka -ba ");
    const QString chargesFailed = QStringLiteral("Hiba: Az INSERT eloiras -ból -> munka -ba ");
    const FrameOutcome lines =
        copyIntoWorkLedger(data, run.messages(), linesInsert, bind, linesFailed,
                           QStringLiteral("Hiba a tetelek-böl insert munka -ba!"), OnFailure::GoOn);
    // After a failed voucher-line copy the charges are still copied, so that every failure of
    // the fill is reported at once; the run has no result either way.
    const FrameOutcome charges =
        lines == FrameOutcome::Ended
            ? FrameOutcome::Ended
            : copyIntoWorkLedger(data, run.messages(), chargesInsert, bind, chargesFailed,
                                 QStringLiteral("Hiba a eloiras-ból insert munka -ba!"),
                                 OnFailure::GoOn);
    if (lines != FrameOutcome::Committed) run.stepFailed(linesFailed);
    if (charges != FrameOutcome::Committed) run.stepFailed(chargesFailed);
    return lines == FrameOutcome::Committed && charges == FrameOutcome::Committed;
}

bool fillWorkLedger(TData& data, RunReport& run, const PartnerFilter& partners,
                    const EnteredDate& from, const EnteredDate& to) {
    // A single partner is the range from its code to its code: the same rows, one statement.
    // Several ranges (a whole cooperative's stairwells) are read through the period's headers,
    // once; a single range through its partners' lines. The server picks the charges' index.
    const bool several = !partners.more.isEmpty();
    // The columns written and read, and the grouping, for each kind of row.
    struct Shape {
        const char* into;
        const char* lines;
        const char* charges;
        const char* linesGroup;
        const char* chargesGroup;
    };
    static const Shape every{"mBszam, mKkelt, moKod, mFosszeg, mAosszeg, mPkod",
                             "tBszam, fKkelt, toKod, tFosszeg, tAosszeg, tPkod",
                             "eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod", "", ""};
    static const Shape partnerSums{
        "mFosszeg, mAosszeg, mPkod", "SUM(tFosszeg), SUM(tAosszeg), tPkod",
        "SUM(eFosszeg), SUM(eAosszeg), ePkod", " GROUP BY tPkod", " GROUP BY ePkod"};
    static const Shape codeSums{"moKod, mFosszeg, mAosszeg, mPkod",
                                "toKod, SUM(tFosszeg), SUM(tAosszeg), tPkod",
                                "eoKod, SUM(eFosszeg), SUM(eAosszeg), ePkod",
                                " GROUP BY tPkod, toKod", " GROUP BY ePkod, eoKod"};
    const Shape& shape = partners.rows == WorkRows::Every         ? every
                         : partners.rows == WorkRows::PartnerSums ? partnerSums
                                                                  : codeSums;
    const bool intoScratch = partners.rows == WorkRows::CodeSums;
    const QString into =
        QStringLiteral("INSERT INTO %1 (%2) SELECT ")
            .arg(intoScratch ? QStringLiteral("vz_code_sums") : QStringLiteral("munka"),
                 QLatin1String(shape.into));
    // A range of partners is read by the keys of the period's rows as well as by its dates (one
    // partner's rows come by its index).
    const PeriodKeys keys =
        partners.from == partners.to && !several ? PeriodKeys{} : periodKeys(data, from, to);
    const QString dates = QStringLiteral(" ((fKkelt >= :p3) AND (fKkelt <= :p4)) AND ") +
                          PeriodKeys::headerCondition(QStringLiteral("fej.fID"));
    const QString chargeDates = QStringLiteral(" ((eKkelt >= :p3) AND (eKkelt <= :p4)) AND ") +
                                PeriodKeys::chargeCondition(QStringLiteral("eloiras.eID"));
    // Several ranges go through the registered partners, each tested once against every range:
    // hundreds of ranges tested on every line of a year took most of a minute on large books.
    const QString lines =
        into + QLatin1String(shape.lines) +
        (several
             ? QStringLiteral(" FROM fej STRAIGHT_JOIN tetelek ON tetelek.tBszam = fej.fBszam"
                              " STRAIGHT_JOIN vz_range_codes r ON r.code = tetelek.tPkod WHERE") +
                   dates
             : QStringLiteral(
                   " FROM tetelek INNER JOIN fej ON fej.fBszam = tetelek.tBszam WHERE ") +
                   partnerCondition(QStringLiteral("tPkod"), partners) + QStringLiteral(" AND") +
                   dates) +
        QLatin1String(shape.linesGroup);
    const QString charges =
        into + QLatin1String(shape.charges) +
        (several ? QStringLiteral(" FROM eloiras STRAIGHT_JOIN vz_range_codes r ON r.code = "
                                  "eloiras.ePkod WHERE") +
                       chargeDates
                 : QStringLiteral(" FROM eloiras WHERE ") +
                       partnerCondition(QStringLiteral("ePkod"), partners) +
                       QStringLiteral(" AND") + chargeDates) +
        QLatin1String(shape.chargesGroup);
    const auto bind = [&](Query& q) {
        q.bindText(QStringLiteral("p1"), partners.from);
        q.bindText(QStringLiteral("p2"), partners.to);
        for (int i = 0; i < partners.more.size(); ++i) {
            q.bindText(QStringLiteral("x%1").arg(i), partners.more[i].from);
            q.bindText(QStringLiteral("y%1").arg(i), partners.more[i].to);
        }
        q.bindEntered(QStringLiteral("p3"), from);
        q.bindEntered(QStringLiteral("p4"), to);
        keys.bind(q);
    };
    if (several && !collectRangeCodes(data, run, partners, bind)) return false;
    if (intoScratch && !emptyCodeSums(data, run)) return false;
    return copyLinesAndCharges(data, run, lines, charges, bind);
}

}  // namespace statements
