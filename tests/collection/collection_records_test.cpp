// The record field rules and the reading of the bank's returned list, without a database.
#include "collection/collection_records.h"
#include "collection/returned_list.h"

#include "files/text_files.h"

#include <gtest/gtest.h>

using namespace collection;

namespace {

// Builds a returned item line by hand instead of through itemRecord, so the reader is tested
// against the layout itself. The pieces add up to 178 characters: partner starts at offset 42,
// account at 62, name at 86, status at 126. The amount is not padded here, so callers must pass
// exactly 14 digits or every later field shifts.
QString item(const QString& amount, const QString& partner, QChar status,
             const QString& name = QStringLiteral("Kiss Anna")) {
    QString line = QStringLiteral("88000") + QStringLiteral("0000001") + amount +
                   QStringLiteral("000HUF") + QString(10, QLatin1Char(' ')) +
                   spaceFilled(partner, 20) + spaceFilled(QStringLiteral("1177301611111111"), 24) +
                   spaceFilled(name, 32) + QString(8, QLatin1Char(' '));
    // The text before this is 126 characters long, so the status lands at offset 126, which is
    // position 127 counted from one.
    line += status;
    line += QStringLiteral("00") + QString(49, QLatin1Char(' '));
    return line;
}

}  // namespace

TEST(CollectionRecords, FieldRules) {
    EXPECT_EQ(zeroFilled(QStringLiteral("12500"), 14), QStringLiteral("00000000012500"));
    // Eight digits into a field of seven lose the leading 1. Numbers are cut on the left, texts on
    // the right.
    EXPECT_EQ(zeroFilled(QStringLiteral("12345678"), 7),
              QStringLiteral("2345678"));  // keeps the end
    EXPECT_EQ(spaceFilled(QStringLiteral("100701"), 8), QStringLiteral("100701  "));
    EXPECT_EQ(spaceFilled(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));  // keeps the start
    // CR and LF become one space each, which makes four characters, and one more space fills the
    // width of five.
    EXPECT_EQ(spaceFilled(QStringLiteral("a\r\nb"), 5),
              QStringLiteral("a  b "));  // no break inside a record
    EXPECT_EQ(dateField(QDate(2010, 1, 27)), QStringLiteral("20100127"));
    EXPECT_EQ(collectionFileName(QStringLiteral("U1010885"), QDate(2010, 1, 27)),
              QStringLiteral("U1010885.271"));
    // The day takes two digits in the extension even below ten: 27 gives .271 and 3 gives .031.
    EXPECT_EQ(collectionFileName(QStringLiteral("U1010885"), QDate(2010, 1, 3)),
              QStringLiteral("U1010885.031"));
}

TEST(CollectionRecords, AccountDigits) {
    // Hyphens and spaces are dropped before counting. What remains must be 16 or 24 digits; 15,
    // 20, a letter or an empty text is refused rather than padded.
    const struct {
        const char* stored;
        const char* digits;  // nullptr: refused
    } cases[] = {
        {"11773016-11111111-22222222", "117730161111111122222222"},
        {"11773016-11111111", "1177301611111111"},
        {"11773016 11111111 22222222", "117730161111111122222222"},
        {"1177301611111111", "1177301611111111"},
        {"11773016-1111111", nullptr},            // 15 digits
        {"11773016-11111111-2222", nullptr},      // 20 digits
        {"11773016-11111111-2222222X", nullptr},  // a letter
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto got = accountDigits(QString::fromUtf8(c.stored));
        if (c.digits) {
            // value_or turns an unexpected refusal into a readable mismatch; dereferencing the
            // empty optional would be undefined.
            EXPECT_EQ(got.value_or(QStringLiteral("<refused>")), QString::fromUtf8(c.digits))
                << c.stored;
        } else {
            EXPECT_FALSE(got.has_value()) << c.stored;
        }
    }
}

TEST(CollectionRecords, EveryRecordIs178CharactersWithTheFixedFieldsInPlace) {
    // Default settings are enough: the collector identification and the KTS code expected below
    // come from them.
    const BankSettings bank;
    const QString h = headerRecord(bank, QDate(2010, 1, 27), QDate(2010, 5, 3));
    const QString i =
        itemRecord(1, {QStringLiteral("100701"), 12500, QStringLiteral("1177301611111111"),
                       QStringLiteral("Kiss Anna"), QStringLiteral("Fő utca 1.")});
    const QString t = trailerRecord(bank, QDate(2010, 1, 27), 0, 0);
    for (const QString& r : {h, i, t}) EXPECT_EQ(r.size(), kRecordLength);
    EXPECT_EQ(h.mid(0, 5) + h.mid(5, 12), QStringLiteral("80102ZKSN89224126"));
    EXPECT_EQ(h.mid(21, 8), QStringLiteral("20100127"));
    EXPECT_EQ(h.mid(49, 8), QStringLiteral("20100503"));
    // The value date fills offsets 49 to 56 as year, month, day, so its month sits at 53 and 54.
    // Moving that field would break parseReturnedList, which takes the month from the header.
    EXPECT_EQ(h.mid(53, 2),
              QStringLiteral("05"));  // what the returned list's reader takes as the month
    EXPECT_EQ(h.mid(115, 3), QStringLiteral("KTS"));
    // The 14 digits of the amount and the three zeros that follow them are compared in one piece,
    // offsets 12 to 28.
    EXPECT_EQ(i.mid(12, 17), QStringLiteral("00000000012500000"));
    EXPECT_EQ(i.mid(42, 20), QStringLiteral("100701              "));
    EXPECT_EQ(i.mid(62, 24), QStringLiteral("1177301611111111        "));
    // Name and address share one field of 32 with nothing between them: 9 and 10 characters, then
    // 13 spaces.
    EXPECT_EQ(i.mid(86, 32), QStringLiteral("Kiss AnnaFő utca 1.             "));
    // A freshly written item carries status 0 at offset 126, so it reads as not accepted until the
    // bank's copy holds a 1 there.
    EXPECT_EQ(i.mid(126, 3), QStringLiteral("000"));
    // No item: a count of zeros and a total of fourteen zeros followed by "000".
    EXPECT_EQ(t.mid(49, 24),
              QStringLiteral("0000000") + QString(14, QLatin1Char('0')) + QStringLiteral("000"));
    // Windows-1250, CR LF after every line including the last.
    const QByteArray bytes = *encodeRecords({h, i, t});
    // Each line is 178 bytes plus CR LF, so 180; this holds only because every character encodes
    // to a single byte.
    EXPECT_EQ(bytes.size(), 3 * 180);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Byte 180 starts the second record. Its owner field begins at 86, "Kiss Anna" takes nine
    // places and "F" is at 95, which leaves "ő" at 96. Windows-1250 stores it as F5.
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(180 + 96)), 0xF5);  // "ő" of "Fő"
}

namespace {

// What a field of a line reads back as, by its kind: numbers without their zeros, texts without
// their trailing spaces.
QString readBack(RecordLayout layout, Field field, const QString& line) {
    switch (fieldOf(layout, field).kind) {
        case FieldKind::Digits:
        case FieldKind::Amount: {
            const auto n = fieldNumber(layout, field, line);
            return n ? QString::number(*n) : QStringLiteral("<not a number>");
        }
        case FieldKind::Date: {
            const auto d = fieldDate(layout, field, line);
            // Goes back through dateField, so the result has the same eight digits as the value in
            // the case table.
            return d ? dateField(*d) : QStringLiteral("<not a date>");
        }
        case FieldKind::Text: {
            // The loop strips the end only. A field of nothing but spaces comes back empty.
            QString t = fieldText(layout, field, line);
            while (t.endsWith(QLatin1Char(' '))) t.chop(1);
            return t;
        }
    }
    return {};
}

}  // namespace

// A record written from values and read back through the bank's bytes gives the values: the one
// table of fields serves the writer and the returned list's reader.
TEST(CollectionRecords, EveryRecordKindReadsBackWhatWasWritten) {
    // An entry with no written value must give a read value, since the comparison at the end falls
    // back from read to written and cannot build a string from two null pointers.
    struct Value {
        Field field;
        const char* written;         // nullptr: none given, the field's constant is written
        const char* read = nullptr;  // nullptr: what was written
    };
    // The widest values fill their fields exactly: the owner with the accents is 32 characters,
    // the total 14 digits. The longer ones show the cut: 12345678 keeps 2345678, and the long name
    // stops at "Erzsébe". 29 February 2024 checks a leap day.
    const struct {
        const char* name;
        RecordLayout layout;
        std::vector<Value> values;
    } cases[] = {
        {"header with the widest identification and code",
         kOtp.header,
         {{Field::Type, nullptr, "80102"},
          {Field::CollectorId, "ZKSN89224126"},
          {Field::Created, "20100127"},
          {Field::ValueDate, "20101231"},
          {Field::CollectionCode, "KTS"}}},
        {"header with short settings, spaces after them",
         kOtp.header,
         {{Field::CollectorId, "AB1"}, {Field::Created, "20240229"}, {Field::CollectionCode, "K"}}},
        {"item with every field at its widest, as the bank returns it accepted",
         kOtp.item,
         {{Field::Type, nullptr, "88000"},
          {Field::Sequence, "9999999"},
          {Field::Amount, "99999999999999"},
          {Field::Partner, "12345678901234567890"},
          {Field::Account, "117730161111111122222222"},
          {Field::Owner, "Kovács Ödönné Árpád u. 12/B. 31."},
          {Field::Status, "1"}}},
        {"item with short values: zeros before numbers, spaces after texts",
         kOtp.item,
         {{Field::Sequence, "1"},
          {Field::Amount, "12500"},
          {Field::Partner, "7"},
          {Field::Account, "1177301611111111"},
          {Field::Owner, "Kiss Anna"},
          {Field::Status, nullptr, "0"}}},
        {"item with Hungarian accents, one byte each in the bank's code page",
         kOtp.item,
         {{Field::Amount, "0"},
          {Field::Partner, "100701"},
          {Field::Owner, "ŐSZI ŰRSULA Árvíztűrő út 1."}}},
        {"item with longer values: numbers keep their end, texts their start",
         kOtp.item,
         {{Field::Sequence, "12345678", "2345678"},
          {Field::Amount, "123456789012345", "23456789012345"},
          {Field::Owner, "Szentgyörgyváriné Kovács Erzsébet Fő utca 1.",
           "Szentgyörgyváriné Kovács Erzsébe"}}},
        {"item with a line break in a text, a space in the record",
         kOtp.item,
         {{Field::Owner, "Kiss\r\nAnna", "Kiss  Anna"}}},
        {"trailer with the widest count and total",
         kOtp.trailer,
         {{Field::Type, nullptr, "88888"},
          {Field::CollectorId, "ZKSN89224126"},
          {Field::Created, "20100127"},
          {Field::Count, "9999999"},
          {Field::Total, "99999999999999"}}},
        {"trailer of an empty list",
         kOtp.trailer,
         {{Field::Created, "20991231"}, {Field::Count, "0"}, {Field::Total, "0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordValues values;
        // Entries without a written value stay out of the map, so writeRecord has to supply the
        // constant, such as 88000 for the item type.
        for (const Value& v : c.values)
            if (v.written) values.insert(v.field, QString::fromUtf8(v.written));
        const QString record = writeRecord(c.layout, values);
        ASSERT_EQ(record.size(), kOtp.recordLength);
        const auto bytes = encodeRecords({record});
        // Stops the test before the optional is dereferenced; the later cases do not run then.
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(bytes->size(), kOtp.recordLength + 2) << "a byte a character, CR LF";
        // The last two bytes are the CR LF. Decoding gives one character per byte, so the field
        // positions hold for the decoded line too.
        const QString line = textfiles::fromWindows1250(bytes->chopped(2));
        for (const Value& v : c.values)
            EXPECT_EQ(readBack(c.layout, v.field, line).toStdString(),
                      std::string(v.read ? v.read : v.written))
                << "field at position " << fieldOf(c.layout, v.field).position;
    }
    // A character the bank's code page lacks gives no file at all.
    EXPECT_FALSE(encodeRecords({writeRecord(kOtp.item, {{Field::Owner, QStringLiteral("Muñoz")}})})
                     .has_value());
}

// The header is created in April but has a value date in May, so the expected month 05 can only
// come from the value date.
TEST(ReturnedList, ItemsTicksAndMonth) {
    const QString header = headerRecord(BankSettings{}, QDate(2010, 4, 27), QDate(2010, 5, 3));
    const QString trailer = trailerRecord(BankSettings{}, QDate(2010, 4, 27), 3, 1);
    const QString accepted =
        item(QStringLiteral("00000000012500"), QStringLiteral("100701"), QLatin1Char('1'));
    const QString refused =
        item(QStringLiteral("00000000003000"), QStringLiteral("100702"), QLatin1Char('0'));
    const QString blank =
        item(QStringLiteral("00000000001000"), QStringLiteral("100703"), QLatin1Char(' '));
    // Cuts the line just before the status at offset 126. Such a line still counts as an item but
    // must not be ticked.
    const QString shortLine = accepted.left(126);
    // A Windows-1250 name: one byte a letter, so position 127 stays where it is.
    const QString hungarian = item(QStringLiteral("00000000000700"), QStringLiteral("100704"),
                                   QLatin1Char('1'), QStringLiteral("Őszi Ödön Árpádné"));
    const QStringList body{accepted, refused, blank, shortLine, hungarian};

    // The same list is read with each kind of line end. CR LF must count as one break, otherwise
    // empty lines would appear between the records.
    for (const char* end : {"\r\n", "\n", "\r"}) {
        const QString eol = QString::fromLatin1(end);
        const QByteArray bytes =
            *textfiles::toWindows1250(QStringList{header, body.join(eol), trailer}.join(eol) + eol);
        const ReturnedList list = parseReturnedList(bytes);
        // Works on a copy, because replace changes the string in place, and spells the invisible
        // characters out for the failure message.
        SCOPED_TRACE(QString(eol)
                         .replace(QLatin1Char('\r'), QStringLiteral("CR"))
                         .replace(QLatin1Char('\n'), QStringLiteral("LF"))
                         .toStdString());
        // A header, five items and a trailer. The line end after the trailer does not open an
        // eighth line.
        ASSERT_EQ(list.lines.size(), 7);
        // The items are the lines between the first and the last, in file order and unchanged, the
        // short one included. The ticks below rely on that order.
        ASSERT_EQ(list.items, body);
        EXPECT_EQ(list.month, QStringLiteral("05"));
        std::vector<bool> ticks;
        for (const QString& i : list.items) ticks.push_back(itemAccepted(i));
        // Only a 1 counts as accepted; 0, a space and a missing status all give false.
        EXPECT_EQ(ticks, (std::vector<bool>{true, false, false, false, true}));
    }
    EXPECT_EQ(itemAmount(accepted), 12500);
    EXPECT_EQ(itemPartner(accepted), QStringLiteral("100701"));
    EXPECT_EQ(itemAmount(hungarian), 700);
    // The amount field holds "00000000 12500". A space among the digits gives no value rather than
    // 12500 or 0.
    EXPECT_FALSE(itemAmount(QStringLiteral("88000000000100000000 12500")).has_value());
    // These twelve characters end exactly where the amount field would start.
    EXPECT_FALSE(itemAmount(QStringLiteral("880000000001")).has_value());
}

TEST(ReturnedList, FewerThanThreeLinesGiveNoItemButTheMonth) {
    const QString header = headerRecord(BankSettings{}, QDate(2010, 4, 27), QDate(2010, 5, 3));
    // With two lines, the first and the last leave nothing between them, yet the month is still
    // read from the header.
    const ReturnedList two =
        parseReturnedList(textfiles::toWindows1250(header + QStringLiteral("\r\nX\r\n")).value());
    EXPECT_TRUE(two.items.isEmpty());
    EXPECT_EQ(two.month, QStringLiteral("05"));
    // This header ends long before offset 53, so the month is empty instead of being cut from
    // other text.
    const ReturnedList shortHeader = parseReturnedList(QByteArray("80102 short\r\n"));
    EXPECT_TRUE(shortHeader.items.isEmpty());
    EXPECT_EQ(shortHeader.month, QString());
    // An empty file has no lines at all, not one empty line.
    EXPECT_TRUE(parseReturnedList(QByteArray()).lines.isEmpty());
}
