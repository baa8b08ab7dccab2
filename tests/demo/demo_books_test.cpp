// The demo cooperative: consistent books (balanced vouchers, known codes and partners, counters),
// settings files the dialogs can read, the same books from the same seed, and the refusal.
#include "demo/demo_books.h"
#include "files/text_files.h"
#include "tests/support/test_database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

// Fixture for generating a small set of demo books in the test database and its settings files in
// a temporary folder. The tests call generate(), then judge the result from outside, with SQL
// through count() and text() and with lines() for the files. Nothing is generated in the fixture
// itself, so a test can look at the empty database first or put rows in it.
class DemoBooks : public DbTest {
  protected:
    // Reads the first column of the first row. A statement that fails would also end as 0, the
    // very figure many checks expect, so the check on exec() is what makes a mistyped query
    // visible.
    qint64 count(const QString& sql) {
        QSqlQuery q(data().db());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        q.next();
        return q.value(0).toLongLong();
    }
    // As count(), but a NULL or a missing row comes back as an empty string, which differs from
    // the figures the callers expect.
    QString text(const QString& sql) {
        QSqlQuery q(data().db());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        q.next();
        return q.value(0).toString();
    }
    // A digest of every row of the book tables, in key order.
    QByteArray digest() {
        // The first column sets the row order but stays out of the hash, since the inner loop
        // starts at index 1. The '|' after a value keeps neighbours apart: without it "ab", "c"
        // and "a", "bc" would hash alike.
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (const char* t :
             {"partner", "oszlopkod", "fej", "tetelek", "eloiras", "meloiras", "sorszam"}) {
            QSqlQuery q(data().db());
            q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(t)));
            while (q.next())
                for (int i = 1; i < q.record().count(); ++i)
                    h.addData(q.value(i).toString().toUtf8() + '|');
        }
        return h.result();
    }
    // A file that cannot be read gives an empty list, so the size assertions in the tests fail
    // before a line is indexed.
    QStringList lines(const QString& name) {
        return textfiles::readLines(QDir(work.path()).filePath(name)).value_or(QStringList());
    }

    // The tables should be empty when this is called; the seed test clears them before it
    // generates again.
    demo::DemoSummary generate(const demo::DemoOptions& o) {
        return demo::generateDemoBooks(data(), o, work.path());
    }

    // Googletest builds a new fixture for each test, so a test starts with an empty folder, which
    // is removed with the fixture.
    QTemporaryDir work;
};

// The expected figures in the tests follow from these options. One and a half years ending on 20
// June 2024 start on 1 January 2023, which makes 18 calendar months, the last of them partial.
// Changing the flats or the period means recalculating the 18, 80, 120 and 40 below.
demo::DemoOptions smallBooks(quint64 seed = 7) {
    demo::DemoOptions o;
    o.flats = 40;
    o.years = 1.5;
    o.seed = seed;
    o.until = QDate(2024, 6, 20);
    return o;
}

}  // namespace

TEST_F(DemoBooks, BooksHoldTogether) {
    // An empty reason means the database may be filled.
    EXPECT_EQ(demo::refusalReason(data()), QString());
    const demo::DemoSummary s = generate(smallBooks());
    EXPECT_GE(s.stairwells, 3);
    EXPECT_LE(s.stairwells, 5);
    EXPECT_EQ(s.flats, 40);
    EXPECT_EQ(s.first, QDate(2023, 1, 1));
    EXPECT_EQ(s.last, QDate(2024, 6, 20));
    EXPECT_TRUE(s.text().startsWith(s.cooperative + QStringLiteral(": ")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM fej")), s.vouchers);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tetelek")), s.lines);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM eloiras")), s.charges);
    // Three charges for a flat in a month: 40 * 3 * 18 = 2160 rows, with the partial June counted
    // as a full month.
    EXPECT_EQ(s.charges, 40 * 3 * 18);
    EXPECT_GT(s.vouchers, 40 * 10);

    // Every voucher balances and is not zero; every line has its header, a registered code and an
    // existing partner (or none, as the bank's collection list books its total).
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM (SELECT tBszam FROM tetelek GROUP BY tBszam "
                             "HAVING SUM(tFosszeg) <> SUM(tAosszeg) OR SUM(tFosszeg) = 0) x")),
        0);
    // The balance query groups the lines, so a header without lines would never show up in it.
    // This check finds such headers.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM fej WHERE NOT EXISTS (SELECT 1 FROM "
                                   "tetelek WHERE tBszam = fBszam)")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tetelek WHERE NOT EXISTS (SELECT 1 FROM "
                                   "fej WHERE fBszam = tBszam)")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tetelek WHERE NOT EXISTS (SELECT 1 FROM "
                                   "oszlopkod WHERE oKod = toKod)")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tetelek WHERE tPkod <> '' AND NOT EXISTS "
                                   "(SELECT 1 FROM partner WHERE pKod = tPkod)")),
              0);
    // A line carries its amount on one side; the next check ties the side to the code, tFosszeg to
    // codes starting with f and tAosszeg to those starting with a.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM tetelek WHERE tFosszeg <> 0 AND tAosszeg <> 0")),
        0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tetelek WHERE (toKod LIKE 'f%' AND "
                                   "tAosszeg <> 0) OR (toKod LIKE 'a%' AND tFosszeg <> 0)")),
              0);
    // Dates: within the books, settled no earlier than performed, recorded no earlier than settled.
    EXPECT_EQ(text(QStringLiteral("SELECT MIN(fKkelt) >= '2023-01-01' AND MAX(fKkelt) <= "
                                  "'2024-06-20' AND MAX(fRkelt) <= '2024-06-20' FROM fej")),
              QStringLiteral("1"));
    // NULL needs its own test, because a comparison with NULL is not true in SQL and the row would
    // slip past the first condition.
    EXPECT_EQ(
        count(QStringLiteral(
            "SELECT COUNT(*) FROM fej WHERE fTkelt > fKkelt OR fRkelt < fKkelt OR fTkelt IS NULL")),
        0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM fej WHERE fSzoveg = '' OR fEredeti = ''")),
              0);
    // Every journal-ledger month has payments, the bank's collection and bills.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(DISTINCT EXTRACT(YEAR_MONTH FROM fKkelt)) FROM fej")),
        18);
    // One collection voucher a month. Their CS numbers lie outside the plain numbering, so the
    // counter checks below leave them out or add 18 back.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM fej WHERE fBszam LIKE 'CS%'")), 18);

    // The counters: the last voucher number issued and the last template number.
    EXPECT_EQ(text(QStringLiteral("SELECT sJel FROM sorszam")),
              text(QStringLiteral(
                  "SELECT MAX(CAST(fBszam AS UNSIGNED)) FROM fej WHERE fBszam NOT LIKE 'CS%'")));
    // The highest plain number plus the 18 CS vouchers gives the total. With distinct numbers this
    // means that they run from 1 without a gap.
    EXPECT_EQ(text(QStringLiteral("SELECT sJel FROM sorszam")).toLongLong() + 18, s.vouchers);
    EXPECT_EQ(text(QStringLiteral("SELECT sEsorszam FROM sorszam")), QStringLiteral("80"))
        << "generated twice";
    // The template: three rows a flat from its area and rates, in whole forints, as the
    // generation makes them.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM meloiras")), 120);
    // Recalculates the amount from the partner's area and the rate that belongs to the code:
    // pFeluj for a07111, pUzem for a07211, pTart for the rest. An area of 50.5 at a rate of 30.5
    // gives 1540.25, so 1540 is expected. The date is the first day of the last month.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM meloiras JOIN partner ON pKod = lPkod "
                  "WHERE lFosszeg <> ROUND(pm2 * CASE loKod WHEN 'a07111' THEN pFeluj "
                  "WHEN 'a07211' THEN pUzem ELSE pTart END, 0) OR lKkelt <> '2024-06-01'")),
              0);
    // Every charge and line is whole forints, and the areas do give fractions to round.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM eloiras WHERE eFosszeg <> ROUND(eFosszeg) "
                                   "OR eAosszeg <> ROUND(eAosszeg)")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tetelek WHERE tFosszeg <> ROUND(tFosszeg) "
                                   "OR tAosszeg <> ROUND(tAosszeg)")),
              0);
    // Guards the rounding checks against passing for nothing: if the products were whole to begin
    // with, missing rounding would go unnoticed.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM partner WHERE pm2 * pUzem <> "
                                   "ROUND(pm2 * pUzem)")),
              0);
    // The template numbers go one to a flat, so two generations of 40 flats end at 80 and the rows
    // of the second one bear 41 to 80.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(DISTINCT lBszam) FROM meloiras WHERE lBszam BETWEEN 41 AND 80")),
              40);
    // The database now holds partners and codes as well as vouchers, and the answer is the one
    // about vouchers. The last test gets the other message with a partner alone.
    EXPECT_EQ(
        demo::refusalReason(data()),
        QStringLiteral(
            "Az adatbázisban már vannak bizonylatok: a demó csak üres adatbázisba tölthető."));
}

TEST_F(DemoBooks, SettingsFilesFitTheirReaders) {
    const demo::DemoSummary s = generate(smallBooks());
    // Stairwells: from code at 1-6, to code at 8-13; together they cover every flat once.
    const QStringList stairs = lines(QStringLiteral("lepcsohazak.txt"));
    // An assertion, since the first and last lines are used further down.
    ASSERT_EQ(stairs.size(), s.stairwells);
    qint64 covered = 0;
    for (const QString& line : stairs) {
        // Column 7 separates the two codes and is skipped. The size check then asks for at least
        // one character from column 15 on, after the codes and another separator.
        const QString from = line.mid(0, 6), to = line.mid(7, 6);
        EXPECT_GT(line.size(), 14);
        // Two rows are needed, so a stairwell that names the same partner at both ends would fail
        // as well.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM partner WHERE pKod IN ('%1', '%2')")
                            .arg(from, to)),
                  2);
        // Partners without an area that fall in the range are not counted as flats.
        covered +=
            count(QStringLiteral(
                      "SELECT COUNT(*) FROM partner WHERE pKod BETWEEN '%1' AND '%2' AND pm2 > 0")
                      .arg(from, to));
    }
    EXPECT_EQ(covered, 40);

    // The code is trimmed before the lookup, so padding in a file does no harm. Comparing with 1
    // catches a code registered twice as well as a missing one.
    auto codeExists = [&](const QString& code) {
        return count(QStringLiteral("SELECT COUNT(*) FROM oszlopkod WHERE oKod = '%1'")
                         .arg(code.trimmed())) == 1;
    };
    const QStringList tomb = lines(QStringLiteral("tombfoly.txt"));
    ASSERT_EQ(tomb.size(), 4);
    EXPECT_EQ(tomb, (QStringList{QStringLiteral("a021"), QStringLiteral("f31"),
                                 QStringLiteral("a07211"), QStringLiteral("a07111")}));

    const QStringList bank = lines(QStringLiteral("banknyito.txt"));
    ASSERT_EQ(bank.size(), 15);
    for (int i = 0; i < 15; ++i) {
        if (i % 5 == 4) {
            // toLongLong() takes whole numbers only, so an opening balance with decimals would
            // fail here too.
            bool ok = false;
            EXPECT_GT(bank[i].toLongLong(&ok), 0) << "opening balance on line " << i + 1;
            EXPECT_TRUE(ok);
        } else {
            EXPECT_TRUE(codeExists(bank[i])) << bank[i].toStdString();
        }
    }

    const QStringList otp = lines(QStringLiteral("otp.txt"));
    ASSERT_EQ(otp.size(), 9);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM partner WHERE pKod IN ('%1', '%2')")
                        .arg(otp[0], otp[1])),
              2);
    EXPECT_LE(otp[2].size(), 8);
    EXPECT_TRUE(codeExists(otp[6]));
    EXPECT_TRUE(codeExists(otp[7]));
    EXPECT_EQ(otp[8], QStringLiteral("CS24"));
    EXPECT_LE(otp[8].size() + 2, 8) << "stem and month fit a voucher number";
    // The original document and the text in the file must be those on the generated headers, found
    // on as many vouchers as there are months.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM fej WHERE fEredeti = '%1' AND fSzoveg = '%2'")
                  .arg(otp[4], otp[5])),
        18);

    const QStringList opening = lines(QStringLiteral("nyito.txt"));
    ASSERT_EQ(opening.size(), 5);
    EXPECT_LE(opening[0].size(), 8);
    EXPECT_TRUE(codeExists(opening[1]));
    EXPECT_TRUE(codeExists(opening[2]));
    // The last two lines run from the start of the first stairwell to the end of the last one.
    EXPECT_EQ(opening[3], stairs.first().left(6));
    EXPECT_EQ(opening[4], stairs.last().mid(7, 6));

    // Read by key here, so the layout of the file does not matter; the seed test compares the same
    // file as plain lines.
    QSettings site(QDir(work.path()).filePath(QStringLiteral("site.ini")), QSettings::IniFormat);
    EXPECT_EQ(site.value(QStringLiteral("cooperative/name")).toString(), s.cooperative);
    EXPECT_FALSE(site.value(QStringLiteral("cooperative/contact1")).toString().isEmpty());

    // Group-collection owners have an account of two or three groups of eight digits.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM partner WHERE pCsoportos IN ('x', 'X')")),
              0);
    // Zero mismatches would also result from having no such owners, which the count above rules
    // out.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM partner WHERE pCsoportos IN ('x', 'X') AND "
                             "pBank NOT REGEXP '^[0-9]{8}-[0-9]{8}(-[0-9]{8})?$'")),
        0);
}

TEST_F(DemoBooks, SameSeedSameBooksOtherSeedOtherBooks) {
    QStringList files;
    // Joins the lines of the six settings files into one string, so a single comparison covers
    // them.
    auto settings = [&] {
        QString all;
        for (const char* f : {"lepcsohazak.txt", "tombfoly.txt", "banknyito.txt", "otp.txt",
                              "nyito.txt", "site.ini"})
            all += lines(QString::fromLatin1(f)).join(QLatin1Char('\n'));
        return all;
    };
    const QString first = generate(smallBooks(11)).text();
    const QByteArray books = digest();
    const QString files1 = settings();
    // The tables must be emptied first, because books that already hold vouchers are refused. The
    // folder is kept and written to again.
    TestDatabase::get().cleanTables();
    EXPECT_EQ(generate(smallBooks(11)).text(), first);
    EXPECT_EQ(digest(), books);
    EXPECT_EQ(settings(), files1);
    TestDatabase::get().cleanTables();
    generate(smallBooks(12));
    // Only the rows are compared for the other seed; the summary and the files are left open.
    EXPECT_NE(digest(), books);
}

TEST_F(DemoBooks, RefusesBooksThatAreNotEmpty) {
    // A single partner without a voucher is enough for a refusal.
    load(QStringLiteral("INSERT INTO partner (pKod, pTulajnev) VALUES ('100101', 'Kiss Anna')"));
    EXPECT_EQ(demo::refusalReason(data()),
              QStringLiteral("Az adatbázisban már vannak partnerek, oszlopkódok vagy előírások: a "
                             "demó csak üres adatbázisba tölthető."));
}
