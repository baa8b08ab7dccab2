// The fixed-width records of the OTP group collection file: 178 characters, CR LF after every
// line, Windows-1250 text. The bank returns the same layout with a status in every item. One
// table of fields per record kind serves the writer and the returned list's reader.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <string_view>

namespace collection {

inline constexpr int kRecordLength = 178;

// How a field's value is written and read back.
enum class FieldKind {
    Digits,  // a whole number as decimal text (sequence numbers, counts), or a run of zeros
    Amount,  // whole forints as decimal text
    Text,    // as stored; a control character becomes a space, so no record breaks apart
    Date,    // yyyymmdd
};
// The side the fill goes on when the value is shorter than the field. A longer value loses its
// characters on the same side: a number keeps its end, a text its start.
enum class Pad { Left, Right };

// What the program puts into a field or takes out of it; Filler is a fixed run of the record.
enum class Field {
    Filler,
    Type,
    CollectorId,
    Created,
    ValueDate,
    CollectionCode,
    Sequence,
    Amount,
    Partner,
    Account,
    Owner,
    Status,
    Count,
    Total,
};

struct RecordField {
    Field field;
    int position;  // from 1, as the bank counts
    int width;
    FieldKind kind;
    Pad pad;
    char fill;
    std::string_view constant = {};  // written when the record is given no value for the field
};

using RecordLayout = std::span<const RecordField>;

// One bank's collection file. A second bank's layout is a second BankLayout like kOtp (its three
// tables below); the functions that take a RecordLayout serve it unchanged, and the OTP record
// functions and the returned list's reader would take the layout instead of naming kOtp.
struct BankLayout {
    int recordLength;
    RecordLayout header, item, trailer;
};

inline constexpr RecordField kOtpHeader[] = {
    {Field::Type, 1, 5, FieldKind::Digits, Pad::Left, '0', "80102"},
    {Field::CollectorId, 6, 12, FieldKind::Text, Pad::Right, ' '},
    {Field::Filler, 18, 4, FieldKind::Text, Pad::Right, ' '},
    {Field::Created, 22, 8, FieldKind::Date, Pad::Right, ' '},
    {Field::Filler, 30, 2, FieldKind::Digits, Pad::Left, '0', "01"},
    {Field::Filler, 32, 10, FieldKind::Text, Pad::Right, ' '},
    {Field::Filler, 42, 8, FieldKind::Digits, Pad::Left, '0'},
    {Field::ValueDate, 50, 8, FieldKind::Date, Pad::Right, ' '},
    {Field::Filler, 58, 8, FieldKind::Digits, Pad::Left, '0'},
    {Field::Filler, 66, 50, FieldKind::Text, Pad::Right, ' '},
    {Field::CollectionCode, 116, 3, FieldKind::Text, Pad::Right, ' '},
    {Field::Filler, 119, 60, FieldKind::Text, Pad::Right, ' '},
};

inline constexpr RecordField kOtpItem[] = {
    {Field::Type, 1, 5, FieldKind::Digits, Pad::Left, '0', "88000"},
    {Field::Sequence, 6, 7, FieldKind::Digits, Pad::Left, '0'},
    {Field::Amount, 13, 14, FieldKind::Amount, Pad::Left, '0'},
    {Field::Filler, 27, 3, FieldKind::Digits, Pad::Left, '0'},
    {Field::Filler, 30, 3, FieldKind::Text, Pad::Right, ' ', "HUF"},
    {Field::Filler, 33, 10, FieldKind::Text, Pad::Right, ' '},
    {Field::Partner, 43, 20, FieldKind::Text, Pad::Right, ' '},
    {Field::Account, 63, 24, FieldKind::Text, Pad::Right, ' '},
    {Field::Owner, 87, 32, FieldKind::Text, Pad::Right, ' '},
    {Field::Filler, 119, 8, FieldKind::Text, Pad::Right, ' '},
    // "0" in the file we send; the bank's returned list has "1" here for an accepted item.
    {Field::Status, 127, 1, FieldKind::Digits, Pad::Left, '0'},
    {Field::Filler, 128, 2, FieldKind::Digits, Pad::Left, '0'},
    {Field::Filler, 130, 49, FieldKind::Text, Pad::Right, ' '},
};

inline constexpr RecordField kOtpTrailer[] = {
    {Field::Type, 1, 5, FieldKind::Digits, Pad::Left, '0', "88888"},
    {Field::CollectorId, 6, 12, FieldKind::Text, Pad::Right, ' '},
    {Field::Filler, 18, 4, FieldKind::Text, Pad::Right, ' '},
    {Field::Created, 22, 8, FieldKind::Date, Pad::Right, ' '},
    {Field::Filler, 30, 2, FieldKind::Digits, Pad::Left, '0', "01"},
    {Field::Filler, 32, 10, FieldKind::Text, Pad::Right, ' '},
    {Field::Filler, 42, 8, FieldKind::Digits, Pad::Left, '0'},
    {Field::Count, 50, 7, FieldKind::Digits, Pad::Left, '0'},
    {Field::Total, 57, 14, FieldKind::Amount, Pad::Left, '0'},
    {Field::Filler, 71, 3, FieldKind::Digits, Pad::Left, '0'},
    {Field::Filler, 74, 24, FieldKind::Digits, Pad::Left, '0'},
    {Field::Filler, 98, 81, FieldKind::Text, Pad::Right, ' '},
};

inline constexpr BankLayout kOtp{kRecordLength, kOtpHeader, kOtpItem, kOtpTrailer};

// The fields follow each other from position 1 to the record's end, a constant fits its field,
// and a program value has one field.
constexpr bool wellFormed(RecordLayout layout, int length) {
    int next = 1;
    for (const RecordField& f : layout) {
        if (f.position != next || f.width <= 0 || f.constant.size() > std::size_t(f.width))
            return false;
        next += f.width;
        if (f.field == Field::Filler) continue;
        int same = 0;
        for (const RecordField& g : layout) same += g.field == f.field ? 1 : 0;
        if (same != 1) return false;
    }
    return next == length + 1;
}
static_assert(wellFormed(kOtp.header, kOtp.recordLength));
static_assert(wellFormed(kOtp.item, kOtp.recordLength));
static_assert(wellFormed(kOtp.trailer, kOtp.recordLength));

// The field of a layout; a field the layout lacks is a programming error (std::logic_error).
const RecordField& fieldOf(RecordLayout layout, Field field);
// The field's constant as text ("88000"), empty for a field without one.
QString constantText(const RecordField& field);
// The largest number a digits or amount field holds.
qint64 largestNumber(const RecordField& field);
// "13-26", or "127" for a field of one character, as the messages name a field.
QString positions(const RecordField& field);

// The values a record is written from: numbers as their decimal text, dates as dateField().
using RecordValues = QMap<Field, QString>;
// Every field of the layout in turn, each by its fill and padding; a field without a value
// takes its constant.
QString writeRecord(RecordLayout layout, const RecordValues& values);
// A field as the line holds it: what of it the line reaches, nothing for a short line.
QString fieldText(RecordLayout layout, Field field, const QString& line);
// The number of a field the line holds whole, in digits only.
std::optional<qint64> fieldNumber(RecordLayout layout, Field field, const QString& line);
// The date of a field the line holds whole, yyyymmdd.
std::optional<QDate> fieldDate(RecordLayout layout, Field field, const QString& line);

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
