// The list the bank returns after the group collection: the collection file's layout with the
// item's status at position 127 ("1" = accepted), and the check that a file is such a list.
#pragma once

#include "db/db_error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class TData;
class UserMessages;

namespace collection {

struct ReturnedList {
    QStringList lines;  // the whole file, for showing it (blank lines at its end dropped)
    QStringList items;  // the lines between the first and the last (none when under three lines)
    QString month;      // positions 54-55 of the first line: the value date's month
    bool read = false;  // a file was read (an empty one too), as opposed to no list at all
};

// Windows-1250 text, one character a byte, so positions are bytes; CR LF, LF or CR line ends.
ReturnedList parseReturnedList(const QByteArray& bytes);
// The user named what cannot be the returned list: no regular file (a FIFO, a device, a folder)
// or one larger than files::kReturnedListLimit. Nothing was read.
class ListRefused : public AppError {
  public:
    using AppError::AppError;
};

// Throws ListRefused as above, and AppError when the file cannot be read.
ReturnedList readReturnedList(const QString& path);

bool itemAccepted(const QString& item);                 // position 127 is "1"
std::optional<qint64> itemAmount(const QString& item);  // positions 13-26, digits only
QString itemPartner(const QString& item);               // positions 43-48, spaces dropped

// The first line (from 1) that cannot be the returned list's layout, and why.
struct ListDefect {
    int line = 0;
    QString reason;
};
QString listDefectText(const ListDefect& defect);

// The largest amount an item may carry: what a voucher line takes.
inline constexpr qint64 kLargestItem = 999'999'999;

// What the partner register holds of the partner an item names: the item's account and owner
// name must be this partner's.
struct PartnerOnFile {
    QString account;  // pBank as stored
    QString name;     // pTulajnev
};
using PartnerLookup = std::function<std::optional<PartnerOnFile>(const QString& code)>;

// The account and owner fields of an item: positions 63-86 and 87-118.
QString itemAccount(const QString& item);
QString itemOwner(const QString& item);
// Whether an item's account field and a stored account name the same account: their 16 or 24
// digits, a 16-digit account being the 24-digit one ending in eight zeros.
bool sameAccount(const QString& itemField, const QString& stored);
// Whether the name the export wrote into the owner field (the owner's name followed at once by
// the address, cut to the field) is the stored owner name: letter case, accents and runs of
// spaces aside. A blank field names nobody and fits.
bool ownerFits(const QString& itemField, const QString& storedName);

// Record types and lengths, the header first and the trailer last, the items' fields, the
// trailer's count and total, no item twice, at least one item the bank accepted. partner finds
// an item's partner in the register (nothing: not registered); an item to be booked (one the bank
// accepted, or one ticked) must carry that partner's account and, where it carries one, name.
// ticked holds one tick per item; none given, the bank's acceptance alone decides.
std::optional<ListDefect> findListDefect(const ReturnedList& list, const PartnerLookup& partner,
                                         const QVector<bool>& ticked = {});
// The same with the partner register of the books.
std::optional<ListDefect> findListDefect(TData& data, const ReturnedList& list,
                                         const QVector<bool>& ticked = {});

// Whether the list may be shown and booked; a malformed one is told, naming its line.
bool checkReturnedList(TData& data, UserMessages& messages, const ReturnedList& list);

}  // namespace collection
