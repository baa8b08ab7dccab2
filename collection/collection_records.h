// The fixed-width records of the OTP group collection file: 178 characters, CR LF after every
// line, Windows-1250 text. The bank returns the same layout with a status in every item.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace collection {

inline constexpr int kRecordLength = 178;

// The cooperative's identification at the bank (site.ini, section [collection]).
struct BankSettings {
    QString collectorId = QStringLiteral("ZKSN89224126");  // 12 characters, header and trailer
    QString collectionCode = QStringLiteral("KTS");        // 3 characters, header
};
BankSettings readBankSettings(const QString& workDir);

// Right-aligned in width, zeros in front; a longer text keeps its last width characters.
QString zeroFilled(const QString& value, int width);
// Left-aligned in width, spaces after; a longer text keeps its first width characters.
QString spaceFilled(const QString& value, int width);
// yyyymmdd.
QString dateField(const QDate& date);

// The digits of a stored account once hyphens and spaces are gone, when they are the 16 or 24
// digits of a Hungarian account; nothing otherwise.
std::optional<QString> accountDigits(const QString& stored);

// One partner's item: the amount in whole forints and the partner's fields as stored.
struct CollectionItem {
    QString partner;
    qint64 amount = 0;
    QString account;  // the digits only
    QString ownerName;
    QString ownerAddress;
};

QString headerRecord(const BankSettings& bank, const QDate& created, const QDate& valueDate);
QString itemRecord(int sequence, const CollectionItem& item);
QString trailerRecord(const BankSettings& bank, const QDate& created, int count, qint64 total);

// The whole file: every record followed by CR LF, in Windows-1250. Nothing when a character has
// no Windows-1250 form.
std::optional<QByteArray> encodeRecords(const QStringList& records);

// The list name, a point, the two-digit day of the creation date and "1": U1010885.271.
QString collectionFileName(const QString& listName, const QDate& created);

}  // namespace collection
