// What every command that works on the books does first: the one-user hold (a second program is
// refused with exit 1) and the removal of what an interrupted year opening left behind; books that
// cannot be opened are a failure (exit 3), never a command's refusal.
#include "cli/cli_main.h"
#include "tests/support/test_database.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

const QStringList kOpeningLeftovers{"eloiras_uj", "nyitas_uj", "eloiras_regi", "nyitas_regi"};

class CliStart : public DbTest {
  protected:
    void TearDown() override {
        data().releaseUserLock();
        for (const QString& t : kOpeningLeftovers)
            data().execute(QStringLiteral("DROP TABLE IF EXISTS ") + t);
    }
    QStringList leftovers() {
        return rows(QStringLiteral(
            "SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE() "
            "AND table_name IN ('eloiras_uj', 'nyitas_uj', 'eloiras_regi', 'nyitas_regi') "
            "ORDER BY table_name"));
    }
    int cli(const QStringList& command) {
        return runCli(
            QStringList{QStringLiteral("--config"), TestDatabase::get().writeConfig(dir.path()),
                        QStringLiteral("--workdir"), dir.filePath(QStringLiteral("work"))} +
            command);
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(CliStart, ASecondProgramIsRefusedAndTheNextStartRemovesAnInterruptedOpening) {
    // A killed opening left its new and old tables; another program holds the books.
    for (const QString& t : {QStringLiteral("eloiras_uj"), QStringLiteral("eloiras_regi")})
        data().execute(QStringLiteral("CREATE TABLE %1 LIKE eloiras").arg(t));
    for (const QString& t : {QStringLiteral("nyitas_uj"), QStringLiteral("nyitas_regi")})
        data().execute(QStringLiteral("CREATE TABLE %1 LIKE nyitas").arg(t));
    ASSERT_TRUE(data().takeUserLock());
    const QStringList addCode{QStringLiteral("code"),     QStringLiteral("add"),
                              QStringLiteral("--code"),   QStringLiteral("a021"),
                              QStringLiteral("--name"),   QStringLiteral("Bank"),
                              QStringLiteral("--row"),    QStringLiteral("1"),
                              QStringLiteral("--column"), QStringLiteral("1")};

    EXPECT_EQ(cli(addCode), 1) << "refused, as a check refuses";
    EXPECT_TRUE(rows(QStringLiteral("SELECT oKod FROM oszlopkod")).isEmpty());
    // The tables may be the other program's opening at work: they stay.
    EXPECT_EQ(leftovers().size(), 4);

    data().releaseUserLock();
    EXPECT_EQ(cli(addCode), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT oKod FROM oszlopkod")), QStringList{"a021"});
    EXPECT_TRUE(leftovers().isEmpty());
}

// The books open at a command's first statement, which many commands make inside their own
// handling of database errors: a server that does not answer still ends the command with exit 3.
TEST_F(CliStart, AServerThatDoesNotAnswerIsAFailureNotARefusal) {
    const QString config = dir.filePath(QStringLiteral("none.conf"));
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[database]\nsocket=" + dir.filePath(QStringLiteral("none.sock")).toUtf8() +
            "\nuser=lirabo\ndatabase=lirabo\n");
    f.close();
    const QStringList commands[] = {
        {QStringLiteral("partner"), QStringLiteral("delete"), QStringLiteral("100")},
        {QStringLiteral("voucher"), QStringLiteral("delete"), QStringLiteral("5")},
        {QStringLiteral("code"), QStringLiteral("add"), QStringLiteral("--code"),
         QStringLiteral("a021"), QStringLiteral("--name"), QStringLiteral("Bank"),
         QStringLiteral("--row"), QStringLiteral("1"), QStringLiteral("--column"),
         QStringLiteral("1")},
        {QStringLiteral("charge"), QStringLiteral("list")}};
    for (const QStringList& command : commands) {
        EXPECT_EQ(
            runCli(QStringList{QStringLiteral("--config"), config, QStringLiteral("--workdir"),
                               dir.filePath(QStringLiteral("work"))} +
                   command),
            3)
            << command.join(QLatin1Char(' ')).toStdString();
    }
}

// The server takes these spellings for one database (lower_case_table_names=1): they share one
// hold, and a second program is refused however it spells the name.
TEST_F(CliStart, EverySpellingOfTheDatabaseSharesOneHold) {
    const QString name = TestDatabase::get().database();
    QString capital = name;
    capital[0] = capital[0].toUpper();
    const QStringList addCode{QStringLiteral("code"),     QStringLiteral("add"),
                              QStringLiteral("--code"),   QStringLiteral("a021"),
                              QStringLiteral("--name"),   QStringLiteral("Bank"),
                              QStringLiteral("--row"),    QStringLiteral("1"),
                              QStringLiteral("--column"), QStringLiteral("1")};
    for (const QString& holder : {name, name.toUpper(), capital}) {
        TData first;
        ConnectionSettings s = TestDatabase::get().settings();
        s.database = holder;
        first.connect(s);
        ASSERT_TRUE(first.takeUserLock()) << holder.toStdString();
        for (const QString& second : {name, name.toUpper(), capital}) {
            const QString config = TestDatabase::get().writeConfig(dir.path(), second);
            EXPECT_EQ(
                runCli(QStringList{QStringLiteral("--config"), config, QStringLiteral("--workdir"),
                                   dir.filePath(QStringLiteral("work"))} +
                       addCode),
                1)
                << holder.toStdString() << " holds, " << second.toStdString() << " is refused";
        }
        first.disconnect();
    }
    EXPECT_TRUE(rows(QStringLiteral("SELECT oKod FROM oszlopkod")).isEmpty());
}

// db init takes the hold before its first change: behind a program at work (here in the middle
// of a transaction on the counter row, as a generation is) it is refused at once.
TEST_F(CliStart, DbInitBehindAProgramAtWorkIsRefusedAtOnce) {
    ASSERT_TRUE(data().takeUserLock());
    data().execute(QStringLiteral("START TRANSACTION"));
    data().run(QStringLiteral("SELECT * FROM sorszam FOR UPDATE")).next();
    EXPECT_EQ(cli({QStringLiteral("db"), QStringLiteral("init")}), 1);
    data().execute(QStringLiteral("ROLLBACK"));
}
