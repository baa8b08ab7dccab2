// The collection file's records and their field rules.
#include "collection_records.h"

#include "site_settings.h"
#include "text_files.h"

namespace collection {

// Builds the fixed-width text records of the collection file, its name and its bytes. One header,
// one item record per partner and one trailer are each put together from padded fields and come to
// 178 characters, so changing one field's width shifts everything after it. The caller checks
// dates, accounts and the total beforehand; encodeRecords then joins the records and converts
// them.
BankSettings readBankSettings(const QString& workDir) {
    BankSettings s;
    s.collectorId =
        SiteSettings::value(workDir, QStringLiteral("collection/collector_id"), s.collectorId);
    s.collectionCode = SiteSettings::value(workDir, QStringLiteral("collection/collection_code"),
                                           s.collectionCode);
    return s;
}

// Keeps the rightmost digits: 42 in width 7 gives 0000042, but a number that is too long silently
// loses its leading digits. The caller's limit on the total keeps amounts within 14.
QString zeroFilled(const QString& value, int width) {
    const QString padded = QString(width, QLatin1Char('0')) + value;
    return padded.right(width);
}

QString spaceFilled(const QString& value, int width) {
    // A line break or tab inside a stored name would break the record apart.
    QString clean = value;
    // Replaces one character with one space, so the length stays the same.
    for (QChar& c : clean)
        if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    return (clean + QString(width, QLatin1Char(' '))).left(width);
}

QString dateField(const QDate& date) {
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// Dashes and spaces are skipped, so two groups of 8 digits joined by a dash give 16. Any other
// character, or an empty account, gives no value.
std::optional<QString> accountDigits(const QString& stored) {
    QString digits;
    for (const QChar c : stored) {
        if (c == QLatin1Char('-') || c == QLatin1Char(' ')) continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        digits += c;
    }
    if (digits.size() != 16 && digits.size() != 24) return std::nullopt;
    return digits;
}

static QString spaces(int n) {
    return QString(n, QLatin1Char(' '));
}

static QString trimmedLeft(const QString& s) {
    int i = 0;
    while (i < s.size() && s[i].isSpace()) ++i;
    return s.mid(i);
}

QString headerRecord(const BankSettings& bank, const QDate& created, const QDate& valueDate) {
    return QStringLiteral("80102") + spaceFilled(bank.collectorId, 12) + spaces(4) +
           dateField(created) + QStringLiteral("01") + spaces(10) + QStringLiteral("00000000") +
           dateField(valueDate) + QStringLiteral("00000000") + spaces(50) +
           spaceFilled(bank.collectionCode, 3) + spaces(60);
}

// Only leading spaces are trimmed, and name and address share 32 characters: a 20-character name
// leaves 12 for the address. A 16-digit account is followed by 8 spaces.
QString itemRecord(int sequence, const CollectionItem& item) {
    return QStringLiteral("88000") + zeroFilled(QString::number(sequence), 7) +
           zeroFilled(QString::number(item.amount), 14) + QStringLiteral("000") +
           QStringLiteral("HUF") + spaces(10) + spaceFilled(trimmedLeft(item.partner), 20) +
           spaceFilled(item.account, 24) +
           spaceFilled(trimmedLeft(item.ownerName) + trimmedLeft(item.ownerAddress), 32) +
           spaces(8) + QStringLiteral("000") + spaces(49);
}

QString trailerRecord(const BankSettings& bank, const QDate& created, int count, qint64 total) {
    return QStringLiteral("88888") + spaceFilled(bank.collectorId, 12) + spaces(4) +
           dateField(created) + QStringLiteral("01") + spaces(10) + QStringLiteral("00000000") +
           zeroFilled(QString::number(count), 7) + zeroFilled(QString::number(total), 14) +
           QStringLiteral("000") + QString(24, QLatin1Char('0')) + spaces(81);
}

// The last record gets a line end too. No value means the text could not be converted, and the
// caller then throws before writing a file.
std::optional<QByteArray> encodeRecords(const QStringList& records) {
    QString text;
    text.reserve(records.size() * (kRecordLength + 2));
    for (const QString& r : records) text += r + QStringLiteral("\r\n");
    return textfiles::toWindows1250(text);
}

// The extension is the two-digit day followed by 1: U1010885 created on 5 March gives
// U1010885.051. The same name and day in another month gives the same file name.
QString collectionFileName(const QString& listName, const QDate& created) {
    return listName + QLatin1Char('.') + created.toString(QStringLiteral("dd")) + QLatin1Char('1');
}

}  // namespace collection
