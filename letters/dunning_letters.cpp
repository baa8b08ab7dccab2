// The dunning letter run.
#include "dunning_letters.h"

#include "formats.h"
#include "site_settings.h"
#include "sql_run.h"
#include "tdata.h"
#include "work_ledger.h"

#include <QSignalBlocker>

namespace letters {

QString defaultPlace(const QString& workDir) {
    return SiteSettings::value(workDir, QStringLiteral("letters/place"),
                               QStringLiteral("Budapest"));
}

QString debtEnd(const QString& to, const QString& letterDate) {
    const auto end = fmt::parseDate(to);
    const auto dated = fmt::parseDate(letterDate);
    if (!end || !dated || *dated >= *end) return to;
    return fmt::formatDate(*dated);
}

bool prepareDunningLetters(TData& data, UserMessages& messages,
                           const QVector<statements::PartnerRange>& ranges, const QString& from,
                           const QString& to) {
    // The clearing has no guard of its own: a failure ends the run through the caller.
    sql::run(data, QStringLiteral("DELETE FROM munka"));

    // All ranges in one fill: a partner in two checked stairwells counts once.
    if (!ranges.isEmpty()) {
        statements::PartnerFilter filter = statements::PartnerFilter::range(ranges.first());
        filter.more = ranges.mid(1);
        filter.rows = statements::WorkRows::PartnerSums;
        if (!statements::fillWorkLedger(data, messages, filter, from, to)) return false;
    }

    Query& q = data.ZQ90;
    q.close();
    q.setSql(QStringLiteral(
        "SELECT munka.mPkod AS pKod, SUM(mFosszeg) AS Felso, SUM(mAosszeg) AS also, MIN(pTulajnev) "
        "AS pTulajnev, "
        "MIN(pCim) AS pCim FROM munka INNER JOIN partner ON partner.pKod = munka.mPkod "
        "GROUP BY munka.mPkod ORDER BY munka.mPkod"));
    q.open();
    return true;
}

QVector<LetterRow> letterRecipients(TData& data) {
    Query& q = data.ZQ90;
    QVector<LetterRow> out;
    const int saved = q.row();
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
