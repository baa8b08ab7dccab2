// The list the bank returns after the group collection: the collection file's layout with the
// item's status at position 127 ("1" = accepted).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace collection {

struct ReturnedList {
    QStringList lines;  // the whole file, for showing it
    QStringList items;  // the lines between the first and the last (none when under three lines)
    QString month;      // positions 54-55 of the first line: the value date's month
};

// Windows-1250 text, one character a byte, so positions are bytes; CR LF, LF or CR line ends.
ReturnedList parseReturnedList(const QByteArray& bytes);
// Throws AppError when the file cannot be read.
ReturnedList readReturnedList(const QString& path);

bool itemAccepted(const QString& item);                 // position 127 is "1"
std::optional<qint64> itemAmount(const QString& item);  // positions 13-26, digits only
QString itemPartner(const QString& item);               // positions 43-48, spaces dropped

}  // namespace collection
