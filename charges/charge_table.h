// The two registers of charge rows, the charges (eloiras) and the monthly template (meloiras):
// one description each of their table, queries, mode texts, captions and messages, so that one
// list and one editor serve both.
#pragma once

#include "patterns/handover.h"

#include <QString>

class Query;
class TData;

namespace charges {

// A sorting column of the list and the caption its order writes.
struct ListOrder {
    QString field;
    QString caption;
};

struct ChargeTable {
    QString table;
    // Fields in their roles: key, number, date, column code, upper and lower amount, partner.
    QString id, number, date, code, upper, lower, partner;
    Query& (*listQuery)(TData&);       // the list's query (ZQ70, ZQ100)
    Query& (*statementQuery)(TData&);  // numbers, insert, replace, delete, transaction texts
    QString newMode;                   // DialogMode of a new row; any other text is change mode
    QString changeMode;                // DialogMode the list sets for a change
    QString newCaption;                // the editor's caption
    QString loadCaption;               // the caption the load sets
    QString loadFailure;
    QString insertFailure;
    QString replaceFailure;
    QString generalFailure;
    QString deleteFailure;
    QString HandOver::*savedNo;  // SavedChargeNo, SavedTemplateNo
    ListOrder orders[4];         // number, date, column code, partner
    // Numbers and partner codes listed by value (2 before 10). The charges keep the order of
    // their indexes: by value, the server would join and sort a million charges for each chunk.
    bool byValue = false;
};

// Charges: eloiras, lists in ZQ70, statements on ZQ71.
const ChargeTable& chargeTable();
// The monthly template: meloiras, lists in ZQ100, statements on ZQ101.
const ChargeTable& templateTable();

inline const QString kDeleted = QStringLiteral("Az előírás sor törlölve!");
inline const QString kOpeningCaption =
    QStringLiteral("A lista, bizonylat szerint (Rendezéshez klikk  az  oszlop fejlécre)");

}  // namespace charges
