// The operations of the charge and template registers: the list's order, the next number, the
// editor's load, checks and save with the amount side rule, and delete. Each works on either
// table through its ChargeTable.
#pragma once

#include "charges/charge_table.h"
#include "patterns/refusal.h"
#include "patterns/save_pattern.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

class Query;
class TData;
class UserMessages;

namespace charges {

// The list query (the row joined to its column code and partner), ordered by field and then by
// key, so rows of one number keep a stable order; numbers and partner codes by value; downward
// reverses the whole order.
void openList(TData& data, const ChargeTable& table, const QString& orderField,
              bool downward = false);
// A click on a title: the caption of the new order, or empty when that column does not sort.
QString sortByField(TData& data, const ChargeTable& table, const QString& field,
                    bool downward = false);

// The number a charge or template row entered by hand gets: one more than the greatest of the
// template counter (sorszam.sEsorszam), the highest charge number and the highest template
// number, each by value ("11" after 9 and 10; texts that are not all digits take no part): the
// rule of charge_numbers.h, which the generation starts after too. A save moves the counter on
// to the number it stores. Runs on the table's statement query.
QString nextNumber(TData& data, const ChargeTable& table);

enum class Side { Upper, Lower };
// The editors' amount side rule: a code beginning with "f" stores the amount as the lower
// amount, any other as the upper amount (the reverse of the voucher lines).
Side ruleSide(const QString& code);

// The editor's boxes as texts. A refusal names a field by its member's name.
struct Fields {
    QString date;
    QString id;
    QString number;
    QString code;
    QString confirmedCode;  // the code the lookup found for code
    QString partner;
    QString confirmedPartner;  // the partner the lookup found for partner
    QString amount = QStringLiteral("0");
    // Not a box: a number chosen by the caller (the command line's --number) that a new row
    // stores instead of the next number. Digits only, at most 8.
    QString givenNumber;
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

// The save checks in order; the first failing one is told and names its field (date, code,
// partner, amount). An amount that is not a number throws AppError.
Refusal check(TData& data, const Fields& fields, UserMessages& messages);

// After check(): refuses (after its message) what would touch the closed period, a charge dated
// before the last opening's date (new, stored or moved there) and the last opening's own
// charges, which only its undo takes back. Template rows are not the books and always pass.
Refusal refuseClosed(TData& data, const ChargeTable& table, const Fields& fields, bool newMode,
                     UserMessages& messages);
// The same for the stored row with the key id, before it is changed or deleted.
Refusal refuseClosedRow(TData& data, const ChargeTable& table, const QString& id,
                        UserMessages& messages);

// What a save stored.
struct SavedRow {
    QString id;
    QString number;
};

// The editor's save: check() and refuseClosed(), then the row stored in one transaction: in new
// mode an INSERT with the next number worked out afresh (or the given number), in change mode an
// UPDATE of the row with the key fields.id and of nothing else (a row that is gone meanwhile fails
// with the change failure). A number above the counter moves the counter on to it. Sets the table's
// saved-number hand-over string, reloads the list in number order and positions it on the saved row
// (unless reloadList is false: without a window there is no list to show, and reading every charge
// costs seconds on large books). loaded is what a change started from. Stored gives the row's key
// and number.
Saved<SavedRow> save(TData& data, UserMessages& messages, const ChargeTable& table,
                     const Fields& fields, bool newMode, const std::optional<Loaded>& loaded,
                     bool reloadList = true);

// Deletes the current row of the list without asking and refreshes the list; false when there
// is no current row, the row is in the closed period or the delete failed (after its message).
bool remove(TData& data, UserMessages& messages, const ChargeTable& table);
// The same for the row with the key id; the list is refreshed when it is open.
bool remove(TData& data, UserMessages& messages, const ChargeTable& table, const QString& id);

// Reads the row with the key id, listed or not, into the editor's boxes on the statement query;
// nothing when there is no such row.
std::optional<LoadedRow> loadById(TData& data, const ChargeTable& table, const QString& id);

// The charges of one partner and of a date range (each part optional, dates in the short form)
// in the list's order: eID, eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod. Unlike the list,
// charges whose partner or column code is missing are included.
struct ChargeFilter {
    QString partner;
    QString from;
    QString to;
};
QVector<QVariantList> listCharges(TData& data, const ChargeFilter& filter);

}  // namespace charges
