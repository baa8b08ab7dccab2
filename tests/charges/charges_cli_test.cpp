// A month run from a script: charges generate, date and post through the command-line tool,
// with the books checked afterwards.
#include "cli_main.h"
#include "test_database.h"

#include <QTemporaryDir>

namespace {

class ChargesCli : public DbTest {
  protected:
    int run(const QStringList& command) {
        const QString config = TestDatabase::get().writeConfig(dir.path());
        return runCli(QStringList{QStringLiteral("--config"), config, QStringLiteral("--workdir"),
                                  dir.filePath(QStringLiteral("work"))} +
                      command);
    }
    qint64 count(const QString& sql) {
        Query& q = data().ZQ11;
        q.close();
        q.setSql(sql);
        q.open();
        return q.integer(QStringLiteral("n"));
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(ChargesCli, AMonthFromGenerationToPosting) {
    load(QStringLiteral(
        "INSERT INTO partner (pKod, pm2, pFeluj, pUzem, pTart) VALUES"
        " ('000100', 80, 25, 10.5, 0), ('000101', 80, 0, 10, 5), ('000103', 53.37, 12.5, 1, 2);"
        "UPDATE sorszam SET sEsorszam = '41';"));
    const QString charges = QStringLiteral("charges");
    EXPECT_EQ(run({charges, QStringLiteral("generate"), QStringLiteral("--codes"),
                   QStringLiteral("f011,a021,a022")}),
              0);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) AS n FROM meloiras WHERE lBszam IN ('42', '43')")),
        6);
    EXPECT_EQ(run({charges, QStringLiteral("post")}), 1) << "undated";
    EXPECT_EQ(run({charges, QStringLiteral("date"), QStringLiteral("--date"),
                   QStringLiteral("2010.13.01")}),
              2);
    EXPECT_EQ(run({charges, QStringLiteral("date"), QStringLiteral("--date"),
                   QStringLiteral("2010.05.01")}),
              0);
    EXPECT_EQ(run({charges, QStringLiteral("post")}), 0);
    EXPECT_EQ(run({charges, QStringLiteral("post")}), 1) << "the month is posted already";
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) AS n FROM eloiras WHERE eKkelt = '2010.05.01'")), 6);
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) AS n FROM eloiras WHERE eoKod = 'f011' AND eFosszeg = 667.125"
                  " AND eAosszeg = 0 AND ePkod = '000103' AND eBszam = '43'")),
              1);
    EXPECT_EQ(run({charges, QStringLiteral("generate"), QStringLiteral("--codes"),
                   QStringLiteral("f011,a021")}),
              2);
    EXPECT_EQ(run({charges, QStringLiteral("generate"), QStringLiteral("--codes"),
                   QStringLiteral("f011,a021,a0222222")}),
              2);
}
