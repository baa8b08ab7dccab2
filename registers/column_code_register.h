// The column-code register's operations: order and search of the list, the editor's load,
// checks and save, and delete.
#pragma once

#include "patterns/refusal.h"
#include "patterns/save_pattern.h"
#include "registers/register_columns.h"

#include <QString>

class TData;
class Query;
class UserMessages;

namespace columncodes {

inline const QString kNewMode = QStringLiteral("Új oszlopkód");
inline const QString kChangeMode = QStringLiteral("Oszlopkód módositás");
inline const QString kInUse =
    QStringLiteral("Az oszlopkód már szerepel a kiállitott bizonylaton !");
inline const QString kOpeningCaption = QStringLiteral(
    "A lista, kód szerint (Rendezéshez klikk  a \"Kód\" \"Megnevezés\"  oszlop fejlécre)");
inline const QString kByCode = QStringLiteral("Oszlopkod lista, kód szerint");
inline const QString kByName = QStringLiteral("Oszlopkod lista, megnevezés szerint");
inline const QString kAlreadyExists = QStringLiteral("Ez az oszlopkód már létezik!");
inline const QString kNotFound = QStringLiteral("Nincs ilyen oszlopkód!");
inline const QString kCodeLocked = QStringLiteral(
    "Az oszlopkód bizonylaton, előíráson vagy sablonban szerepel, nem változtatható.");

struct Fields {
    QString code, name, row, column, id;
};

// The columns of `oszlopkod`, each with its box, checks, grid title and command-line option.
using Column = registers::Column<Fields>;
using registers::ColumnKind;
inline constexpr Column kColumns[] = {
    // name, member, field, kind, width, label, missing, title, grid width, option, pattern
    {"oKod", &Fields::code, "code", ColumnKind::Text, 6, "A kód", "Nincs megadva a kód!",
     "Oszlopkód", 80, "code", "[0-9af]+"},
    {"oMegn", &Fields::name, "name", ColumnKind::Text, 45, "A megnevezés",
     "Nincs megadva a megnevezés!", "Megnevezés", 280, "name", ""},
    {"oSor", &Fields::row, "row", ColumnKind::Text, 6, "A sor", "Nincs megadva a sor!", "Sor", 50,
     "row", "[0-9]+"},
    {"oOszlop", &Fields::column, "column", ColumnKind::Text, 6, "Az oszlop",
     "Nincs megadva az oszlop!", "Oszlop", 55, "column", "[0-9]+"},
    {"oID", &Fields::id, "id", ColumnKind::Key, 0, nullptr, nullptr, "ID", 50, nullptr, nullptr},
};

// ZQ110 as all codes in the stored order (when the list is created).
void openUnordered(TData& data);
// ZQ110 ordered by code, positioned on the first code beginning with key (when shown).
void openPositioned(TData& data, const QString& key);
// A click on a title: the caption of the new order, or empty when that column does not sort.
QString sortByColumn(TData& data, const QString& field, bool downward = false);
// ZQ110 by code, positioned on the first code beginning with text.
void searchByCode(TData& data, const QString& text);

// Voucher lines that carry the code.
qint64 voucherLineCount(TData& data, const QString& code);
// Voucher lines, charges and template rows that carry the code: a code in use keeps its text
// and cannot be deleted.
qint64 usageCount(TData& data, const QString& code);

Fields load(const Query& codes);

// The checks in order; the first failing one is told and names its field by its member's name
// ("code", "name", "row", "column"). Then the code: no other row may have it, and a code in use
// keeps its text.
Refusal check(TData& data, const Fields& fields, bool newMode, UserMessages& messages);

// The editor's save: check(), then the row stored (INSERT in new mode, an UPDATE by oID
// otherwise), ColumnKey set and ZQ110 reloaded by code positioned on it. Stored gives the code.
Saved<QString> save(TData& data, UserMessages& messages, const Fields& fields, bool newMode);
// The statements of save() alone, past the checks: the unique code still refuses a taken one.
Saved<QString> saveUnchecked(TData& data, UserMessages& messages, const Fields& fields,
                             bool newMode);

// ZQ110 by code, positioned on exactly this code; false when there is none.
bool locate(TData& data, const QString& code);

// Deletes the current code of ZQ110 unless it is in use, after a question naming it.
DeleteOutcome remove(TData& data, UserMessages& messages);

}  // namespace columncodes
