// The per-square-metre rates by stairwell.
#include "stairwell_rates.h"

#include "db_error.h"
#include "formats.h"
#include "query.h"
#include "stairwell_ranges.h"
#include "tdata.h"
#include "user_messages.h"

namespace charges {

QString ratesFailedText() {
    return QStringLiteral("Hiba a CheckListBox1 update partner -ben!");
}

bool updateStairwellRates(TData& data, UserMessages& messages, const QStringList& checkedLines,
                          const Rates& rates) {
    Query q(data, QStringLiteral("stairwellRates"));
    for (const QString& line : checkedLines) {
        const statements::PartnerRange range = statements::rangeOfLine(line);
        const auto renovation = Money::parse(rates.renovation);
        const auto operating = Money::parse(rates.operating);
        const auto reserve = Money::parse(rates.reserve);
        try {
            // A rate that does not read is this line's failure, like a failed statement.
            if (!renovation || !operating || !reserve) throw AppError(ratesFailedText());
            q.close();
            q.setSql(
                QStringLiteral("UPDATE partner SET pFeluj = :p2, pUzem = :p3, pTart = :p4 "
                               "WHERE (pKod >= :p0) AND (pKod <= :p1)"));
            q.bindText(QStringLiteral("p0"), range.from);
            q.bindText(QStringLiteral("p1"), range.to);
            q.bindMoney(QStringLiteral("p2"), *renovation);
            q.bindMoney(QStringLiteral("p3"), *operating);
            q.bindMoney(QStringLiteral("p4"), *reserve);
            q.exec();
        } catch (const std::exception&) {
            messages.message(ratesFailedText());
            return false;
        }
    }
    return true;
}

}  // namespace charges
