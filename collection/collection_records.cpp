// The collection file's records and their field rules.
#include "collection/collection_records.h"

#include "files/site_settings.h"
#include "files/text_files.h"

#include <stdexcept>

namespace collection {

// Turns collection data into fixed-width lines and reads fields back out of them, both driven by
// the layout tables. The header, item and trailer functions hand a map of values to writeRecord,
// which walks the layout and lets written bring each value to exactly its field's width, so a
// line's length depends on the layout alone. encodeRecords joins finished lines into the file's
// bytes. In the other direction, fieldNumber and fieldDate check what fieldText cuts out by
// position.
BankSettings readBankSettings(const QString& workDir) {
    BankSettings s;
    s.collectorId =
        SiteSettings::value(workDir, QStringLiteral("collection/collector_id"), s.collectorId);
    s.collectionCode = SiteSettings::value(workDir, QStringLiteral("collection/collection_code"),
                                           s.collectionCode);
    return s;
}

namespace {

bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Adds a full width of fill, then cuts to the width, which covers short and long values alike:
// "42" in 7 places becomes "000000042", then "0000042"; "12345678" becomes "2345678". The loss is
// not reported, so numbers must be checked beforehand.
QString written(const RecordField& f, const QString& value) {
    QString clean = value;
    if (f.kind == FieldKind::Text)
        for (QChar& c : clean)
            if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    const QString fill(f.width, QLatin1Char(f.fill));
    return f.pad == Pad::Left ? (fill + clean).right(f.width) : (clean + fill).left(f.width);
}

constexpr RecordField kZeros{Field::Filler, 1, 0, FieldKind::Digits, Pad::Left, '0'};
constexpr RecordField kSpaces{Field::Filler, 1, 0, FieldKind::Text, Pad::Right, ' '};

}  // namespace

// Returns a reference into the layout's table, so the table must outlive it. Asked for Filler, it
// gives the first one.
const RecordField& fieldOf(RecordLayout layout, Field field) {
    for (const RecordField& f : layout)
        if (f.field == field) return f;
    throw std::logic_error("collection record: no such field in the layout");
}

QString constantText(const RecordField& field) {
    return QString::fromLatin1(field.constant.data(),
                               static_cast<qsizetype>(field.constant.size()));
}

// Width 3 runs through 9, 99 and 999. Good for up to 18 digits; 19 nines no longer fit a qint64.
qint64 largestNumber(const RecordField& field) {
    qint64 n = 0;
    for (int i = 0; i < field.width; ++i) n = n * 10 + 9;
    return n;
}

QString positions(const RecordField& field) {
    const int last = field.position + field.width - 1;
    return last == field.position ? QString::number(last)
                                  : QStringLiteral("%1-%2").arg(field.position).arg(last);
}

// Follows the layout's order, not the map's; a value for a field the layout lacks is dropped
// silently. A field with neither value nor constant is all fill, so an item's Status comes out as
// "0".
QString writeRecord(RecordLayout layout, const RecordValues& values) {
    QString record;
    for (const RecordField& f : layout) {
        const auto value = values.constFind(f.field);
        // Fillers share one key, so a value stored under Filler would otherwise land in all of
        // them.
        record += written(
            f, f.field != Field::Filler && value != values.cend() ? *value : constantText(f));
    }
    return record;
}

QString fieldText(RecordLayout layout, Field field, const QString& line) {
    const RecordField& f = fieldOf(layout, field);
    // Positions count from 1, mid from 0: the amount at 13 with width 14 is mid(12, 14).
    return line.mid(f.position - 1, f.width);
}

std::optional<qint64> fieldNumber(RecordLayout layout, Field field, const QString& line) {
    const QString text = fieldText(layout, field, line);
    // A line cut off inside the field can still be all digits: "0000000125" left of
    // "00000001250000" would read as 125 without the width check.
    if (text.size() != fieldOf(layout, field).width || !allDigits(text)) return std::nullopt;
    return text.toLongLong();
}

std::optional<QDate> fieldDate(RecordLayout layout, Field field, const QString& line) {
    const QString text = fieldText(layout, field, line);
    const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    if (text.size() != fieldOf(layout, field).width || !allDigits(text) || !date.isValid())
        return std::nullopt;
    return date;
}

QString zeroFilled(const QString& value, int width) {
    RecordField f = kZeros;
    f.width = width;
    return written(f, value);
}

QString spaceFilled(const QString& value, int width) {
    RecordField f = kSpaces;
    f.width = width;
    return written(f, value);
}

// An invalid date gives empty text, which writeRecord pads to eight spaces.
QString dateField(const QDate& date) {
    return date.toString(QStringLiteral("yyyyMMdd"));
}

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

static QString trimmedLeft(const QString& s) {
    int i = 0;
    while (i < s.size() && s[i].isSpace()) ++i;
    return s.mid(i);
}

QString headerRecord(const BankSettings& bank, const QDate& created, const QDate& valueDate) {
    return writeRecord(kOtp.header, {{Field::CollectorId, bank.collectorId},
                                     {Field::Created, dateField(created)},
                                     {Field::ValueDate, dateField(valueDate)},
                                     {Field::CollectionCode, bank.collectionCode}});
}

// Name and address are joined with nothing between them. Only leading spaces go, so a trailing
// space stored with the name still parts the two; what passes 32 characters is cut.
QString itemRecord(int sequence, const CollectionItem& item) {
    return writeRecord(
        kOtp.item, {{Field::Sequence, QString::number(sequence)},
                    {Field::Amount, QString::number(item.amount)},
                    {Field::Partner, trimmedLeft(item.partner)},
                    {Field::Account, item.account},
                    {Field::Owner, trimmedLeft(item.ownerName) + trimmedLeft(item.ownerAddress)}});
}

QString trailerRecord(const BankSettings& bank, const QDate& created, int count, qint64 total) {
    return writeRecord(kOtp.trailer, {{Field::CollectorId, bank.collectorId},
                                      {Field::Created, dateField(created)},
                                      {Field::Count, QString::number(count)},
                                      {Field::Total, QString::number(total)}});
}

std::optional<QByteArray> encodeRecords(const QStringList& records) {
    QString text;
    text.reserve(records.size() * (kRecordLength + 2));
    for (const QString& r : records) text += r + QStringLiteral("\r\n");
    return textfiles::toWindows1250(text);
}

// "dd" keeps the leading zero, so the 5th gives ".051". The month is not in the name: the same
// list name on the same day of another month yields the same file name.
QString collectionFileName(const QString& listName, const QDate& created) {
    return listName + QLatin1Char('.') + created.toString(QStringLiteral("dd")) + QLatin1Char('1');
}

}  // namespace collection
