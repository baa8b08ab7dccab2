// Reading the bank's returned list.
#include "returned_list.h"

#include "db_error.h"
#include "text_files.h"

#include <QFile>

namespace collection {

ReturnedList parseReturnedList(const QByteArray& bytes) {
    ReturnedList list;
    list.lines = textfiles::splitLines(textfiles::fromWindows1250(bytes));
    if (list.lines.size() >= 3) list.items = list.lines.mid(1, list.lines.size() - 2);
    if (!list.lines.isEmpty()) list.month = list.lines.first().mid(53, 2);
    return list;
}

ReturnedList readReturnedList(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(
            QStringLiteral("Az OTP -s fájl nem olvasható: %1 (%2)").arg(path, file.errorString()));
    return parseReturnedList(file.readAll());
}

bool itemAccepted(const QString& item) {
    return item.size() >= 127 && item.at(126) == QLatin1Char('1');
}

std::optional<qint64> itemAmount(const QString& item) {
    if (item.size() < 26) return std::nullopt;
    const QString digits = item.mid(12, 14);
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    return digits.toLongLong();
}

QString itemPartner(const QString& item) {
    return item.mid(42, 6).trimmed();
}

}  // namespace collection
