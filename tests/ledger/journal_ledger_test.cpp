// The journal-ledger build: refusals, the columns, the range and year filters, the total rows,
// their dating and order, and vouchers numbered like months.
#include "ledger/journal_ledger.h"
#include "db/query.h"
#include "patterns/user_messages.h"
#include "tests/support/test_database.h"

#include <QSqlQuery>

using ledger::RowKind;

namespace {

// One tetelek row of a voucher. The upper value goes into tFosszeg and the lower one into
// tAosszeg, so a test chooses the side of an amount by its position in the braces.
struct Line {
    QString code;
    double upper;
    double lower;
};

// One listed row as the tests compare it. listing() fills it by position, and the six leading
// members share one type, so moving one of them here without moving the matching read there would
// swap columns with no compile error.
struct Listed {
    QString bszam, tkelt, kkelt, eredeti, szoveg, ho;
    QMap<QString, double> money;  // the non-zero money columns
    // Comes from the result of the build at the same row number, not from a column of ZQ80.
    RowKind kind;
};

// Each ledger test inserts vouchers, calls build() and then reads what the build left behind: the
// listing through ZQ80, the stored rows through the nf table, and anything told to the user
// through the recorder.
class JournalLedger : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // The registered codes. Besides codes that belong to a column there are traps: f031 and
        // a061 fall on the numbers 03 and 06, which no column has, and a011 and f021 carry the
        // letter opposite to the columns f01 and a02. A221 is stored with a capital letter, so
        // that a line written as a221 tests the comparison without case.
        load(QStringLiteral(
            "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f011', 'Felújítási bank'), ('a021', "
            "'Felújítási bank'),"
            " ('f012', 'Üzemeltetési bank'), ('a022', 'Üzemeltetési bank'), ('a07211', "
            "'Üzemeltetési díj'),"
            " ('f101', 'Vízdíj'), ('A221', 'Betét'), ('f311', 'Egyéb'), ('a321', 'Egyéb'),"
            " ('f031', 'Összesen'), ('a061', 'Összesen'), ('a011', 'Rossz oldal'), ('f021', 'Rossz "
            "oldal')"));
    }

    // Inserts one header and its lines. The settlement date is written to both fRkelt and fKkelt,
    // while fTkelt takes the performance date, or the settlement date again when none is given.
    // The number also appears in fEredeti, so voucher 100 has the original "Eredeti 100".
    void voucher(const QString& no, const QString& settled, const QVector<Line>& lines,
                 const QString& performed = {}, const QString& text = QStringLiteral("Szöveg")) {
        load(QStringLiteral("INSERT INTO fej (fBszam, fRkelt, fTkelt, fKkelt, fEredeti, fSzoveg) "
                            "VALUES ('%1', '%2', '%3', '%2', 'Eredeti %1', '%4')")
                 .arg(no, settled, performed.isEmpty() ? settled : performed, text));
        // The first arg() call fills the number and the code. The two later calls each take the
        // lowest place marker still left, so upper has to come before lower.
        for (const Line& l : lines)
            load(QStringLiteral("INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) "
                                "VALUES ('%1', '%2', %3, %4, '100101')")
                     .arg(no, l.code)
                     .arg(l.upper)
                     .arg(l.lower));
    }

    // Passes both dates on as entered texts, so that impossible or empty ones reach the builder
    // too and its own refusal can be tested.
    ledger::LedgerResult build(const QString& from, const QString& to) {
        return ledger::buildJournalLedger(data(), messages, EnteredDate::fromText(from),
                                          EnteredDate::fromText(to));
    }

    // Reads the rows currently in ZQ80 and pairs each with its kind by row number. A later build
    // replaces those rows, so the listing must be taken before the next build, with the result of
    // the same build.
    QVector<Listed> listing(const ledger::LedgerResult& result) {
        const Query& q = data().ZQ80;
        QVector<Listed> rows;
        for (int r = 0; r < q.rowCount(); ++r) {
            Listed l{q.textAt(r, QStringLiteral("nBszam")),
                     q.textAt(r, QStringLiteral("nTkelt")),
                     q.textAt(r, QStringLiteral("nKkelt")),
                     q.textAt(r, QStringLiteral("nEredeti")),
                     q.textAt(r, QStringLiteral("nSzoveg")),
                     q.textAt(r, QStringLiteral("nHo")),
                     {},
                     result.kinds.value(r)};
            // All ledger columns are read but only non-zero amounts are kept. Comparing the whole
            // map therefore also proves that each column not named in the expectation is zero.
            for (const ledger::LedgerColumn& c : ledger::ledgerColumns()) {
                const double v = q.valueAt(r, q.fieldIndex(c.field)).toDouble();
                if (v != 0) l.money[c.field] = v;
            }
            rows << l;
        }
        return rows;
    }

    // "number/kind" per listed row, to compare orders at a glance.
    QStringList order(const ledger::LedgerResult& result) {
        QStringList out;
        for (const Listed& l : listing(result)) {
            const char* kind =
                l.kind == RowKind::Voucher ? "v" : (l.kind == RowKind::MonthTotal ? "m" : "g");
            out << QStringLiteral("%1/%2@%3").arg(l.bszam, QLatin1String(kind), l.kkelt);
        }
        return out;
    }

    // Counts in the table itself with a separate query, so the result does not depend on what ZQ80
    // has open.
    qint64 nfRows() {
        QSqlQuery q(data().db());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM nf"));
        q.next();
        return q.value(0).toLongLong();
    }

    // Collects the texts across several builds; a test that expects an exact list clears it first.
    RecordingMessages messages;
};

}  // namespace

TEST(JournalLedgerColumns, ThirtyColumnsInLedgerOrder) {
    QStringList fields, prefixes;
    for (const auto& c : ledger::ledgerColumns()) {
        fields << c.field;
        prefixes << c.prefix;
        // The second letter of the field name tells the side: nF4 must be an upper column and nA5
        // a lower one.
        EXPECT_EQ(c.upper, c.field.at(1) == QLatin1Char('F')) << c.field.toStdString();
    }
    // The numbers run from 1 to 32 without 3 and 6, which leaves thirty columns.
    EXPECT_EQ(
        fields.join(QLatin1Char(',')),
        QStringLiteral("nF1,nA2,nF4,nA5,nA7,nA8,nA9,nF10,nF11,nF12,nF13,nF14,nF15,nF16,nF17,nA18,"
                       "nF19,nA20,nF21,nA22,nF23,nA24,nF25,nA26,nF27,nA28,nF29,nA30,nF31,nA32"));
    EXPECT_EQ(prefixes.first(), QStringLiteral("f01"));
    // The fifth column is nA7, so its prefix is a07 and not a05: the digits follow the number in
    // the field name, not the position in the list.
    EXPECT_EQ(prefixes.at(4), QStringLiteral("a07"));
    EXPECT_EQ(prefixes.last(), QStringLiteral("a32"));
    EXPECT_EQ(ledger::monthTotalLabel().size(), 40);
    EXPECT_EQ(ledger::grandTotalLabel().size(), 39);
    EXPECT_TRUE(ledger::grandTotalLabel().endsWith(QStringLiteral(" Mindösszesen:")));
}

TEST_F(JournalLedger, RefusalsChangeNothing) {
    voucher(QStringLiteral("100"), QStringLiteral("2010.03.05"),
            {{QStringLiteral("f011"), 500, 0}});
    // A successful build comes first, so that there is a listing and a set of nf rows a refused
    // build could damage. The later comparisons mean nothing without it, hence the assertion that
    // stops the test.
    ASSERT_FALSE(build(QStringLiteral("2010.01.01"), QStringLiteral("2010.12.31")).refusal);
    const qint64 before = nfRows();
    // Each case gets past the checks that come before the one it aims at. The range from
    // 2010.12.01 to 2011.01.31 is in the right order and fails only on the year; 2010.02.30 is the
    // smaller text in the same year and fails only because the day does not exist. In "2010.1.5"
    // the sixth character 1 is greater than the 0 of "2010.01.31".
    const struct {
        const char* from;
        const char* to;
        const char* field;  // the date the user is sent back to
        const char* message;
    } cases[] = {
        {"2010.05.01", "2010.04.30", "start", "Kezdő dátum nagyobb a vég dátumnál!"},
        {"2010.12.01", "2011.01.31", "start", "Csak azonos éven belül lehet a dátum!"},
        // Compared as texts: a date typed without leading zeros can be the greater text.
        {"2010.1.5", "2010.01.31", "start", "Kezdő dátum nagyobb a vég dátumnál!"},
        {"2010.02.30", "2010.03.01", "start", "Hibás dátum!"},
        {"2010.01.01", "2010.13.45", "end", "Hibás dátum!"},
        {"", "", "start", "Hibás dátum!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " - " + c.to);
        // Without this the texts of earlier cases would stay in the list, and the comparison below
        // could not show that exactly one message was given.
        messages.texts.clear();
        const auto result = build(QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        EXPECT_TRUE(result.refusal);
        EXPECT_EQ(result.refusal.field, QString::fromLatin1(c.field));
        EXPECT_EQ(messages.texts, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(nfRows(), before);
        // Three rows are voucher 100, the March total and the grand total from the build before
        // the loop.
        EXPECT_EQ(data().ZQ80.rowCount(), 3) << "the last listing stays";
    }
}

TEST_F(JournalLedger, RangeWithoutVouchersListsNothing) {
    voucher(QStringLiteral("100"), QStringLiteral("2010.03.05"),
            {{QStringLiteral("f011"), 500, 0}});
    // The only voucher is settled in March, in the right year but before the range. This is not a
    // refusal, and an empty range gets no grand total row of zeros either.
    const auto result = build(QStringLiteral("2010.04.01"), QStringLiteral("2010.12.31"));
    EXPECT_FALSE(result.refusal);
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(data().ZQ80.rowCount(), 0);
    EXPECT_EQ(nfRows(), 0);
}

TEST_F(JournalLedger, OneVoucherGivesItsRowAMonthTotalAndTheGrandTotal) {
    // The performance date differs from the settlement date, so swapped date columns would show.
    // The two lines fall on opposite sides and must end up in one row.
    voucher(QStringLiteral("100"), QStringLiteral("2010.03.05"),
            {{QStringLiteral("f011"), 1000, 0}, {QStringLiteral("a021"), 0, 1000}},
            QStringLiteral("2010.03.01"), QStringLiteral("Tetőjavítás"));
    const auto result = build(QStringLiteral("2010.01.01"), QStringLiteral("2010.12.31"));
    // The two counters leave out the grand total: one voucher and one month give three listed
    // rows.
    EXPECT_EQ(result.voucherRows, 1);
    EXPECT_EQ(result.monthRows, 1);
    const auto rows = listing(result);
    ASSERT_EQ(rows.size(), 3);

    const Listed& v = rows[0];
    EXPECT_EQ(v.kind, RowKind::Voucher);
    EXPECT_EQ(v.bszam, QStringLiteral("100"));
    EXPECT_EQ(v.tkelt, QStringLiteral("2010.03.01"));
    EXPECT_EQ(v.kkelt, QStringLiteral("2010.03.05"));
    EXPECT_EQ(v.eredeti, QStringLiteral("Eredeti 100"));
    EXPECT_EQ(v.szoveg, QStringLiteral("Tetőjavítás"));
    // The month is written without a leading zero.
    EXPECT_EQ(v.ho, QStringLiteral("3"));
    EXPECT_EQ(v.money, (QMap<QString, double>{{QStringLiteral("nF1"), 1000},
                                              {QStringLiteral("nA2"), 1000}}));

    const Listed& m = rows[1];
    EXPECT_EQ(m.kind, RowKind::MonthTotal);
    // A month total carries the month number where a voucher has its own number and its original.
    // A voucher numbered 3 therefore looks the same in these columns, and only the kind and the
    // text tell them apart.
    EXPECT_EQ(m.bszam, QStringLiteral("3"));
    EXPECT_EQ(m.eredeti, QStringLiteral("3"));
    EXPECT_EQ(m.ho, QStringLiteral("3"));
    EXPECT_EQ(m.tkelt, QString());
    // The total is dated the last day of its month, neither the day of the voucher nor the end of
    // the range.
    EXPECT_EQ(m.kkelt, QStringLiteral("2010.03.31"));
    EXPECT_EQ(m.szoveg, ledger::monthTotalLabel());
    EXPECT_EQ(m.money, v.money);

    const Listed& g = rows[2];
    EXPECT_EQ(g.kind, RowKind::GrandTotal);
    EXPECT_EQ(g.bszam, QString());
    EXPECT_EQ(g.eredeti, QString());
    EXPECT_EQ(g.tkelt, QString());
    // The grand total takes the end date of the range, even though the last voucher is from March.
    EXPECT_EQ(g.kkelt, QStringLiteral("2010.12.31"));
    // One past December, so it cannot be mistaken for a real month.
    EXPECT_EQ(g.ho, QStringLiteral("13"));
    EXPECT_EQ(g.szoveg, ledger::grandTotalLabel());
    EXPECT_EQ(g.money, v.money);
    EXPECT_EQ(nfRows(), 3) << "nf holds exactly the listed rows";
}

TEST_F(JournalLedger, OnlyLinesOfRegisteredCodesOnTheirOwnSideCount) {
    // Upper on an f code and lower on an a code count; the other side, the total columns'
    // prefixes, wrong letters and unregistered codes count nowhere. Case is ignored.
    voucher(QStringLiteral("200"), QStringLiteral("2010.05.10"),
            {{QStringLiteral("f012"), 700, 0},
             {QStringLiteral("a07211"), 0, 700},
             {QStringLiteral("f101"), 0, 55},  // lower amount on an f code
             {QStringLiteral("a022"), 66, 0},  // upper amount on an a code
             {QStringLiteral("f031"), 11, 0},
             {QStringLiteral("a061"), 0, 12},
             {QStringLiteral("a011"), 0, 13},
             {QStringLiteral("f021"), 14, 0},
             {QStringLiteral("f999"), 15, 0},   // not in oszlopkod
             {QStringLiteral("a221"), 0, 300},  // registered as A221
             {QStringLiteral("F311"), 40, 0}});
    // A voucher whose lines all count nowhere has no row at all.
    voucher(QStringLiteral("201"), QStringLiteral("2010.05.11"),
            {{QStringLiteral("f031"), 10, 0}, {QStringLiteral("f999"), 0, 10}});
    // A line on a column's prefix with only the other amount still makes the voucher a row.
    voucher(QStringLiteral("202"), QStringLiteral("2010.05.12"), {{QStringLiteral("f011"), 0, 25}});
    // Lines without a header count nowhere.
    load(QStringLiteral("INSERT INTO tetelek (tBszam, toKod, tFosszeg) VALUES ('999', 'f011', 5)"));

    const auto rows = listing(build(QStringLiteral("2010.05.01"), QStringLiteral("2010.05.31")));
    // Vouchers 200 and 202, the May total and the grand total. Voucher 201 and the lines without a
    // header are absent.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].bszam, QStringLiteral("200"));
    // The column is found by the first three characters of the code: f012 goes to nF1, a07211 to
    // nA7, a221 to nA22 and F311 to nF31. The other seven lines of the voucher leave no trace.
    EXPECT_EQ(rows[0].money, (QMap<QString, double>{{QStringLiteral("nF1"), 700},
                                                    {QStringLiteral("nA7"), 700},
                                                    {QStringLiteral("nA22"), 300},
                                                    {QStringLiteral("nF31"), 40}}));
    EXPECT_EQ(rows[1].bszam, QStringLiteral("202"));
    // The 25 stands on the lower side of an f code, so the row exists but has no amount.
    EXPECT_TRUE(rows[1].money.isEmpty());
    EXPECT_EQ(rows[2].kind, RowKind::MonthTotal);
    // Voucher 202 adds only zeros, so the month total equals voucher 200 alone.
    EXPECT_EQ(rows[2].money, rows[0].money);
}

TEST_F(JournalLedger, RangeFiltersBySettlementDateWithinTheYear) {
    // Each voucher carries the same 100, so the grand total of 200 at the end shows that exactly
    // two of the five were counted.
    const QVector<Line> l{{QStringLiteral("f011"), 100, 0}};
    voucher(QStringLiteral("300"), QStringLiteral("2010.02.15"), l);  // in range
    voucher(QStringLiteral("301"), QStringLiteral("2010.01.31"), l);  // same year, before
    voucher(QStringLiteral("302"), QStringLiteral("2010.04.01"), l);  // same year, after
    // This voucher and 304 have their two dates in different years, in opposite directions. Only
    // 304 is listed, which shows that the settlement date decides and the performance date does
    // not.
    voucher(QStringLiteral("303"), QStringLiteral("2009.02.15"), l,
            QStringLiteral("2010.02.15"));  // other year
    voucher(QStringLiteral("304"), QStringLiteral("2010.03.31"), l,
            QStringLiteral("2009.12.30"));  // performed earlier
    const auto result = build(QStringLiteral("2010.02.01"), QStringLiteral("2010.03.31"));
    // Three rows share the date 2010.03.31. The expected order among them is voucher, month total,
    // grand total.
    EXPECT_EQ(order(result),
              (QStringList{QStringLiteral("300/v@2010.02.15"), QStringLiteral("2/m@2010.02.28"),
                           QStringLiteral("304/v@2010.03.31"), QStringLiteral("3/m@2010.03.31"),
                           QStringLiteral("/g@2010.03.31")}));
    EXPECT_EQ(listing(result).last().money.value(QStringLiteral("nF1")), 200);
}

TEST_F(JournalLedger, TotalRowsAreDatedAndOrdered) {
    // With 10 on each voucher, a total divided by ten tells how many vouchers went into it.
    const QVector<Line> l{{QStringLiteral("f011"), 10, 0}};
    // Within one day vouchers list by number as text: "10" before "9".
    voucher(QStringLiteral("9"), QStringLiteral("2012.01.31"), l);
    // Inserted after voucher 9 but expected before it, so the order of insertion cannot produce
    // the right listing by accident.
    voucher(QStringLiteral("10"), QStringLiteral("2012.01.31"), l);
    // Leap year: the February total is dated the 29th, after the vouchers of that day.
    voucher(QStringLiteral("20"), QStringLiteral("2012.02.28"), l);
    voucher(QStringLiteral("21"), QStringLiteral("2012.02.29"), l);
    voucher(QStringLiteral("30"), QStringLiteral("2012.03.10"), l);
    voucher(QStringLiteral("31"), QStringLiteral("2012.03.15"), l);
    // The end date in mid-March: the grand total (dated the end) lists before March's total,
    // after the vouchers of the end date.
    const auto result = build(QStringLiteral("2012.01.01"), QStringLiteral("2012.03.15"));
    EXPECT_EQ(order(result),
              (QStringList{QStringLiteral("10/v@2012.01.31"), QStringLiteral("9/v@2012.01.31"),
                           QStringLiteral("1/m@2012.01.31"), QStringLiteral("20/v@2012.02.28"),
                           QStringLiteral("21/v@2012.02.29"), QStringLiteral("2/m@2012.02.29"),
                           QStringLiteral("30/v@2012.03.10"), QStringLiteral("31/v@2012.03.15"),
                           QStringLiteral("/g@2012.03.15"), QStringLiteral("3/m@2012.03.31")}));
    const auto rows = listing(result);
    EXPECT_EQ(rows[2].money.value(QStringLiteral("nF1")), 20);
    EXPECT_EQ(rows[5].money.value(QStringLiteral("nF1")), 20);
    // The grand total stands above the March total here, yet it contains March: six vouchers of 10
    // make 60.
    EXPECT_EQ(rows[8].money.value(QStringLiteral("nF1")), 60);
    EXPECT_EQ(rows[9].money.value(QStringLiteral("nF1")), 20);

    // In a common year February ends on the 28th.
    voucher(QStringLiteral("40"), QStringLiteral("2011.02.28"), l);
    // The 2012 vouchers are still in the tables; the new range leaves them out and the new listing
    // replaces the old one.
    EXPECT_EQ(order(build(QStringLiteral("2011.01.01"), QStringLiteral("2011.12.31"))),
              (QStringList{QStringLiteral("40/v@2011.02.28"), QStringLiteral("2/m@2011.02.28"),
                           QStringLiteral("/g@2011.12.31")}));
}

TEST_F(JournalLedger, VouchersNumberedLikeMonthsKeepTheirOwnRows) {
    // This voucher has the same number and the same date as the March total that follows it, so a
    // build matching rows by number and date would mix the two.
    voucher(QStringLiteral("3"), QStringLiteral("2010.03.31"),
            {{QStringLiteral("f012"), 250, 0}, {QStringLiteral("a022"), 0, 250}},
            QStringLiteral("2010.03.20"), QStringLiteral("Harmadik bizonylat"));
    // An empty performance date makes voucher() use the settlement date.
    voucher(QStringLiteral("12"), QStringLiteral("2010.12.01"), {{QStringLiteral("f011"), 80, 0}},
            QString(), QStringLiteral("Tizenkettedik"));
    voucher(QStringLiteral("7"), QStringLiteral("2010.03.02"), {{QStringLiteral("f011"), 5, 0}});
    const auto result = build(QStringLiteral("2010.01.01"), QStringLiteral("2010.12.31"));
    // Voucher 7 is settled in March, so it brings no total for month 7; only March and December
    // have one.
    EXPECT_EQ(order(result),
              (QStringList{QStringLiteral("7/v@2010.03.02"), QStringLiteral("3/v@2010.03.31"),
                           QStringLiteral("3/m@2010.03.31"), QStringLiteral("12/v@2010.12.01"),
                           QStringLiteral("12/m@2010.12.31"), QStringLiteral("/g@2010.12.31")}));
    const auto rows = listing(result);
    EXPECT_EQ(rows[1].szoveg, QStringLiteral("Harmadik bizonylat"));
    EXPECT_EQ(rows[1].eredeti, QStringLiteral("Eredeti 3"));
    EXPECT_EQ(rows[1].tkelt, QStringLiteral("2010.03.20"));
    EXPECT_EQ(rows[1].money,
              (QMap<QString, double>{{QStringLiteral("nF1"), 250}, {QStringLiteral("nA2"), 250}}));
    // The row after voucher 3 has the same number and date, so the label shows that it is the
    // total and that the voucher kept its own text above.
    EXPECT_EQ(rows[2].szoveg, ledger::monthTotalLabel());
    // The 255 is 250 from voucher 3 on f012 plus 5 from voucher 7 on f011, both in nF1.
    EXPECT_EQ(rows[2].money,
              (QMap<QString, double>{{QStringLiteral("nF1"), 255}, {QStringLiteral("nA2"), 250}}));
    EXPECT_EQ(rows[3].szoveg, QStringLiteral("Tizenkettedik"));
    // The voucher keeps its own day, while the total for December is dated the 31st.
    EXPECT_EQ(rows[3].kkelt, QStringLiteral("2010.12.01"));
    // One grand total, summed over the voucher rows only.
    int grand = 0;
    // The comparison counts as 0 or 1 when added.
    for (const Listed& r : rows) grand += r.kind == RowKind::GrandTotal;
    EXPECT_EQ(grand, 1);
    // 255 from March and 80 from December make 335. Had the month totals been added in as well, it
    // would be 670.
    EXPECT_EQ(rows.last().money,
              (QMap<QString, double>{{QStringLiteral("nF1"), 335}, {QStringLiteral("nA2"), 250}}));
    // Three vouchers, two month totals and one grand total.
    EXPECT_EQ(nfRows(), 6);
}

TEST_F(JournalLedger, AmountsSumExactlyAndARebuildReplacesTheLast) {
    // In binary floating point 0.1 plus 0.2 is slightly more than 0.3. The exact comparison with
    // 0.3 below would fail if the amounts were simply added as doubles.
    voucher(QStringLiteral("50"), QStringLiteral("2010.06.01"), {{QStringLiteral("f011"), 0.1, 0}});
    voucher(QStringLiteral("51"), QStringLiteral("2010.06.02"), {{QStringLiteral("f011"), 0.2, 0}});
    // A missing amount counts as nothing instead of failing the build.
    load(
        QStringLiteral("INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg) VALUES ('51', "
                       "'f101', NULL, NULL)"));
    auto rows = listing(build(QStringLiteral("2010.06.01"), QStringLiteral("2010.06.30")));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.last().money.value(QStringLiteral("nF1")), 0.3);
    // listing() drops zero columns and value() gives 0 for an absent key, so this holds when the
    // empty amount was taken as nothing.
    EXPECT_EQ(rows[1].money.value(QStringLiteral("nF10")), 0);

    rows = listing(build(QStringLiteral("2010.06.02"), QStringLiteral("2010.06.30")));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].bszam, QStringLiteral("51"));
    // Three rows and not seven: the four rows of the first build are gone from nf.
    EXPECT_EQ(nfRows(), 3);
}
