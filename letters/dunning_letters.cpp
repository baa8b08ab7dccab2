// The dunning letter run.
#include "letters/dunning_letters.h"

#include "db/sql_run.h"
#include "db/tdata.h"
#include "files/site_settings.h"
#include "statements/work_ledger.h"

#include <QSignalBlocker>

namespace letters {

// Collects what a dunning run needs: the place name, the last day that counts and the letter rows.
// prepareDunningLetters empties the work ledger, refills it for the given ranges and sums it per
// partner in data.ZQ90; letterRecipients then picks the debtors from that open query. The run
// holds a pointer to the shared query, not a copy, so its rows last until ZQ90 is used again.
QString defaultPlace(const QString& workDir) {
    return SiteSettings::value(workDir, QStringLiteral("letters/place"),
                               QStringLiteral("Budapest"));
}

EnteredDate debtEnd(const EnteredDate& to, const EnteredDate& letterDate) {
    const auto& end = to.date();
    const auto& dated = letterDate.date();
    // An end of 31 May with a letter of 20 May gives 20 May; a letter dated 31 May or later keeps
    // the end.
    if (!end || !dated || *dated >= *end) return to;
    return EnteredDate(*dated);
}

DunningRun prepareDunningLetters(TData& data, UserMessages& messages,
                                 const QVector<statements::PartnerRange>& ranges,
                                 const EnteredDate& from, const EnteredDate& to) {
    DunningRun letters;
    // The clearing has no guard of its own: a failure ends the run through the caller.
    sql::run(data, QStringLiteral("DELETE FROM munka"));

    // All ranges in one fill: a partner in two checked stairwells counts once.
    if (!ranges.isEmpty()) {
        statements::PartnerFilter filter = statements::PartnerFilter::range(ranges.first());
        // For a single range mid(1) is empty and the filter is that range alone.
        filter.more = ranges.mid(1);
        filter.rows = statements::WorkRows::PartnerSums;
        statements::RunReport run(messages);
        if (!statements::fillWorkLedger(data, run, filter, from, to)) {
            // rows stays null here, which letterRecipients answers with an empty list.
            letters.refusal = run.close();
            return letters;
        }
    }

    // Without ranges the ledger is still empty here, so the query opens with no rows and nothing
    // is refused.
    Query& q = data.ZQ90;
    q.close();
    q.setSql(QStringLiteral(
        "SELECT munka.mPkod AS pKod, SUM(mFosszeg) AS Felso, SUM(mAosszeg) AS also, MIN(pTulajnev) "
        "AS pTulajnev, "
        "MIN(pCim) AS pCim FROM munka INNER JOIN partner ON partner.pKod = munka.mPkod "
        "GROUP BY munka.mPkod ORDER BY munka.mPkod"));
    q.open();
    letters.rows = &q;
    return letters;
}

QVector<LetterRow> letterRecipients(const DunningRun& run) {
    QVector<LetterRow> out;
    if (!run.rows) return out;
    Query& q = *run.rows;
    const int saved = q.row();
    // The loop moves the query's current row; signals stay blocked until after the old row is
    // restored, so listeners do not follow the scan.
    const QSignalBlocker quiet(&q);
    for (int r = 0; r < q.rowCount(); ++r) {
        q.setRow(r);
        if (!TData::owesSomething(q)) continue;
        out.append({q.text(QStringLiteral("pKod")), q.text(QStringLiteral("pTulajnev")),
                    q.text(QStringLiteral("pCim")), q.money(QStringLiteral("Felso")),
                    q.money(QStringLiteral("also"))});
    }
    q.setRow(saved);
    return out;
}

}  // namespace letters
