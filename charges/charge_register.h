// The operations of the charge and template registers: the list's order, the next number, the
// editor's load, checks and save with the amount side rule, and delete. Each works on either
// table through its ChargeTable.
#pragma once

#include "charge_table.h"
#include "save_pattern.h"

#include <QString>
#include <optional>

class Query;
class TData;
class UserMessages;

namespace charges {

// The list query (the row joined to its column code and partner), ordered by field and then by
// key, so rows of one number keep a stable order.
void openList(TData& data, const ChargeTable& table, const QString& orderField);
// A click on a title: the caption of the new order, or empty when that column does not sort.
QString sortByField(TData& data, const ChargeTable& table, const QString& field);

// The highest number by numeric value plus 1 ("11" after 9 and 10); numbers that are not all
// digits take no part; "1" when there is none. Runs on the statement query.
QString nextNumber(TData& data, const ChargeTable& table);

enum class Side { Upper, Lower };
// The editors' amount side rule: a code beginning with "f" stores the amount as the lower
// amount, any other as the upper amount (the reverse of the voucher lines).
Side ruleSide(const QString& code);

// The editor's boxes as texts.
struct Fields {
    QString date;                          // Edit1
    QString id;                            // Edit6
    QString number;                        // Edit7
    QString code;                          // Edit2
    QString confirmedCode;                 // Edit8
    QString partner;                       // Edit3
    QString confirmedPartner;              // Edit9
    QString amount = QStringLiteral("0");  // Edit4
};

// What a change starts from: the row's column code and its two amounts (decimal texts, ".").
struct Loaded {
    QString code;
    QString upper = QStringLiteral("0");
    QString lower = QStringLiteral("0");
};

// A row loaded into the editor, with the texts of its description labels.
struct LoadedRow {
    Fields fields;
    Loaded loaded;
    QString codeName;        // Label1
    QString partnerAddress;  // Label6
    QString partnerName;     // Label7
};

// Reads the current row of the list query into the editor's boxes. Throws when there is no
// current row or a field cannot be read.
LoadedRow load(const ChargeTable& table, const Query& list);
// Positions ZQ30 and ZQ110 exactly on the loaded row's partner and column code (the lists'
// "Partner" page shows ZQ30) and fills the description labels from them; a code that no row
// has leaves its labels empty.
void describe(TData& data, LoadedRow& row);

// The two stored amounts as decimal texts.
struct Amounts {
    QString upper, lower;
};
// A new row follows the side rule. A change keeps the amount on the side it was loaded from, and
// the other side as loaded, unless the first letter of the column code changed: then the rule
// decides and the other side becomes 0. amount must be a number (check() has seen it).
Amounts amountsFor(const QString& amount, const QString& code, const std::optional<Loaded>& loaded);

// The save checks in order. After the first failing one's message, the number of the box that
// gets the focus (1 date, 2 column code, 3 partner, 4 amount); 0 when all pass. An amount that
// is not a number throws AppError.
int check(TData& data, const Fields& fields, UserMessages& messages);

// Stores the row (INSERT with a fresh number in new mode, REPLACE by key otherwise), sets the
// table's saved-number hand-over string, reloads the list in number order and positions it on
// the saved row. loaded is what a change started from.
SaveOutcome save(TData& data, UserMessages& messages, const ChargeTable& table,
                 const Fields& fields, bool newMode, const std::optional<Loaded>& loaded);

// Deletes the current row of the list without asking and refreshes the list; false when there
// is no current row or the delete failed (after its message).
bool remove(TData& data, UserMessages& messages, const ChargeTable& table);

}  // namespace charges
