// The table writer: a workbook read back holds numbers as numbers (with their column's format),
// dates as dates, codes as texts; CSV is RFC 4180 as --csv prints it; a write that fails for any
// reason leaves the earlier file as it was and no temporary behind.
#include "files/table_file.h"
#include "db/db_error.h"
#include "tests/support/test_database.h"
#include "tests/support/workbook.h"
#include "values/money.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// One sample table is written as a workbook and as CSV into a temporary folder and read back, the
// workbook through readWorkbook and the CSV as raw bytes. A table hands out its rows through a
// callback, so the failure test makes copies whose row count is too large or whose callback
// throws, and then compares the target file with what stood there before. fileBytes gives empty
// bytes for a file that cannot be opened, which differs from the earlier content and so fails that
// comparison.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// 2027.01.01 gives 46388. Before 1900.03.01 the two counts part, because Excel counts a 29
// February 1900 that did not exist; dates from before then do not belong here.
QString serial(const QDate& d) {
    // Excel counts days so that 1900.03.01 and later are days since 1899.12.30.
    return QString::number(QDate(1899, 12, 30).daysTo(d));
}

// The rows are static, so the callbacks may return them at any time without a lifetime to watch.
// Their values are the awkward ones: leading zeros, a comma and quotes in a name, a null beside an
// empty text, a line break inside a cell, a text that looks like a number, and 1e15, which default
// formatting would print with an exponent.
const QVector<QVariantList>& sampleRows() {
    static const QVector<QVariantList> rows = {
        {QStringLiteral("000123"), QStringLiteral("Kovács Őrs, \"Öcsi\""),
         QVariant::fromValue(*Money::parseLoose(QStringLiteral("7195.5"))), 66.125,
         QDate(2027, 1, 1), qint64(3)},
        {QVariant(), QString(), QVariant::fromValue(*Money::parseLoose(QStringLiteral("-2"))),
         QVariant(), QDate(1899, 12, 31), 0},
        {QStringLiteral("sor\nvége"), QStringLiteral("12,5"), QVariant(), 1e15, QVariant(), -7},
    };
    return rows;
}

tables::Table sampleTable() {
    tables::Table t = tables::fromRows(
        {QStringLiteral("Kód"), QStringLiteral("Név"), QStringLiteral("Összeg"),
         QStringLiteral("Terület"), QStringLiteral("Dátum"), QStringLiteral("Darab")},
        sampleRows());
    // Index 2 is the third column, Összeg. Its format shows in the workbook's C cells; the CSV
    // prints the bare 7195.5.
    t.columns[2].numberFormat = QStringLiteral("#,##0.00");
    return t;
}

TEST(TableFile, WorkbookHoldsNumbersDatesAndTextsTyped) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.xlsx"));
    // The name holds characters that Excel forbids in a sheet name (: / [ ]). They are dropped and
    // the space stays, which leaves "Bizonylatok 20271".
    tables::writeXlsx(path, sampleTable(), QStringLiteral("Bizonylatok: 2027/[1]"));
    const Workbook book = readWorkbook(path);
    EXPECT_EQ(book.sheets, QStringList{QStringLiteral("Bizonylatok 20271")});
    // The header and the three sample rows.
    EXPECT_EQ(book.rows, 4);
    const QString date = QString::fromLatin1(tables::kDateFormat);
    const QString amount = QStringLiteral("#,##0.00");
    expectCells(book, {{"A1", "s", QStringLiteral("Kód")},
                       {"F1", "s", QStringLiteral("Darab")},
                       {"A2", "s", QStringLiteral("000123")},
                       {"B2", "s", QStringLiteral("Kovács Őrs, \"Öcsi\"")},
                       {"C2", "n", QStringLiteral("7195.5"), amount},
                       {"D2", "n", QStringLiteral("66.125")},
                       {"E2", "n", serial(QDate(2027, 1, 1)), date},
                       {"F2", "n", QStringLiteral("3")},
                       // Nulls and empty texts leave the cell empty.
                       {"A3", "", QString()},
                       {"B3", "", QString()},
                       {"C3", "n", QStringLiteral("-2"), amount},
                       {"D3", "", QString()},
                       // Excel has no day before 1900: the date stays readable as a text.
                       {"E3", "s", QStringLiteral("1899.12.31")},
                       {"F3", "n", QStringLiteral("0")},
                       {"A4", "s", QStringLiteral("sor\nvége")},
                       {"B4", "s", QStringLiteral("12,5")},
                       {"C4", "", QString()},
                       {"D4", "n", QStringLiteral("1000000000000000")},
                       {"F4", "n", QStringLiteral("-7")}});
    // The cells above are compared with the constant itself and would follow a change of it; this
    // line pins its text. The backslashes make the dots literal characters.
    EXPECT_EQ(date, QStringLiteral("yyyy\\.mm\\.dd"));
}

TEST(TableFile, CsvIsWhatTheCommandLinePrints) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.csv"));
    tables::writeCsv(path, sampleTable());
    // A field is quoted when it holds a comma, a quote or a line break, and quotes inside are
    // doubled. The break within "sor\nvége" stays a bare \n while records end in \r\n. Null and
    // empty text both come out as nothing between the commas.
    EXPECT_EQ(QString::fromUtf8(fileBytes(path)),
              QStringLiteral("Kód,Név,Összeg,Terület,Dátum,Darab\r\n"
                             "000123,\"Kovács Őrs, \"\"Öcsi\"\"\",7195.5,66.125,2027.01.01,3\r\n"
                             ",,-2,,1899.12.31,0\r\n"
                             "\"sor\nvége\",\"12,5\",,1000000000000000,,-7\r\n"));
}

TEST(TableFile, AFailedWriteKeepsTheEarlierFileAndLeavesNoTemporary) {
    QTemporaryDir dir;
    const QByteArray earlier("the earlier list");
    tables::Table tooLong = sampleTable();
    // One row beyond the limit. The size has to be checked before any row is read, and the
    // callback below fails the test if it is called.
    tooLong.rowCount = tables::kMaxSheetRows + 1;
    tooLong.row = [](qsizetype) -> QVariantList {
        ADD_FAILURE() << "no row is read for a sheet that cannot hold them";
        return {};
    };
    tables::Table brokenRead = sampleTable();
    // Row 0 is delivered and row 1 throws, so the failure arrives when the writing is already
    // under way, where a writer working straight on the target would have spoilt it.
    brokenRead.row = [](qsizetype r) -> QVariantList {
        if (r == 1) throw DbError(QStringLiteral("Megszakadt a kapcsolat az adatbázissal."));
        return sampleRows()[r];
    };
    // The folder nincs is not created. The loop also uses this prefix to tell the cases without an
    // earlier file from the others.
    const QString missing = dir.filePath(QStringLiteral("nincs/lista"));
    const struct {
        const char* name;
        bool xlsx;
        // A reference member: the sampleTable() temporaries in the list live as long as cases
        // because the struct is an aggregate. Giving it a constructor would end that and leave the
        // references dangling.
        const tables::Table& table;
        QString path;
        QString message;  // the start of the failure's text
    } cases[] = {
        {"missing folder, workbook", true, sampleTable(), missing + QStringLiteral(".xlsx"),
         QStringLiteral("A fájl nem írható: %1.xlsx\rA mappa nem létezik.").arg(missing)},
        {"missing folder, CSV", false, sampleTable(), missing + QStringLiteral(".csv"),
         QStringLiteral("A fájl nem írható: %1.csv\rA mappa nem létezik.").arg(missing)},
        {"more rows than a sheet", true, tooLong, dir.filePath(QStringLiteral("a.xlsx")),
         QStringLiteral("A fájl nem írható: %1\rA lista 1 048 576 sora nem fér el egy "
                        "Excel-munkalapon (legfeljebb 1 048 575 sor). Mentse CSV-be!\rA korábbi "
                        "fájl változatlan maradt.")
             .arg(dir.filePath(QStringLiteral("a.xlsx")))},
        {"reading fails, workbook", true, brokenRead, dir.filePath(QStringLiteral("b.xlsx")),
         QStringLiteral("Megszakadt a kapcsolat az adatbázissal.")},
        {"reading fails, CSV", false, brokenRead, dir.filePath(QStringLiteral("c.csv")),
         QStringLiteral("Megszakadt a kapcsolat az adatbázissal.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.path.startsWith(missing)) {
            // The block closes the file at its end, so the earlier bytes are on disk before the
            // writer starts.
            QFile f(c.path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        // If the writer throws nothing, the message stays empty and the comparison below fails, so
        // a missing failure is noticed too.
        QString message;
        try {
            if (c.xlsx)
                tables::writeXlsx(c.path, c.table, QStringLiteral("Lista"));
            else
                tables::writeCsv(c.path, c.table);
        } catch (const AppError& e) {
            message = e.text();
        } catch (const DbError& e) {
            message = e.text();
        }
        EXPECT_EQ(message, c.message);
        if (c.path.startsWith(missing))
            EXPECT_FALSE(QFile::exists(c.path));
        else
            EXPECT_EQ(fileBytes(c.path), earlier);
        // Hidden is asked for so that a temporary whose name starts with a dot is found as well.
        // The pattern must match the writer's naming of its temporaries, or this check passes
        // without looking at anything.
        EXPECT_TRUE(QDir(dir.path())
                        .entryList({QStringLiteral("*vztmp*")}, QDir::Files | QDir::Hidden)
                        .isEmpty());
    }
}

}  // namespace
