// The partner account statement: one partner's voucher lines and charges of a date range with
// the total due, the total paid and the balance.
#pragma once

#include "patterns/refusal.h"
#include "values/entered_date.h"
#include "values/money.h"

#include <QString>

class Query;
class TData;
class UserMessages;

namespace statements {

// "Túlfizetés: " or "Hátralék: " followed by the balance in whole units, grouped.
QString balanceText(const Money& balance);

struct PartnerStatement {
    // "from" for dates out of order, "partner" for an unknown partner; a failed step of the work
    // ledger is a failure (its messages shown) naming no field.
    Refusal refusal;
    // The statement rows (statementRows), open when not refused.
    Query* rows = nullptr;
    QString owner, address, area;  // the partner's name, flat address and floor area
    Money due;                     // sum of the upper amounts
    Money paid;                    // sum of the lower amounts
    Money balance() const { return paid - due; }
    QString dueText() const;
    QString paidText() const;
    QString balanceFigure() const;  // the balance alone, for the balance box
    QString balanceText() const { return statements::balanceText(balance()); }
};

// The query that holds the statement rows: the grid shows it and the print reads it
// (frDBDataSet2).
Query& statementRows(TData& data);

// The statement rows, empty or filled: munka with the column-code name and the partner, by
// date. Rows whose column code is not registered are not listed.
Query& openStatementRows(TData& data);

// Checks the dates and the partner (message given on refusal), refills the work ledger for the
// partner and opens its rows. A refusal changes nothing; a failed step of the fill (its messages
// shown) gives no figures.
PartnerStatement runPartnerStatement(TData& data, UserMessages& messages, const QString& partner,
                                     const EnteredDate& from, const EnteredDate& to);

}  // namespace statements
