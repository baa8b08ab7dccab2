// Settings files: either encoding, any line end, no phantom last line.
#include "files/text_files.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

// The tests take settings text through its steps: bytes are decoded, the text is split into lines,
// and readLines does both for a file. A line end closes a line and does not open another, so "\n"
// is one empty line and an empty text is none.
TEST(SettingsFiles, LineEnds) {
    struct Case {
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {QStringLiteral("a\r\nb\r\n"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a\rb\r"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a\n\nb\n"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("\n"), {QString()}},
        {QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textfiles::splitLines(c.text), c.lines) << c.text.toStdString();
}

TEST(SettingsFiles, Utf8OrWindows1250) {
    const QString hungarian = QStringLiteral("Őrség űrlap árvíztűrő");
    EXPECT_EQ(textfiles::decodeSettingsBytes(hungarian.toUtf8()), hungarian);
    const auto cp = textfiles::toWindows1250(hungarian);
    ASSERT_TRUE(cp.has_value());
    EXPECT_EQ(cp->size(), hungarian.size());                  // one byte per letter
    EXPECT_EQ(static_cast<unsigned char>(cp->at(0)), 0xD5u);  // Ő in Windows-1250
    // The bytes themselves decide the encoding: 0xD5 opens a two-byte UTF-8 sequence, but the "r"
    // after it cannot continue one, so the text is read as Windows-1250.
    EXPECT_EQ(textfiles::decodeSettingsBytes(*cp), hungarian);
    // A UTF-8 byte order mark is dropped; left in, it would become part of the first line.
    EXPECT_EQ(textfiles::decodeSettingsBytes(QByteArray("\xEF\xBB\xBFx")), QStringLiteral("x"));
    EXPECT_FALSE(textfiles::toWindows1250(QStringLiteral("日本")).has_value());

    QTemporaryDir dir;
    EXPECT_FALSE(textfiles::readLines(dir.filePath(QStringLiteral("missing.txt"))).has_value());
    QFile f(dir.filePath(QStringLiteral("lepcsohazak.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(*textfiles::toWindows1250(QStringLiteral("Első lépcsőház\r\n000101000199\r\n")));
    // Closing flushes the bytes before readLines opens the file by name.
    f.close();
    const auto lines = textfiles::readLines(f.fileName());
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines,
              (QStringList{QStringLiteral("Első lépcsőház"), QStringLiteral("000101000199")}));
}
