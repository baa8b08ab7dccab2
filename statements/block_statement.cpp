// The block account statement.
#include "statements/block_statement.h"

#include "db/sql_run.h"
#include "db/tdata.h"
#include "db/transaction.h"
#include "files/text_files.h"
#include "patterns/user_messages.h"
#include "statements/work_ledger.h"

#include <QDir>

namespace statements {

// Adds up what a range of partners was charged and paid on a span of column codes, and what their
// floor areas and rates come to, for one range or a list of them. computeBlockFigures only reads
// the database. writeBlockGroup empties nf, calls computeBlockFigures for one range after another,
// stores each result as a row and leaves the rows open through data.ZQ81. The codes are an input;
// readBlockCodes takes them from a text file, with defaults for absent lines. The date and partner
// checks stand apart in checkBlockPage, so a caller that needs them runs it before computing.
QString blockCodesMissingText() {
    return QStringLiteral(
        "A \"tombfoly.txt\" nem olvasható! Az alapértelmezett oszlopkódok szerepelnek.");
}

QString blockCodesShortText() {
    return QStringLiteral(
        "A \"tombfoly.txt\" -ben négynél kevesebb sor van! A hiányzó oszlopkódok helyén az "
        "alapértelmezettek szerepelnek.");
}

BlockCodes readBlockCodes(const QString& workDir, UserMessages* messages) {
    BlockCodes c;
    const auto lines = textfiles::readLines(QDir(workDir).filePath(QStringLiteral("tombfoly.txt")));
    if (!lines) {
        if (messages) messages->message(blockCodesMissingText());
        return c;
    }
    // The order of this array is the line order of the file. A file of two lines sets first and
    // last, and leaves the operating and renovation codes at their defaults.
    QString* fields[] = {&c.first, &c.last, &c.operating, &c.renovation};
    for (int i = 0; i < 4 && i < lines->size(); ++i) *fields[i] = lines->at(i);
    if (lines->size() < 4 && messages) messages->message(blockCodesShortText());
    return c;
}

int monthsCovered(const EnteredDate& from, const EnteredDate& to) {
    const auto& a = from.date();
    const auto& b = to.date();
    // A reversed range has to be caught here, as the formula below could still give a plausible
    // count: 2010.03.20 to 2010.03.10 would come out as 1.
    if (!a || !b || *b < *a) return 0;
    // The days play no part: 2010.01.31 to 2010.02.01 gives 0 * 12 + 2 - 1 + 1 = 2 months.
    return (b->year() - a->year()) * 12 + b->month() - a->month() + 1;
}

namespace {

// Serves the two queries that filter by partner and date, so both must keep p1 to p4 for these
// values. The partner query uses p3 for the month count and binds its own values.
void bindRange(Query& q, const PartnerRange& partners, const EnteredDate& from,
               const EnteredDate& to) {
    q.bindText(QStringLiteral("p1"), partners.from);
    q.bindText(QStringLiteral("p2"), partners.to);
    q.bindEntered(QStringLiteral("p3"), from);
    q.bindEntered(QStringLiteral("p4"), to);
}

}  // namespace

BlockFigures computeBlockFigures(TData& data, const PartnerRange& partners, const EnteredDate& from,
                                 const EnteredDate& to, const BlockCodes& codes) {
    BlockFigures f;
    // The charges in one pass: the code range and the two single codes, over the whole range.
    Query q(data, QStringLiteral("blockCharges"));
    // The sums can overlap: in text order the default operating code a07211 lies between a021 and
    // f31, so its charges count in sum_eF as well as in sum_U. COALESCE turns the NULL that SUM
    // gives over no rows into 0.
    q.setSql(
        QStringLiteral("SELECT COALESCE(SUM(CASE WHEN eoKod >= :p5 AND eoKod <= :p6 THEN eFosszeg "
                       "ELSE 0 END), 0) AS sum_eF, "
                       "COALESCE(SUM(CASE WHEN eoKod = :p7 THEN eFosszeg ELSE 0 END), 0) AS sum_U, "
                       "COALESCE(SUM(CASE WHEN eoKod = :p8 THEN eFosszeg ELSE 0 END), 0) AS sum_F "
                       "FROM eloiras WHERE (ePkod >= :p1 AND ePkod <= :p2) AND (eKkelt >= :p3 AND "
                       "eKkelt <= :p4)"));
    bindRange(q, partners, from, to);
    q.bindText(QStringLiteral("p5"), codes.first);
    q.bindText(QStringLiteral("p6"), codes.last);
    q.bindText(QStringLiteral("p7"), codes.operating);
    q.bindText(QStringLiteral("p8"), codes.renovation);
    q.open();
    f.charged = q.money(QStringLiteral("sum_eF"));
    f.operatingCharged = q.money(QStringLiteral("sum_U"));
    f.renovationCharged = q.money(QStringLiteral("sum_F"));

    q.close();
    // The inner join counts only lines that have a matching fej row. The code bounds are those of
    // sum_eF, so that balance() sets payments against charges on the same codes.
    q.setSql(QStringLiteral(
        "SELECT COALESCE(SUM(tAosszeg), 0) AS sum_tA FROM tetelek INNER JOIN fej ON fej.fBszam = "
        "tetelek.tBszam "
        "WHERE (tPkod >= :p1 AND tPkod <= :p2) AND (fKkelt >= :p3 AND fKkelt <= :p4) "
        "AND (toKod >= :p5 AND toKod <= :p6)"));
    bindRange(q, partners, from, to);
    q.bindText(QStringLiteral("p5"), codes.first);
    q.bindText(QStringLiteral("p6"), codes.last);
    q.open();
    f.paid = q.money(QStringLiteral("sum_tA"));

    Query p(data, QStringLiteral("blockPartners"));
    // These amounts come from the partner rows alone, not from the booked charges. A 50 m2 flat
    // with pFeluj 10 over 3 months adds 10 * 50 * 3 = 1500 to sum_F. A month count of 0 makes both
    // products 0 but leaves the area as it is.
    p.setSql(QStringLiteral(
        "SELECT COALESCE(SUM(pm2), 0) AS sum_m2, COALESCE(SUM(pFeluj * pm2), 0) * :p3 AS sum_F, "
        "COALESCE(SUM(pUzem * pm2), 0) * :p3 AS sum_U FROM partner WHERE pKod >= :p1 AND pKod <= "
        ":p2"));
    p.bindText(QStringLiteral("p1"), partners.from);
    p.bindText(QStringLiteral("p2"), partners.to);
    p.bindInt(QStringLiteral("p3"), monthsCovered(from, to));
    p.open();
    f.blockArea = p.number(QStringLiteral("sum_m2"));
    f.blockRenovation = p.number(QStringLiteral("sum_F"));
    f.blockOperating = p.number(QStringLiteral("sum_U"));
    return f;
}

BlockGroupRun writeBlockGroup(TData& data, UserMessages& messages,
                              const QVector<PartnerRange>& ranges, const EnteredDate& from,
                              const EnteredDate& to, const BlockCodes& codes) {
    BlockGroupRun group;
    Query& listing = data.ZQ81;
    // The listing of an earlier run no longer stands once nf is emptied.
    listing.close();
    sql::run(data, QStringLiteral("DELETE FROM nf"));
    // A failed line is told and the next one still goes in.
    const Frame frame{QStringLiteral("Hiba:  INSERT a nf -ben "),
                      QStringLiteral("Hiba az inzert közben a nf -ben!")};
    RunReport run(messages);
    for (const PartnerRange& range : ranges) {
        const BlockFigures f = computeBlockFigures(data, range, from, to, codes);
        // Set before the insert, so that the figures reach the caller even when storing them
        // fails. With no ranges it stays a default line.
        group.last = {range, f};
        const FrameOutcome outcome = runFramed(data, messages, frame, [&] {
            // The figures go in as numbers: a text with a decimal comma would lose its fraction.
            Query q(data, QStringLiteral("blockLine"));
            q.setSql(
                QStringLiteral("INSERT INTO nf (nEredeti, nSzoveg, nF11, nF12, nF13, nF14, nF15, "
                               "nF16, nF17, nA18) "
                               "VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10)"));
            q.bindText(QStringLiteral("p1"), range.from);
            q.bindText(QStringLiteral("p2"), range.to);
            const Money amounts[] = {f.charged, f.paid, f.balance(), f.operatingCharged,
                                     f.renovationCharged};
            // The array order decides the column: i = 0 binds charged to p3 (nF11) and i = 4 binds
            // renovationCharged to p7 (nF15).
            for (int i = 0; i < 5; ++i) q.bindMoney(QStringLiteral("p%1").arg(i + 3), amounts[i]);
            q.bindFloat(QStringLiteral("p8"), f.blockOperating);
            q.bindFloat(QStringLiteral("p9"), f.blockRenovation);
            q.bindFloat(QStringLiteral("p10"), f.blockArea);
            q.exec();
        });
        // Any outcome but Committed marks the run as failed, Ended included, so the break below
        // still leads to a refusal.
        if (outcome != FrameOutcome::Committed) run.stepFailed(frame.failedText);
        if (outcome == FrameOutcome::Ended) break;
    }
    // The remaining lines went on after a failed one, but a report without it would pass for
    // the whole block.
    if (run.failed()) {
        group.refusal = run.close();
        return group;
    }
    listing.setSql(QStringLiteral("SELECT * FROM nf ORDER BY nEredeti, nID"));
    listing.open();
    // The pointer is to a query owned by data. The next call closes it and empties nf, so the rows
    // must be read before then.
    group.rows = &listing;
    return group;
}

Refusal checkBlockPage(TData& data, UserMessages& messages, const PartnerRange& partners,
                       const EnteredDate& from, const EnteredDate& to) {
    if (!inOrder(from, to))
        return Refusal::told(messages, QStringLiteral("from"), datesOutOfOrderText());
    return checkPartnerRange(data, messages, partners);
}

}  // namespace statements
