// The overpayment and arrears list.
#include "statements/arrears_list.h"

#include "db/db_error.h"
#include "db/sql_run.h"
#include "db/tdata.h"
#include "patterns/user_messages.h"
#include "statements/work_ledger.h"
#include "values/formats.h"

namespace statements {

QString arrearsTitle(ArrearsKind kind) {
    switch (kind) {
        case ArrearsKind::Overpayment:
            return QStringLiteral("(Túlfizetéses) ");
        case ArrearsKind::Arrears:
            return QStringLiteral("(Hátralékos) ");
        case ArrearsKind::Both:
            break;
    }
    return QStringLiteral("(Túlfizetéses és hátralékos együtt) ");
}

namespace {

// The work ledger gets, from the code sums, at most two rows per partner: the sums of its
// registered column codes and those of the rest, each named by one of its codes, so that the
// joins to oszlopkod below see what they would see over every line and charge. Every row of a
// partner is marked "T" when its lower sum reaches its upper sum, else "H" (a partner with no
// amount on a side is "H", as the difference is then unknown). False when the step failed (its
// message shown): the lists would then leave partners out.
bool keepMarkedSums(TData& data, RunReport& run) {
    try {
        sql::run(data, QStringLiteral(
                           "INSERT INTO munka (moKod, mFosszeg, mAosszeg, mPkod, mTomb) "
                           "SELECT moKod, mFosszeg, mAosszeg, mPkod, "
                           "IF(SUM(mAosszeg) OVER w - SUM(mFosszeg) OVER w >= 0, 'T', 'H') FROM "
                           "(SELECT s.mPkod, MIN(s.moKod) AS moKod, SUM(s.mFosszeg) AS mFosszeg, "
                           "SUM(s.mAosszeg) AS mAosszeg FROM vz_code_sums s LEFT JOIN oszlopkod o "
                           "ON o.oKod = s.moKod GROUP BY s.mPkod, o.oKod IS NULL) g "
                           "WINDOW w AS (PARTITION BY mPkod)"));
        return true;
    } catch (const DbError&) {
        const QString failed = QStringLiteral("Hiba: Új UPDATE munka -ban ");
        run.messages().message(failed);
        run.stepFailed(failed);
        return false;
    }
}

QString markCondition(ArrearsKind kind) {
    switch (kind) {
        case ArrearsKind::Overpayment:
            return QStringLiteral(" WHERE munka.mTomb = 'T'");
        case ArrearsKind::Arrears:
            return QStringLiteral(" WHERE munka.mTomb = 'H'");
        case ArrearsKind::Both:
            break;
    }
    return {};
}

// The list over a work ledger just cleared (or not: the run holds the failed clear). Any failed
// step ends the run without a list: half a ledger or unmarked partners would list wrong totals as
// if they were right.
ArrearsRun listAfterClear(TData& data, RunReport& run, const PartnerRange& partners,
                          const EnteredDate& from, const EnteredDate& to, ArrearsKind kind) {
    ArrearsRun list;
    // The list reads totals by partner and by whether the column code is registered: sums per
    // partner and code give the same totals without copying every line and charge.
    if (run.failed() ||
        !fillWorkLedger(data, run, PartnerFilter::range(partners, WorkRows::CodeSums), from, to) ||
        !keepMarkedSums(data, run)) {
        list.refusal = run.close();
        return list;
    }

    // The totals cover the whole date range, across a year end too. The marked lists count
    // every marked row; the joint list counts the rows it can list.
    const QString where = markCondition(kind);
    Query& t = data.ZQ90;
    t.close();
    t.setSql(kind == ArrearsKind::Both
                 ? QStringLiteral("SELECT COALESCE(SUM(mFosszeg), 0) AS sumF, "
                                  "COALESCE(SUM(mAosszeg), 0) AS sumA FROM munka "
                                  "INNER JOIN oszlopkod ON oszlopkod.oKod = munka.moKod "
                                  "INNER JOIN partner ON partner.pKod = munka.mPkod")
                 : QStringLiteral("SELECT COALESCE(SUM(mFosszeg), 0) AS sumF, "
                                  "COALESCE(SUM(mAosszeg), 0) AS sumA FROM munka") +
                       where);
    t.open();
    ArrearsSummary& s = list.summary;
    s.due = t.money(QStringLiteral("sumF"));
    s.paid = t.money(QStringLiteral("sumA"));
    const Money difference = s.due - s.paid;
    const bool over =
        kind == ArrearsKind::Overpayment || (kind == ArrearsKind::Both && difference <= Money());
    s.balanceText = (over ? QStringLiteral("Túlfizetés: ") : QStringLiteral("Hátralék: ")) +
                    fmt::whole(difference);
    s.title = arrearsTitle(kind);

    t.close();
    t.setSql(QStringLiteral(
                 "SELECT partner.*, s.sumF, s.sumA FROM (SELECT mPkod, SUM(mFosszeg) AS sumF, "
                 "SUM(mAosszeg) AS sumA FROM munka INNER JOIN oszlopkod ON oszlopkod.oKod = "
                 "munka.moKod") +
             where +
             QStringLiteral(" GROUP BY mPkod) s INNER JOIN partner ON partner.pKod = s.mPkod ORDER "
                            "BY partner.pKod"));
    t.open();
    list.rows = &t;
    return list;
}

}  // namespace

ArrearsRun prepareArrearsList(TData& data, UserMessages& messages, const PartnerRange& partners,
                              const EnteredDate& from, const EnteredDate& to, ArrearsKind kind) {
    RunReport run(messages);
    clearWorkLedger(data, run);
    return listAfterClear(data, run, partners, from, to, kind);
}

ArrearsRun runArrearsList(TData& data, UserMessages& messages, const PartnerRange& partners,
                          const EnteredDate& from, const EnteredDate& to, ArrearsKind kind) {
    // The clear comes first, as on the page; a refused input then ends the run without the
    // closing text.
    RunReport run(messages);
    clearWorkLedger(data, run);
    ArrearsRun refused;
    if (!inOrder(from, to)) {
        refused.refusal = Refusal::told(messages, QStringLiteral("from"), datesOutOfOrderText());
        return refused;
    }
    refused.refusal = checkPartnerRange(data, messages, partners);
    if (refused.refusal) return refused;
    return listAfterClear(data, run, partners, from, to, kind);
}

}  // namespace statements
