// The partner register's operations: the list's order and search, the editor's load, checks and
// save, and delete.
#pragma once

#include "patterns/refusal.h"
#include "patterns/save_pattern.h"
#include "registers/register_columns.h"

#include <QString>
#include <QStringList>

class TData;
class Query;
class UserMessages;

namespace partners {

inline const QString kNewMode = QStringLiteral("Új partner");
inline const QString kChangeMode = QStringLiteral("Partner módositás");
inline const QString kInUse = QStringLiteral("A partner már szerepel a kiállitott bizonylaton !");
inline const QString kAlreadyExists = QStringLiteral("Ez a partnerkód már létezik!");
inline const QString kNotFound = QStringLiteral("Nincs ilyen partnerkód!");
inline const QString kDigitsOnly = QStringLiteral("A partnerkód csak számjegyekből állhat!");
inline const QString kCodeLocked = QStringLiteral(
    "A partner bizonylaton, előíráson vagy sablonban szerepel, a kódja nem változtatható.");

// The editor's boxes as texts. A refusal names the field by its member's name ("code",
// "ownerAddress", "memo").
struct Fields {
    QString code, address, owner, ownerAddress, phone, email, group, account, bankName;
    QString area = QStringLiteral("0"), residents = QStringLiteral("0"),
            renovation = QStringLiteral("0"), operating = QStringLiteral("0"),
            reserve = QStringLiteral("0");
    QString id, memo;
};

// The columns of `partner`, each with its box, checks, grid title and command-line option. The
// checks go by kind in table order (the empty boxes, the texts, the numbers); the grid shows the
// titled columns in this order, and `partner list` prints every column but the memo and the key.
using Column = registers::Column<Fields>;
using registers::ColumnKind;
inline constexpr Column kColumns[] = {
    // name, member, field, kind, width, label, missing, title, grid width, option, pattern
    {"pKod", &Fields::code, "code", ColumnKind::Text, 6, "A kód", "Nincs megadva a kódja!", "Kód",
     60, "code", "[0-9]+"},
    {"pCim", &Fields::address, "address", ColumnKind::Text, 100, "A cím", "Nincs megadva a cim!",
     "Cim", 200, "address", ""},
    {"pTulajnev", &Fields::owner, "owner", ColumnKind::Text, 100, "A tulajdonos neve",
     "Nincs megadva a tulajdonos neve!", "Tulaj.neve", 200, "owner", ""},
    {"pTulajcim", &Fields::ownerAddress, "ownerAddress", ColumnKind::Text, 100, "A tulajdonos címe",
     nullptr, "Tulaj.cim", 160, "owner-address", ""},
    {"pTulajTel", &Fields::phone, "phone", ColumnKind::Text, 45, "A telefonszám", nullptr,
     "Tulaj.Tel", 100, "phone", ""},
    {"pTulajEmail", &Fields::email, "email", ColumnKind::Text, 100, "Az e-mail cím", nullptr,
     "Tulaj.Email", 140, "email", ""},
    {"pCsoportos", &Fields::group, "group", ColumnKind::Text, 1, "A csoportos jel", nullptr,
     "Csoportos", 70, "collect", "[xX]?"},
    {"pBank", &Fields::account, "account", ColumnKind::Text, 40, "A bankszámlaszám", nullptr,
     "Bank szla", 170, "account", "[0-9-]*"},
    {"pBanknev", &Fields::bankName, "bankName", ColumnKind::Text, 45, "A bank neve", nullptr,
     "Banknév", 110, "bank", ""},
    {"pm2", &Fields::area, "area", ColumnKind::Amount, 0, "Az alapterület",
     "Nincs megadva az alapterület!", "Alapter.m2", 75, "area", "", storable::kLargestArea},
    {"pFo", &Fields::residents, "residents", ColumnKind::Count, 0, "A fők száma", nullptr, "Fő", 40,
     "heads", "[0-9]{1,6}", storable::kLargestHeads},
    {"pFeluj", &Fields::renovation, "renovation", ColumnKind::Amount, 0, "A felújítási díj",
     nullptr, "Felujitás", 70, "renovation", "", storable::kLargestRate},
    {"pUzem", &Fields::operating, "operating", ColumnKind::Amount, 0, "Az üzemelési díj", nullptr,
     "Üzemelés", 70, "operating", "", storable::kLargestRate},
    {"pTart", &Fields::reserve, "reserve", ColumnKind::Amount, 0, "Az LTP díj", nullptr, "Tartalék",
     70, "reserve", "", storable::kLargestRate},
    {"pMemo", &Fields::memo, "memo", ColumnKind::Memo, 65535, "A feljegyzés", nullptr, nullptr, 0,
     "memo", ""},
    {"pID", &Fields::id, "id", ColumnKind::Key, 0, nullptr, nullptr, "ID", 50, nullptr, nullptr},
};

// The list's captions by order.
inline const QString kByCode = QStringLiteral("Partner lista, kód szerint");
inline const QString kByAddress = QStringLiteral("Partner lista, cim szerint");
inline const QString kByOwner = QStringLiteral("Partner lista, tulaj.neve szerint");

// ZQ30 as all partners ordered by the given column ("pKod", "pCim", "pTulajnev"), codes by
// value, downwards when asked.
void openOrdered(TData& data, const QString& column, bool downward = false);
// A click on a title: the caption of the new order, or empty when that column does not sort.
QString sortByColumn(TData& data, const QString& field, bool downward = false);
// Positions ZQ30 (by owner name) on the first owner whose name begins with text.
void searchByOwner(TData& data, const QString& text);

// Voucher lines that carry the code.
qint64 voucherLineCount(TData& data, const QString& code);
// Voucher lines, charges and template rows that carry the code: a partner in use keeps its code.
qint64 usageCount(TData& data, const QString& code);

// The editor's boxes from the current row of ZQ30; throws when a field cannot be read.
Fields load(const Query& partners);

// The checks of the editor in order; the first failing one is told and names its field. The code
// comes last: a new partner's empty code box takes the next
// free code; a typed or changed code must be digits and no other partner's, and a partner in use
// keeps its code.
Refusal check(TData& data, const Fields& fields, bool newMode, UserMessages& messages);

// The code a new partner with an empty code box gets: the highest code by value plus 1, "1" for
// the very first partner.
QString nextCode(TData& data);

// The editor's save: check(), then the row stored (INSERT in new mode, an UPDATE by pID
// otherwise), LocateKey set to the code stored and ZQ30 reloaded by owner name positioned on it.
// Stored gives the code that reached the books.
Saved<QString> save(TData& data, UserMessages& messages, const Fields& fields, bool newMode);
// The statements of save() alone, past the checks: the books' own guards (the unique code, the
// conversion of amounts) still refuse what the checks would have.
Saved<QString> saveUnchecked(TData& data, UserMessages& messages, const Fields& fields,
                             bool newMode);

// The data page shown: ZQ30 by owner name, positioned on LocateKey.
void showDataPage(TData& data);

// ZQ30 by code, positioned on exactly this partner; false when there is none.
bool locate(TData& data, const QString& code);

// Deletes the current partner of ZQ30 unless it is in use, after a question naming it.
DeleteOutcome remove(TData& data, UserMessages& messages);

}  // namespace partners
