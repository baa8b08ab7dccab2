// The schema: every table and column, widths, defaults, unique codes, case-insensitive names.
#include "db/schema.h"
#include "db/db_error.h"
#include "tests/support/test_database.h"

#include <QMap>

namespace {

// The tests put a live server's schema and stored rows against literal expectations. columnsOf
// reads information_schema into maps keyed by lower-case column name, and the widths test looks
// its list up in them. The other tests work through rows: load() or execute() writes them, then
// one of the named queries of TData gets a new SQL text, is opened and is read field by field. A
// query keeps its rows until it is opened again or refreshed, so a change made on the server has
// to be followed by one of the two.
struct ColumnInfo {
    QString type;
    QString nullable;
    QVariant defaultValue;
};

// A table that does not exist gives an empty map, not an error, because information_schema simply
// has no rows for it; the caller sees the gap when it looks a column up. The query used is the
// shared ZQ12, so whatever it held before is replaced.
QMap<QString, ColumnInfo> columnsOf(TData& d, const QString& table) {
    Query& q = *d.query(QStringLiteral("ZQ12"));
    // DATABASE() keeps the answer to the connection's own database; without it a table of the same
    // name elsewhere on the server would mix its columns in. The short aliases are the names the
    // loop below reads the fields by.
    q.setSql(QStringLiteral(
        "SELECT COLUMN_NAME AS n, COLUMN_TYPE AS t, IS_NULLABLE AS nl, COLUMN_DEFAULT AS df "
        "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :p1"));
    q.bindText(QStringLiteral("p1"), table);
    q.open();
    QMap<QString, ColumnInfo> out;
    for (q.first(); !q.eof(); q.next()) {
        // The key is lower-cased, so a lookup must lower-case its name too: fBszam is found as
        // "fbszam".
        out.insert(q.text(QStringLiteral("n")).toLower(),
                   {q.text(QStringLiteral("t")), q.text(QStringLiteral("nl")),
                    q.value(QStringLiteral("df"))});
    }
    return out;
}

}  // namespace

class Schema : public DbTest {};

TEST_F(Schema, TablesColumnsAndWidths) {
    struct Expect {
        const char* table;
        const char* column;
        const char* type;
    };
    const Expect cases[] = {
        {"fej", "fID", "bigint(20)"},
        {"fej", "fBszam", "varchar(8)"},
        {"fej", "fKkelt", "date"},
        {"fej", "fEredeti", "varchar(45)"},
        {"fej", "fSzoveg", "varchar(45)"},
        {"tetelek", "tBszam", "varchar(8)"},
        {"tetelek", "toKod", "varchar(6)"},
        {"tetelek", "tFosszeg", "decimal(18,4)"},
        {"tetelek", "tPkod", "varchar(6)"},
        {"partner", "pKod", "varchar(6)"},
        {"partner", "pm2", "decimal(12,4)"},
        {"partner", "pMemo", "text"},
        {"sorszam", "sJel", "varchar(8)"},
        {"sorszam", "sPkod", "varchar(5)"},
        {"sorszam", "sEsorszam", "varchar(9)"},
        {"oszlopkod", "oID", "int(11)"},
        {"oszlopkod", "oKod", "varchar(6)"},
        {"oszlopkod", "oMegn", "varchar(45)"},
        {"oszlopkod", "oSor", "varchar(6)"},
        {"eloiras", "eKkelt", "date"},
        {"eloiras", "eFosszeg", "decimal(18,4)"},
        {"meloiras", "lID", "int(11)"},
        {"meloiras", "lAosszeg", "decimal(18,4)"},
        {"munka", "mID", "int(11)"},
        {"munka", "mHonap", "varchar(2)"},
        {"munka", "mTomb", "varchar(4)"},
        {"nf", "nBszam", "varchar(8)"},
        {"nf", "nOsszesen3", "decimal(18,4)"},
        {"nf", "nA32", "decimal(18,4)"},
        {"nf", "nHo", "varchar(2)"},
        {"kod", "dKod", "varchar(6)"},
        {"kontir", "kPkod", "varchar(5)"},
        {"kontir", "kEkelt", "date"},
    };
    // Reading the catalogue once per table keeps the loop over the cases to map lookups.
    QMap<QString, QMap<QString, ColumnInfo>> tables;
    for (const QString& t : TData::tableNames()) tables[t] = columnsOf(data(), t);
    for (const Expect& e : cases) {
        // value() gives an empty map for a table that tableNames() does not list, so the ASSERT
        // below names the missing column and stops the test there. A wrong type is an EXPECT and
        // lets the remaining cases run.
        const auto cols = tables.value(QString::fromUtf8(e.table));
        const QString col = QString::fromUtf8(e.column).toLower();
        ASSERT_TRUE(cols.contains(col)) << e.table << "." << e.column;
        EXPECT_EQ(cols[col].type, QString::fromUtf8(e.type)) << e.table << "." << e.column;
    }
    // The list above cannot notice a column that was added; the exact sizes do, here 6 + 32 + 2 =
    // 40. A new column in one of these three tables has to be counted here as well.
    EXPECT_EQ(tables[QStringLiteral("nf")].size(), 6 + 32 + 2);
    EXPECT_EQ(tables[QStringLiteral("partner")].size(), 16);
    EXPECT_EQ(tables[QStringLiteral("kontir")].size(), 9);
    for (const QString& c : TData::nfMoneyColumns())
        EXPECT_TRUE(tables[QStringLiteral("nf")].contains(c.toLower())) << c.toStdString();
}

// Rollback works on InnoDB tables, and latin2 has the Hungarian ő and ű; a table created with
// another engine or collation would break one or the other without an error at creation.
TEST_F(Schema, LatinTwoHungarianAndInnoDb) {
    Query& q = *data().query(QStringLiteral("ZQ12"));
    q.setSql(QStringLiteral(
        "SELECT TABLE_NAME AS n, ENGINE AS e, TABLE_COLLATION AS c FROM information_schema.TABLES "
        "WHERE TABLE_SCHEMA = DATABASE()"));
    q.open();
    EXPECT_EQ(q.rowCount(), 13);  // the eleven tables and the records of openings and postings
    for (int r = 0; r < q.rowCount(); ++r) {
        q.setRow(r);
        EXPECT_EQ(q.text(QStringLiteral("e")), QStringLiteral("InnoDB"));
        EXPECT_EQ(q.text(QStringLiteral("c")), QStringLiteral("latin2_hungarian_ci"));
    }
}

TEST_F(Schema, DefaultsThatTheBuildsRelyOn) {
    // A row of nf without nHo or money holds the empty text and zeros; "" sorts below "1".
    load(
        QStringLiteral("INSERT INTO nf (nBszam) VALUES ('x');"
                       "INSERT INTO meloiras (lBszam, lFosszeg) VALUES ('1', 10);"));
    // isNull is asked beside the value because a NULL would make nHo < '1' NULL instead of 1, and
    // such a row would drop out of a WHERE that compares it.
    Query& q = data().ZQ91;
    q.setSql(QStringLiteral("SELECT nHo, nHo < '1' AS below, nF1, nA32 FROM Nf"));
    q.open();
    EXPECT_FALSE(q.isNull(QStringLiteral("nHo")));
    EXPECT_EQ(q.text(QStringLiteral("nHo")), QString());
    EXPECT_EQ(q.integer(QStringLiteral("below")), 1);
    EXPECT_FALSE(q.isNull(QStringLiteral("nF1")));
    EXPECT_EQ(q.number(QStringLiteral("nA32")), 0.0);
    // lAosszeg was left out of the INSERT. With a default of zero the difference is 10 - 0 = 10;
    // with NULL the whole subtraction would be NULL.
    q.setSql(QStringLiteral("SELECT lFosszeg - lAosszeg AS d FROM meloiras"));
    q.open();
    EXPECT_EQ(q.number(QStringLiteral("d")), 10.0);
}

// Column names ignore case on the server by themselves, but table names depend on its settings, so
// Fej is written and fej is read. The fields are then fetched in a spelling other than the
// SELECT's, which shows that the query's own lookup ignores case too.
TEST_F(Schema, NamesInAnyCaseReachTheSameTable) {
    load(QStringLiteral("INSERT INTO Fej (FBSZAM, fSzoveg) VALUES ('1', 'első');"));
    Query& q = data().ZQ10;
    q.setSql(QStringLiteral("SELECT fbszam, FSZOVEG FROM fej WHERE fBszam = '1'"));
    q.open();
    EXPECT_EQ(q.rowCount(), 1);
    EXPECT_EQ(q.text(QStringLiteral("fSzoveg")), QStringLiteral("első"));
    EXPECT_EQ(q.text(QStringLiteral("FBSZAM")), QStringLiteral("1"));
}

TEST_F(Schema, CodesAreUnique) {
    // Both equal codes stand in one INSERT, so the failure needs no earlier row. Without a unique
    // key on the code the statement would succeed and nothing would be thrown.
    const char* duplicates[] = {
        "INSERT INTO fej (fBszam) VALUES ('7'), ('7')",
        "INSERT INTO partner (pKod) VALUES ('101'), ('101')",
        "INSERT INTO oszlopkod (oKod) VALUES ('f011'), ('f011')",
    };
    for (const char* sql : duplicates)
        EXPECT_THROW(data().execute(QString::fromUtf8(sql)), DbError) << sql;
}

TEST_F(Schema, ExactAmountsAndStrictDates) {
    load(
        QStringLiteral("INSERT INTO tetelek (tBszam, tFosszeg) VALUES ('1', 0.10), ('1', 0.20), "
                       "('1', 53.37 * 12.5);"));
    Query& q = data().ZQ21;
    // 53.37 * 12.5 is 667.125, so the sum less that must be 0.10 + 0.20 = 0.30. The server
    // compares in decimal; in binary floating point 0.1 + 0.2 is not equal to 0.3, so a column of
    // type double could fail here.
    q.setSql(QStringLiteral(
        "SELECT SUM(tFosszeg) AS s, SUM(tFosszeg) - 667.125 = 0.30 AS exact FROM tetelek"));
    q.open();
    EXPECT_EQ(q.integer(QStringLiteral("exact")), 1);
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("s")), 667.425);
    // Dates travel as yyyy.mm.dd text; a text naming no date is refused, not stored as zero.
    data().execute(QStringLiteral("INSERT INTO fej (fBszam, fKkelt) VALUES ('2', '2010.5.3')"));
    EXPECT_THROW(data().execute(
                     QStringLiteral("INSERT INTO fej (fBszam, fKkelt) VALUES ('3', '2010.02.30')")),
                 DbError);
    q.setSql(QStringLiteral("SELECT fKkelt FROM fej WHERE fBszam = '2'"));
    q.open();
    EXPECT_EQ(q.text(QStringLiteral("fKkelt")), QStringLiteral("2010.05.03"));
}

TEST_F(Schema, InstallIsIdempotentAndKeepsOneCounterRow) {
    // An UPDATE needs a row to change, so the test counts on the counter row being there from the
    // start. The value 41 then tells a kept row from one that install() wrote afresh.
    load(QStringLiteral("UPDATE sorszam SET sJel = '41';"));
    schema::install(data());
    schema::install(data());
    Query& q = data().ZQ40;
    q.setSql(QStringLiteral("SELECT * FROM sorszam"));
    q.open();
    EXPECT_EQ(q.rowCount(), 1);
    EXPECT_EQ(q.text(QStringLiteral("sJel")), QStringLiteral("41"));
    // With the row gone, install() must put back exactly one, starting from "0".
    data().execute(QStringLiteral("TRUNCATE TABLE sorszam"));
    schema::install(data());
    q.refresh();
    EXPECT_EQ(q.rowCount(), 1);
    EXPECT_EQ(q.text(QStringLiteral("sJel")), QStringLiteral("0"));
    EXPECT_EQ(q.text(QStringLiteral("sEsorszam")), QStringLiteral("0"));
}
