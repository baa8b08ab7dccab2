// The overpayment and arrears list.
#include "arrears_list.h"

#include "db_error.h"
#include "formats.h"
#include "sql_run.h"
#include "tdata.h"
#include "user_messages.h"
#include "work_ledger.h"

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
bool keepMarkedSums(TData& data, UserMessages& messages) {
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
        messages.message(QStringLiteral("Hiba: Új UPDATE munka -ban "));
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

// The list over a work ledger just cleared (or not: cleared false). Any failed step ends the run
// without a list: half a ledger or unmarked partners would list wrong totals as if they were right.
std::optional<ArrearsSummary> listAfterClear(TData& data, UserMessages& messages, bool cleared,
                                             const PartnerRange& partners, const QString& from,
                                             const QString& to, ArrearsKind kind) {
    if (!cleared) {
        messages.message(runFailedText());
        return std::nullopt;
    }
    // The list reads totals by partner and by whether the column code is registered: sums per
    // partner and code give the same totals without copying every line and charge.
    if (!fillWorkLedger(data, messages, PartnerFilter::range(partners, WorkRows::CodeSums), from,
                        to))
        return std::nullopt;
    if (!keepMarkedSums(data, messages)) {
        messages.message(runFailedText());
        return std::nullopt;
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
    ArrearsSummary s;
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
    return s;
}

}  // namespace

std::optional<ArrearsSummary> prepareArrearsList(TData& data, UserMessages& messages,
                                                 const PartnerRange& partners, const QString& from,
                                                 const QString& to, ArrearsKind kind) {
    const bool cleared = clearWorkLedger(data, messages);
    return listAfterClear(data, messages, cleared, partners, from, to, kind);
}

ArrearsRun runArrearsList(TData& data, UserMessages& messages, const PartnerRange& partners,
                          const QString& from, const QString& to, ArrearsKind kind) {
    ArrearsRun run;
    const bool cleared = clearWorkLedger(data, messages);
    if (!datesInOrder(from, to)) {
        run.refusal = Refusal::told(messages, QStringLiteral("Edit3"), datesOutOfOrderText());
        return run;
    }
    run.refusal = checkPartnerBoxes(data, messages, partners, QStringLiteral("Edit1"),
                                    QStringLiteral("Edit9"));
    if (run.refusal) return run;
    if (auto summary = listAfterClear(data, messages, cleared, partners, from, to, kind))
        run.summary = *summary;
    else
        run.refusal = Refusal::failure(runFailedText());
    return run;
}

}  // namespace statements
