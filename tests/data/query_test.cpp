// Query slots: parameters, navigation, locate, null reads, declared fields, report registry.
#include "db/db_error.h"
#include "db/query_model.h"
#include "db/transaction.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>

class Queries : public DbTest {
  protected:
    void partners() {
        load(
            QStringLiteral("INSERT INTO partner (pKod, pTulajnev, pm2, pMemo) VALUES "
                           "('101', 'Kovács Anna', 53.37, NULL), ('102', 'Őri Béla', 61.5, 'x'), "
                           "('1011', 'kovács béla', NULL, NULL), ('110', 'Ürge Ödön', 40, NULL);"));
    }
};

TEST_F(Queries, NamedParametersBindByNameWithoutRegardToCase) {
    partners();
    Query& q = data().ZQ31;
    q.clearSql();
    q.addSql(QStringLiteral("SELECT count(pKod) AS db FROM partner"));
    q.addSql(QStringLiteral("WHERE pKod = :p1 OR (pKod = :P2 AND pKod <> ':p1') OR pKod = :p1"));
    q.bindText(QStringLiteral("p1"), QStringLiteral("101"));
    q.bindText(QStringLiteral(":p2"), QStringLiteral("102"));
    q.open();
    EXPECT_EQ(q.integer(QStringLiteral("DB")), 2);
    // Replacing the text forgets the parameters: an unbound one is NULL and matches nothing.
    q.setSql(QStringLiteral("SELECT count(*) AS db FROM partner WHERE pKod = :p1"));
    q.open();
    EXPECT_EQ(q.integer(QStringLiteral("db")), 0);
    q.bindFloat(QStringLiteral("p1"), 110);
    q.open();
    EXPECT_EQ(q.integer(QStringLiteral("db")), 1);
}

TEST_F(Queries, NavigationLocateAndNullReads) {
    partners();
    Query& q = data().ZQ30;
    q.setSql(QStringLiteral("SELECT * FROM partner ORDER BY pKod"));
    q.open();
    ASSERT_EQ(q.rowCount(), 4);
    EXPECT_EQ(q.text(QStringLiteral("pkod")), QStringLiteral("101"));
    q.last();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.text(QStringLiteral("pKod")), QStringLiteral("110"));
    q.prior();
    EXPECT_EQ(q.text(QStringLiteral("pKod")), QStringLiteral("102"));
    q.first();
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.row(), 0);

    struct Case {
        const char* field;
        const char* prefix;
        bool found;
        const char* code;
    };
    const Case cases[] = {
        {"pTulajnev", "kov", true, "101"}, {"pTulajnev", "KOVÁCS B", true, "1011"},
        {"pTulajnev", "ő", true, "102"},   {"pTulajnev", "ürge ö", true, "110"},
        {"pKod", "101", true, "101"},      {"pKod", "", true, "101"},
        {"pKod", "9", false, "1011"},      {"pKod", "1011", true, "1011"},
    };
    for (const Case& c : cases) {
        if (!c.found) q.locate(QStringLiteral("pKod"), QStringLiteral("1011"));
        EXPECT_EQ(q.locate(QString::fromUtf8(c.field), QString::fromUtf8(c.prefix)), c.found)
            << c.prefix;
        EXPECT_EQ(q.text(QStringLiteral("pKod")), QString::fromUtf8(c.code)) << c.prefix;
    }

    q.locate(QStringLiteral("pKod"), QStringLiteral("1011"));
    EXPECT_EQ(q.text(QStringLiteral("pMemo")), QString());
    EXPECT_EQ(q.number(QStringLiteral("pm2")), 0.0);
    EXPECT_EQ(q.integer(QStringLiteral("pm2")), 0);
    q.locate(QStringLiteral("pKod"), QStringLiteral("101"));
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("PM2")), 53.37);
    EXPECT_EQ(q.text(QStringLiteral("pm2")), QStringLiteral("53,37"));
    EXPECT_THROW(q.text(QStringLiteral("nincs")), DbError);
}

TEST_F(Queries, RefreshRerunsWithTheSameParameters) {
    partners();
    Query& q = data().ZQ30;
    q.setSql(QStringLiteral("SELECT pKod FROM partner WHERE pKod LIKE :p1 ORDER BY pKod"));
    q.bindText(QStringLiteral("p1"), QStringLiteral("10%"));
    q.open();
    EXPECT_EQ(q.rowCount(), 3);
    data().execute(QStringLiteral("INSERT INTO partner (pKod) VALUES ('109')"));
    q.refresh();
    EXPECT_EQ(q.rowCount(), 4);
    // The current row stays by its place; the last row deleted, the new last row is current.
    q.last();
    data().execute(QStringLiteral("DELETE FROM partner WHERE pKod = '109'"));
    q.refresh();
    EXPECT_EQ(q.row(), 2);
}

TEST_F(Queries, DeclaredFieldsMustBeDeliveredAndBoundWhatCanBeRead) {
    load(QStringLiteral("INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f011', 'Lakbér');"));
    Query& codes = data().ZQ110;
    codes.open();  // the stored statement: all rows of oszlopkod
    EXPECT_EQ(codes.text(QStringLiteral("oMegn")), QStringLiteral("Lakbér"));
    codes.setSql(
        QStringLiteral("SELECT oID, oKod, oMegn, oSor, oOszlop, 1 AS extra FROM oszlopkod"));
    codes.open();
    EXPECT_THROW(codes.value(QStringLiteral("extra")), DbError);  // not declared: not readable
    codes.setSql(QStringLiteral("SELECT oKod, oMegn FROM oszlopkod"));
    EXPECT_THROW(codes.open(), DbError);

    Query& ledger = data().ZQ80;
    ledger.open();
    EXPECT_TRUE(ledger.isEmpty());
    EXPECT_EQ(ledger.fieldNames().size(), TData::nfFields().size());
    // Other queries expose whatever their statement returns.
    Query& any = data().ZQ91;
    any.setSql(QStringLiteral("SELECT 1 AS egy, NULL AS semmi"));
    any.open();
    EXPECT_EQ(any.integer(QStringLiteral("EGY")), 1);
    EXPECT_EQ(any.text(QStringLiteral("semmi")), QString());
}

TEST_F(Queries, StatementsThatFailCarryTheServerText) {
    Query& q = data().ZQ21;
    q.setSql(QStringLiteral("SELECT nincsilyen FROM tetelek"));
    try {
        q.open();
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("nincsilyen"))) << e.text().toStdString();
    }
    // A statement that picks "one of the rows" of a group is refused, not answered at random.
    q.setSql(QStringLiteral("SELECT tBszam, toKod FROM tetelek GROUP BY tBszam"));
    EXPECT_THROW(q.open(), DbError);
}

TEST_F(Queries, TransactionGuardRollsBackUnlessCommitted) {
    {
        TransactionGuard t(data());
        data().execute(QStringLiteral("INSERT INTO fej (fBszam) VALUES ('1')"));
    }
    {
        TransactionGuard t(data());
        data().execute(QStringLiteral("INSERT INTO fej (fBszam) VALUES ('2')"));
        t.commit();
    }
    Query& q = data().ZQ10;
    q.setSql(QStringLiteral("SELECT fBszam FROM fej"));
    q.open();
    ASSERT_EQ(q.rowCount(), 1);
    EXPECT_EQ(q.text(QStringLiteral("fBszam")), QStringLiteral("2"));
}

TEST_F(Queries, ReportDatasetsAndCallbacks) {
    const char* names[] = {"ZQ81", "ZQ90", "ZQ31", "ZQ90", "ZQ20", "ZQ30", "ZQ110", "ZQ80"};
    for (int i = 0; i < 8; ++i) {
        const ReportDataset* d = data().reportDataset(QStringLiteral("frDBDataSet%1").arg(i + 1));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->query->name(), QString::fromUtf8(names[i]));
        EXPECT_EQ(static_cast<bool>(d->accepts), i == 3);
    }
    EXPECT_EQ(data().reportDataset(QStringLiteral("frDBDataSet9")), nullptr);

    // The dunning filter: rows that owe nothing are passed over, first and consecutive ones too.
    Query& q = data().ZQ90;
    q.setSql(QStringLiteral(
        "SELECT 1 AS n, 100 AS felso, 100 AS also UNION ALL SELECT 2, 50, 80 UNION ALL "
        "SELECT 3, 100.5, 100 UNION ALL SELECT 4, 0, 0 UNION ALL SELECT 5, 0, 10 UNION ALL SELECT "
        "6, 7, 0"));
    q.open();
    const ReportDataset* dunning = data().reportDataset(QStringLiteral("frDBDataSet4"));
    QStringList passed;
    for (int r = 0; r < q.rowCount(); ++r) {
        q.setRow(r);
        if (dunning->accepts(q)) passed << q.text(QStringLiteral("n"));
    }
    EXPECT_EQ(passed, (QStringList{QStringLiteral("3"), QStringLiteral("6")}));

    EXPECT_EQ(TData::frReport1Variable(QStringLiteral("Var1")), QVariant(QStringLiteral("1")));
    EXPECT_EQ(TData::frReport1Variable(QStringLiteral("Var2")), QVariant(2));
    EXPECT_FALSE(TData::frReport1Variable(QStringLiteral("v_F")).has_value());
}

TEST_F(Queries, StoredStatementsAndUnusedQueriesExist) {
    for (const char* n : {"ZQ10", "ZQ11", "ZQ12",  "ZQ20",  "ZQ21",  "ZQ22", "ZQ30", "ZQ31",
                          "ZQ40", "ZQ41", "ZQ50",  "ZQ60",  "ZQ70",  "ZQ71", "ZQ80", "ZQ81",
                          "ZQ90", "ZQ91", "ZQ100", "ZQ101", "ZQ110", "ZQ111"})
        EXPECT_NE(data().query(QString::fromUtf8(n)), nullptr) << n;
    EXPECT_TRUE(data().ZQ10.sql().isEmpty());
    EXPECT_FALSE(data().ZQ10.isOpen());
    load(QStringLiteral(
        "INSERT INTO partner (pKod) VALUES ('101'); INSERT INTO oszlopkod (oKod) VALUES ('f011');"
        "INSERT INTO munka (mPkod, moKod, mFosszeg) VALUES ('101', 'f011', 5), ('999', 'f011', "
        "6);"));
    data().ZQ90.open();  // the work ledger joined with its codes and partners
    EXPECT_EQ(data().ZQ90.rowCount(), 1);
    data().ZQ60.open();
    EXPECT_TRUE(data().ZQ60.isEmpty());
}

// A list read by its key gives what the buffered statement gives, row for row, across pages and
// chunks of keys, in orders with NULLs, downwards and by value, with the same locate, refresh and
// navigation; "last" and a far locate read stretches of their own, and walking or scrolling across
// the gaps reads them in the list's order; a grid's model is told of every row it gains; a row
// deleted meanwhile reads as empty.
TEST_F(Queries, AKeyedListReadsTheRowsTheStatementWould) {
    const int kRows = 2600;  // more than the first chunk of keys
    QString sql = QStringLiteral(
        "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('a021', 'Felújítás'), ('f011', 'Bank');\n"
        "INSERT INTO partner (pKod, pTulajnev) VALUES ('100', 'Kovács Anna'), ('200', 'Őri "
        "Béla'), ('300', NULL);\nINSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, "
        "ePkod) VALUES ");
    for (int i = 0; i < kRows; ++i) {
        // Numbers of one to four digits, some with letters, some missing; many rows share one.
        const int n = (i * 37) % 1450;
        const QString number = i % 97 == 5   ? QStringLiteral("NULL")
                               : i % 50 == 3 ? QStringLiteral("'CS%1'").arg(n % 30)
                                             : QStringLiteral("'%1'").arg(n % 3 ? n : n * 7);
        sql += QStringLiteral("%1(%2, %3, '%4', %5.25, 0, '%6')")
                   .arg(i ? QStringLiteral(",") : QString(), number,
                        i % 13 == 4 ? QStringLiteral("NULL")
                                    : QStringLiteral("'20%1.%2.01'")
                                          .arg(10 + i % 7)
                                          .arg(1 + i % 12, 2, 10, QLatin1Char('0')),
                        i % 3 ? QStringLiteral("a021") : QStringLiteral("f011"))
                   .arg(i)
                   .arg(QString::number(100 * (1 + i % 3)));
    }
    load(sql + QLatin1Char(';'));
    const QString from = QStringLiteral(
        "FROM eloiras STRAIGHT_JOIN oszlopkod ON oszlopkod.oKod = eloiras.eoKod "
        "STRAIGHT_JOIN partner ON partner.pKod = eloiras.ePkod");
    const QStringList orders{QStringLiteral("eBszam"), QStringLiteral("eKkelt"),
                             QStringLiteral("eKkelt DESC"), QStringLiteral("pTulajnev DESC"),
                             valueOrder(QStringLiteral("eBszam")) + QStringLiteral(" DESC")};
    for (const QString& order : orders) {
        SCOPED_TRACE(order.toStdString());
        const QString key =
            QStringLiteral("eloiras.eID") +
            (order.endsWith(QLatin1String("DESC")) ? QStringLiteral(" DESC") : QString());
        Query& buffered = data().ZQ31;
        buffered.setSql(QStringLiteral("SELECT * %1 ORDER BY %2, %3").arg(from, order, key));
        buffered.open();
        ASSERT_EQ(buffered.rowCount(), kRows);
        Query& keyed = data().ZQ70;
        keyed.openKeyed({QStringLiteral("eloiras.eID"), QStringLiteral("*"), from, {order, key}});
        QueryModel grid(keyed, {{QStringLiteral("eID"), QStringLiteral("ID")}});
        int told = 0;
        QObject::connect(&grid, &QAbstractItemModel::rowsInserted, &grid,
                         [&](const QModelIndex&, int first, int last) {
                             EXPECT_LE(first, told);
                             told += last - first + 1;
                             EXPECT_EQ(grid.rowCount(), told);
                         });
        QObject::connect(&grid, &QAbstractItemModel::modelReset, &grid,
                         [&] { told = grid.rowCount(); });
        told = grid.rowCount();
        // Only the first chunk is read when the list opens.
        ASSERT_LT(keyed.rowsRead(), kRows);
        ASSERT_TRUE(grid.canFetchMore({}));
        ASSERT_EQ(keyed.fieldNames(), buffered.fieldNames());
        // Across the chunk's end by next().
        const int end = keyed.rowsRead();
        keyed.setRow(end - 1);
        keyed.next();
        EXPECT_EQ(keyed.row(), end);
        EXPECT_GT(keyed.rowsRead(), end);
        EXPECT_EQ(told, keyed.rowsRead());
        EXPECT_EQ(keyed.text(QStringLiteral("eID")), buffered.textAt(end, QStringLiteral("eID")));
        EXPECT_FALSE(keyed.eof());
        // A locate past the chunks read finds the row without reading what lies before it.
        keyed.openKeyed({QStringLiteral("eloiras.eID"), QStringLiteral("*"), from, {order, key}});
        EXPECT_EQ(told, keyed.rowsRead());
        // A four-digit key is the only one beginning with its digits.
        int far = kRows - 1;
        while (buffered.textAt(far, QStringLiteral("eID")).size() < 4) --far;
        const QString farKey = buffered.textAt(far, QStringLiteral("eID"));
        ASSERT_TRUE(keyed.locate(QStringLiteral("eID"), farKey));
        EXPECT_EQ(keyed.text(QStringLiteral("eID")), farKey);
        EXPECT_EQ(keyed.keyAt(keyed.row()), farKey.toLongLong());
        EXPECT_LT(keyed.rowsRead(), kRows);
        EXPECT_EQ(told, keyed.rowsRead());
        // Walking back from it reads the gap before it, row by row in the list's order.
        for (int r = far - 1; r >= far - 1300 && r >= 0; --r) {
            keyed.prior();
            ASSERT_EQ(keyed.text(QStringLiteral("eID")), buffered.textAt(r, QStringLiteral("eID")))
                << r;
        }
        EXPECT_EQ(told, keyed.rowsRead());
        // The model grows as a grid scrolls to its end.
        keyed.openKeyed({QStringLiteral("eloiras.eID"), QStringLiteral("*"), from, {order, key}});
        while (grid.canFetchMore({})) grid.fetchMore({});
        EXPECT_EQ(told, kRows);
        ASSERT_EQ(keyed.rowCount(), kRows);
        // Back to front, so that pages are read out of order and dropped.
        for (int r = kRows - 1; r >= 0; --r)
            for (int c = 0; c < buffered.fieldNames().size(); ++c)
                ASSERT_EQ(keyed.valueAt(r, c), buffered.valueAt(r, c)) << r << " " << c;
        EXPECT_EQ(keyed.moneyAt(7, keyed.fieldIndex(QStringLiteral("eFosszeg"))),
                  buffered.moneyAt(7, buffered.fieldIndex(QStringLiteral("eFosszeg"))));
        for (const QString& prefix :
             {QStringLiteral("1449"), QStringLiteral("12"), QStringLiteral("cs2"), QString()}) {
            keyed.openKeyed(
                {QStringLiteral("eloiras.eID"), QStringLiteral("*"), from, {order, key}});
            ASSERT_EQ(keyed.locate(QStringLiteral("eBszam"), prefix),
                      buffered.locate(QStringLiteral("eBszam"), prefix));
            EXPECT_EQ(keyed.text(QStringLiteral("eID")), buffered.text(QStringLiteral("eID")))
                << prefix.toStdString();
        }
        EXPECT_EQ(keyed.locate(QStringLiteral("pTulajnev"), QStringLiteral("őri")),
                  buffered.locate(QStringLiteral("pTulajnev"), QStringLiteral("őri")));
        EXPECT_EQ(keyed.text(QStringLiteral("eID")), buffered.text(QStringLiteral("eID")));
        // Wildcards in the text are letters to look for.
        EXPECT_FALSE(keyed.locate(QStringLiteral("eBszam"), QStringLiteral("1_")));
        // "Last" reads the list's end, not what lies before it; walking back to the first row
        // reads the rest in order.
        keyed.openKeyed({QStringLiteral("eloiras.eID"), QStringLiteral("*"), from, {order, key}});
        keyed.last();
        EXPECT_EQ(keyed.row(), keyed.rowsRead() - 1);
        EXPECT_LT(keyed.rowsRead(), kRows);
        EXPECT_EQ(keyed.text(QStringLiteral("eID")),
                  buffered.textAt(kRows - 1, QStringLiteral("eID")));
        keyed.next();
        EXPECT_TRUE(keyed.eof());
        for (int r = kRows - 2; r >= 0; --r) {
            keyed.prior();
            ASSERT_EQ(keyed.text(QStringLiteral("eID")), buffered.textAt(r, QStringLiteral("eID")))
                << r;
        }
        EXPECT_EQ(keyed.row(), 0);
        keyed.prior();
        EXPECT_TRUE(keyed.bof());
        EXPECT_EQ(keyed.rowsRead(), kRows);
        EXPECT_EQ(told, kRows);
        // With the end and a row in the middle read, walking from the first row crosses both
        // gaps; a refresh keeps a row beyond a gap.
        keyed.openKeyed({QStringLiteral("eloiras.eID"), QStringLiteral("*"), from, {order, key}});
        keyed.last();
        ASSERT_TRUE(keyed.locateKey(buffered.textAt(1700, QStringLiteral("eID")).toLongLong()));
        keyed.prior();
        const QString beforeMiddle = keyed.text(QStringLiteral("eID"));
        keyed.refresh();
        EXPECT_EQ(keyed.text(QStringLiteral("eID")), beforeMiddle);
        keyed.first();
        for (int r = 1; r < kRows; ++r) {
            keyed.next();
            ASSERT_EQ(keyed.text(QStringLiteral("eID")), buffered.textAt(r, QStringLiteral("eID")))
                << r;
        }
        keyed.next();
        EXPECT_TRUE(keyed.eof());
        EXPECT_EQ(keyed.rowsRead(), kRows);
        EXPECT_EQ(told, kRows);
        // With the last row gone, a refresh lands on the row before it, not on the first.
        keyed.openKeyed({QStringLiteral("eloiras.eID"), QStringLiteral("*"), from, {order, key}});
        keyed.last();
        const QString lastKey = keyed.text(QStringLiteral("eID"));
        load(QStringLiteral("CREATE TEMPORARY TABLE eloiras_gone AS SELECT * FROM eloiras WHERE "
                            "eID = %1;\nDELETE FROM eloiras WHERE eID = %1;")
                 .arg(lastKey));
        keyed.refresh();
        EXPECT_EQ(keyed.text(QStringLiteral("eID")),
                  buffered.textAt(kRows - 2, QStringLiteral("eID")));
        load(
            QStringLiteral("INSERT INTO eloiras SELECT * FROM eloiras_gone;\n"
                           "DROP TEMPORARY TABLE eloiras_gone;"));
        // A grid showing the rows beside a gap has it read once the event loop is back.
        keyed.openKeyed({QStringLiteral("eloiras.eID"), QStringLiteral("*"), from, {order, key}});
        const int gapAt = keyed.rowsRead();
        keyed.last();
        grid.data(grid.index(gapAt, 0), Qt::DisplayRole);
        const int before = keyed.rowsRead();
        QCoreApplication::processEvents();
        EXPECT_GT(keyed.rowsRead(), before);
        EXPECT_EQ(told, keyed.rowsRead());
        for (int r = 0; r < keyed.rowsRead(); ++r)
            ASSERT_EQ(keyed.textAt(r, QStringLiteral("eID")),
                      buffered.textAt(r < gapAt ? r : r + kRows - keyed.rowsRead(),
                                      QStringLiteral("eID")))
                << r;
    }
    Query& keyed = data().ZQ70;
    keyed.setRow(3);
    const QString gone = keyed.text(QStringLiteral("eID"));
    load(QStringLiteral("DELETE FROM eloiras WHERE eID = ") + gone);
    keyed.refresh();
    EXPECT_EQ(keyed.rowCount(), kRows - 1);
    EXPECT_EQ(keyed.row(), 3);
    EXPECT_NE(keyed.text(QStringLiteral("eID")), gone);
    // A refresh keeps a row beyond the first chunk.
    keyed.setRow(kRows - 10);
    keyed.refresh();
    EXPECT_EQ(keyed.row(), kRows - 10);
    // Replacing the statement ends the keyed reading.
    keyed.setSql(QStringLiteral("SELECT COUNT(*) AS n FROM eloiras"));
    keyed.open();
    EXPECT_EQ(keyed.integer(QStringLiteral("n")), kRows - 1);
}

// Codes and numbers in value order: shorter numbers first, letters after digits of one length.
TEST_F(Queries, ValueOrderSortsNumbersByValue) {
    load(
        QStringLiteral("INSERT INTO partner (pKod) VALUES ('10'), ('2'), ('100'), ('1'), "
                       "('CS1'), ('20');"));
    Query& q = data().ZQ31;
    q.setSql(QStringLiteral("SELECT pKod FROM partner ORDER BY ") +
             valueOrder(QStringLiteral("pKod")));
    q.open();
    QStringList codes;
    for (int r = 0; r < q.rowCount(); ++r) codes << q.textAt(r, QStringLiteral("pKod"));
    EXPECT_EQ(codes.join(QLatin1Char(' ')), QStringLiteral("1 2 10 20 100 CS1"));
}
