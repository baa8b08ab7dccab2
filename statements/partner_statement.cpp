// The partner account statement.
#include "statements/partner_statement.h"

#include "db/tdata.h"
#include "patterns/user_messages.h"
#include "statements/work_ledger.h"
#include "values/formats.h"

namespace statements {

// A balance of exactly zero takes the overpayment wording. The amount goes to fmt::whole as it is,
// without its sign being removed: due 12000 and paid 10000 give -2000 behind "Hátralék: ".
QString balanceText(const Money& balance) {
    return (balance >= Money() ? QStringLiteral("Túlfizetés: ") : QStringLiteral("Hátralék: ")) +
           fmt::whole(balance);
}

QString PartnerStatement::dueText() const {
    return fmt::whole(due);
}
QString PartnerStatement::paidText() const {
    return fmt::whole(paid);
}
QString PartnerStatement::balanceFigure() const {
    return fmt::whole(balance());
}

Query& statementRows(TData& data) {
    return data.ZQ90;
}

Query& openStatementRows(TData& data) {
    Query& q = statementRows(data);
    // The query is shared and may still be open from the previous listing, so it is closed before
    // it gets its text and is opened again over the current munka rows.
    q.close();
    q.setSql(QStringLiteral(
        "SELECT * FROM munka INNER JOIN oszlopkod ON oszlopkod.oKod = munka.moKod "
        "INNER JOIN partner ON partner.pKod = munka.mPkod ORDER BY mKkelt, moKod, mID"));
    q.open();
    return q;
}

PartnerStatement runPartnerStatement(TData& data, UserMessages& messages, const QString& partner,
                                     const EnteredDate& from, const EnteredDate& to) {
    PartnerStatement s;
    // Both input checks come before the ledger is touched, so a refused run leaves the rows of the
    // previous one in place.
    if (!inOrder(from, to)) {
        s.refusal = Refusal::told(messages, QStringLiteral("from"), datesOutOfOrderText());
        return s;
    }
    if (!partnerExists(data, partner)) {
        s.refusal = Refusal::told(messages, QStringLiteral("partner"), unknownPartnerText());
        return s;
    }
    Query p(data, QStringLiteral("statementPartner"));
    p.setSql(QStringLiteral("SELECT pTulajnev, pCim, pm2 FROM partner WHERE pKod = :p1"));
    p.bindText(QStringLiteral("p1"), partner);
    p.open();
    s.owner = p.text(QStringLiteral("pTulajnev"));
    s.address = p.text(QStringLiteral("pCim"));
    s.area = p.text(QStringLiteral("pm2"));
    // Rows another run left behind would count too: a failed clear ends the run.
    RunReport run(messages);
    // The || stops at the first failure: nothing is filled after a failed clear, and s.rows stays
    // null.
    if (!clearWorkLedger(data, run) ||
        !fillWorkLedger(data, run, PartnerFilter::partner(partner), from, to)) {
        s.refusal = run.close();
        return s;
    }
    s.rows = &openStatementRows(data);
    // Totals over every row, also those whose column code is not registered.
    Query t(data, QStringLiteral("statementTotals"));
    // SUM over an empty munka is NULL; COALESCE turns it into 0, so a partner without entries gets
    // zero totals.
    t.setSql(
        QStringLiteral("SELECT COALESCE(SUM(mFosszeg), 0) AS Felso, COALESCE(SUM(mAosszeg), 0) AS "
                       "also FROM munka"));
    t.open();
    s.due = t.money(QStringLiteral("Felso"));
    s.paid = t.money(QStringLiteral("also"));
    return s;
}

}  // namespace statements
