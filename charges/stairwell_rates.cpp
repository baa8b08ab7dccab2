// The per-square-metre rates by stairwell.
#include "charges/stairwell_rates.h"

#include "db/query.h"
#include "db/tdata.h"
#include "db/transaction.h"
#include "patterns/user_messages.h"
#include "statements/stairwell_ranges.h"
#include "values/formats.h"
#include "values/storable_text.h"

namespace charges {

// Writes three rates to every partner in the code ranges of the checked stairwell lines, in three
// stages. The typed rates are checked first, then each line must match at least one partner, and
// only after the user's yes does one transaction run an UPDATE per line. The two counting helpers
// and the UPDATE all take their bounds from statements::rangeOfLine(), so the partners counted are
// chosen by the same limits as those written.
QString ratesFailedText() {
    return QStringLiteral("Hiba a CheckListBox1 update partner -ben!");
}

QString noPartnerLineText(const QString& line) {
    return QStringLiteral(
               "A \"lepcsohazak.txt\" \"%1\" sora egyetlen partnert sem nevez meg. Javítsa ki "
               "a sort! Egyik díj sem változott.")
        .arg(line);
}

QString ratesQuestion(int stairwells, qint64 partners) {
    return QStringLiteral("A(z) %1 lépcsőház %2 partnerének díjai átíródnak. Folytatja?")
        .arg(stairwells)
        .arg(fmt::whole(double(partners)));
}

namespace {

// The registered partners of one line's range.
qint64 partnersInRange(TData& data, const QString& line) {
    const statements::PartnerRange range = statements::rangeOfLine(line);
    Query q(data, QStringLiteral("stairwellLinePartners"));
    q.setSql(
        QStringLiteral("SELECT COUNT(*) AS db FROM partner WHERE pKod >= :p1 AND pKod <= :p2"));
    // Both ends are bound as text, so the range follows the text order of the codes and not their
    // numeric value.
    q.bindText(QStringLiteral("p1"), range.from);
    q.bindText(QStringLiteral("p2"), range.to);
    q.open();
    return q.integer(QStringLiteral("db"));
}

// The partners in any of the lines' ranges, each counted once.
qint64 partnersInRanges(TData& data, const QStringList& lines) {
    QStringList conditions;
    // Two lines give "(pKod >= :f0 AND pKod <= :t0) OR (pKod >= :f1 AND pKod <= :t1)". With two
    // partners in each range and one of them in both, this counts 3, where adding up the counts
    // per line would give 4.
    for (int i = 0; i < lines.size(); ++i)
        conditions << QStringLiteral("(pKod >= :f%1 AND pKod <= :t%1)").arg(i);
    Query q(data, QStringLiteral("stairwellPartners"));
    q.setSql(QStringLiteral("SELECT COUNT(*) AS db FROM partner WHERE ") +
             conditions.join(QStringLiteral(" OR ")));
    for (int i = 0; i < lines.size(); ++i) {
        const statements::PartnerRange range = statements::rangeOfLine(lines[i]);
        q.bindText(QStringLiteral("f%1").arg(i), range.from);
        q.bindText(QStringLiteral("t%1").arg(i), range.to);
    }
    q.open();
    return q.integer(QStringLiteral("db"));
}

}  // namespace

Refusal updateStairwellRates(TData& data, UserMessages& messages, const QStringList& checkedLines,
                             const Rates& rates) {
    // This also keeps partnersInRanges() from building a WHERE with no condition after it. The
    // rates are not looked at in this case.
    if (checkedLines.isEmpty()) return {};
    const struct {
        const QString& text;
        const char* field;
        const char* what;
    } typed[] = {{rates.renovation, "renovation", "A felújítási díj"},
                 {rates.operating, "operating", "Az üzemelési díj"},
                 {rates.reserve, "reserve", "A tartalék díj"}};
    // The first bad rate ends the run, in the order renovation, operating, reserve. The field
    // strings are the keys by which the dialog finds the box to return to.
    for (const auto& t : typed)
        if (const QString bad = storable::numberRefusal(QString::fromUtf8(t.what), t.text);
            !bad.isEmpty())
            return Refusal::told(messages, QString::fromLatin1(t.field), bad);
    const auto renovation = Money::parse(rates.renovation);
    const auto operating = Money::parse(rates.operating);
    const auto reserve = Money::parse(rates.reserve);
    // A rate that does not read fails the first line, before the question.
    if (!renovation || !operating || !reserve)
        return Refusal::toldFailure(messages, ratesFailedText());
    // All lines are checked before anything is written, so one empty range stops the good lines
    // too.
    for (const QString& line : checkedLines)
        if (partnersInRange(data, line) == 0)
            return Refusal::told(messages, {}, noPartnerLineText(line));
    if (!messages.ask(ratesQuestion(static_cast<int>(checkedLines.size()),
                                    partnersInRanges(data, checkedLines))))
        return Refusal::at({});
    // Every stairwell or none: a run cut half-way must not leave some with the old rates.
    try {
        // The body only sets fixed values, so running it again, or meeting a partner in two
        // overlapping ranges, gives the same result.
        runTransaction(data, [&] {
            Query q(data, QStringLiteral("stairwellRates"));
            for (const QString& line : checkedLines) {
                const statements::PartnerRange range = statements::rangeOfLine(line);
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
            }
        });
    } catch (const std::exception&) {
        // Only the transaction is covered here; an exception from the checks and counts above
        // passes on to the caller.
        return Refusal::toldFailure(messages, ratesFailedText());
    }
    return {};
}

}  // namespace charges
