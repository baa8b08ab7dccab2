// A hung, killed or dead database server: the running statement fails with a Hungarian message
// within the timeout, nothing half-done is stored, and the next action connects again and takes
// the books back (or says that another program has them).
#include "db/db_error.h"
#include "db/private_server.h"
#include "db/transaction.h"
#include "tests/support/server_process.h"
#include "tests/support/test_database.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

namespace {

const QString kLost = QStringLiteral("Megszakadt a kapcsolat az adatbázissal.");

qint64 serverPid() {
    return serverPid(TestDatabase::get().server().dir());
}

class ConnectionLoss : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        pid_ = serverPid();
        ASSERT_TRUE(alive(pid_));
    }

    // The server is shared by the whole binary: it answers again, and the data module holds a
    // working connection without the books' hold, whatever the test left behind.
    void TearDown() override {
        if (stopped_) ::kill(static_cast<pid_t>(pid_), SIGCONT);
        other_.disconnect();
        TData& d = data();
        for (int attempt = 0; attempt < 3; ++attempt) {
            d.beginUserAction();
            try {
                d.execute(QStringLiteral("SELECT 1"));
                break;
            } catch (const DbError&) {
            }
        }
        d.releaseUserLock();
        EXPECT_FALSE(d.connectionLost());
    }

    // The signal is delivered on its own time: the server counts as stopped once every thread is.
    void stopServer() {
        ASSERT_EQ(::kill(static_cast<pid_t>(pid_), SIGSTOP), 0);
        stopped_ = true;
        QDeadlineTimer deadline(10000);
        while (!allThreadsStopped() && !deadline.hasExpired()) QThread::msleep(5);
        ASSERT_TRUE(allThreadsStopped());
    }
    bool allThreadsStopped() const { return ::allThreadsStopped(pid_); }
    void resumeServer() {
        ::kill(static_cast<pid_t>(pid_), SIGCONT);
        stopped_ = false;
    }
    QString connectionId() { return rows(QStringLiteral("SELECT CONNECTION_ID()")).value(0); }
    void killConnection(const QString& id) {
        TestDatabase::get().admin(QStringLiteral("KILL CONNECTION ") + id);
    }
    // Whether the data module's present connection holds the books.
    bool holdsTheBooks() {
        return rows(QStringLiteral(
                   "SELECT IS_USED_LOCK(CONCAT('vaduzivevudo:', DATABASE())) = CONNECTION_ID()")) ==
               QStringList{QStringLiteral("1")};
    }
    // The text of the DbError the statement raises; empty when it succeeds.
    QString failureOf(const QString& sql, QString* detail = nullptr) {
        try {
            data().execute(sql);
        } catch (const DbError& e) {
            if (detail) *detail = e.detail();
            return e.text();
        }
        return {};
    }

    qint64 pid_ = 0;
    bool stopped_ = false;
    TData other_;
};

TEST_F(ConnectionLoss, HungServerFailsWithinTheTimeoutAndTheTransactionIsNotContinuedElsewhere) {
    ASSERT_TRUE(data().takeUserLock());
    {
        TransactionGuard guard(data());
        data().execute(
            QStringLiteral("INSERT INTO fej (fBszam, fSzoveg) VALUES ('1', 'első fele')"));
        stopServer();
        QString detail;
        EXPECT_EQ(failureOf(QStringLiteral(
                                "INSERT INTO fej (fBszam, fSzoveg) VALUES ('2', 'második fele')"),
                            &detail),
                  kLost);
        EXPECT_FALSE(detail.isEmpty()) << "the server's own text stays as the detail";
        EXPECT_TRUE(data().connectionLost());
        resumeServer();
        // The server answers again, but the rest of this transaction would be stored alone.
        EXPECT_EQ(
            failureOf(QStringLiteral("INSERT INTO fej (fBszam, fSzoveg) VALUES ('3', 'harmadik')")),
            kLost);
        EXPECT_THROW(guard.commit(), DbError);
    }
    // The next action connects again, takes the books back, and finds nothing half-done.
    data().beginUserAction();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM fej")), QStringList{QStringLiteral("0")});
    EXPECT_FALSE(data().connectionLost());
    EXPECT_TRUE(holdsTheBooks());
}

TEST_F(ConnectionLoss, KilledConnectionFailsTheStatementAndTheNextStatementReconnects) {
    ASSERT_TRUE(data().takeUserLock());
    const QString before = connectionId();
    killConnection(before);
    Query& q = data().ZQ10;
    q.setSql(QStringLiteral("SELECT fBszam FROM fej WHERE fBszam = :p0"));
    q.bindText(QStringLiteral("p0"), QStringLiteral("1"));
    try {
        q.open();
        FAIL() << "a killed connection answered";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), kLost);
        EXPECT_TRUE(e.connectionLost());
    }
    EXPECT_FALSE(q.isOpen());

    // Outside a transaction the next statement connects again, with the session's strict rules.
    q.open();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_NE(connectionId(), before);
    EXPECT_TRUE(holdsTheBooks());
    EXPECT_EQ(rows(QStringLiteral("SELECT @@SESSION.sql_mode LIKE '%STRICT_ALL_TABLES%'")),
              QStringList{QStringLiteral("1")});
    data().execute(QStringLiteral("INSERT INTO fej (fBszam, fSzoveg) VALUES ('1', 'megmarad')"));
    EXPECT_EQ(rows(QStringLiteral("SELECT fSzoveg FROM fej")),
              QStringList{QStringLiteral("megmarad")});
}

TEST_F(ConnectionLoss, TransactionLeftOpenByAFailedActionEndsWithTheNextAction) {
    data().execute(QStringLiteral("START TRANSACTION"));
    data().execute(QStringLiteral("INSERT INTO fej (fBszam, fSzoveg) VALUES ('1', 'félbemaradt')"));
    killConnection(connectionId());
    const QString insert = QStringLiteral("INSERT INTO fej (fBszam, fSzoveg) VALUES ('2', 'vége')");
    EXPECT_EQ(failureOf(insert), kLost);
    // The action gave up without a ROLLBACK: its later statements still belong to it.
    EXPECT_EQ(failureOf(insert), kLost);
    data().beginUserAction();
    EXPECT_EQ(failureOf(insert), QString());
    EXPECT_EQ(rows(QStringLiteral("SELECT fSzoveg FROM fej")), QStringList{QStringLiteral("vége")});
}

TEST_F(ConnectionLoss, AnotherProgramThatTookTheBooksMeanwhileStopsThisOne) {
    ASSERT_TRUE(data().takeUserLock());
    killConnection(connectionId());
    other_.connect(TestDatabase::get().settings());
    ASSERT_TRUE(other_.takeUserLock());

    EXPECT_EQ(failureOf(QStringLiteral("SELECT 1")), kLost);
    const QString insert =
        QStringLiteral("INSERT INTO fej (fBszam, fSzoveg) VALUES ('1', 'nem szabad')");
    EXPECT_EQ(failureOf(insert), TData::lockLostText());
    EXPECT_EQ(failureOf(insert), TData::lockLostText())
        << "every action is refused while the other holds the books";
    other_.ZQ11.setSql(QStringLiteral("SELECT COUNT(*) AS n FROM fej"));
    other_.ZQ11.open();
    EXPECT_EQ(other_.ZQ11.integer(QStringLiteral("n")), 0)
        << "nothing was written beside the other program";

    other_.releaseUserLock();
    EXPECT_EQ(failureOf(insert), QString()) << "the books are free again";
    EXPECT_TRUE(holdsTheBooks());
}

TEST_F(ConnectionLoss, PrivateServerThatDiedIsStartedAgain) {
    data().execute(QStringLiteral("INSERT INTO fej (fBszam, fSzoveg) VALUES ('1', 'lemezen')"));
    ASSERT_EQ(::kill(static_cast<pid_t>(pid_), SIGKILL), 0);
    QDeadlineTimer deadline(20000);
    while (alive(pid_) && !deadline.hasExpired()) QThread::msleep(10);
    ASSERT_FALSE(alive(pid_));

    EXPECT_EQ(failureOf(QStringLiteral("SELECT 1")), kLost);
    EXPECT_EQ(rows(QStringLiteral("SELECT fSzoveg FROM fej")),
              QStringList{QStringLiteral("lemezen")})
        << "the server was started again and committed work survived";
    EXPECT_TRUE(alive(serverPid()));
    EXPECT_NE(serverPid(), pid_);
}

TEST_F(ConnectionLoss, CliOnAHungServerEndsWithTheMessageAndExit3) {
    QTemporaryDir dir;
    const QString config = TestDatabase::get().writeConfig(dir.path());
    stopServer();
    QProcess cli;
    cli.start(QStringLiteral(VZ_CLI_PROGRAM),
              {QStringLiteral("--config"), config, QStringLiteral("--workdir"),
               dir.filePath(QStringLiteral("work")), QStringLiteral("balances")});
    const bool ended = cli.waitForFinished(120000);
    resumeServer();
    ASSERT_TRUE(ended) << "the command hung";
    EXPECT_EQ(cli.exitCode(), 3);
    // The command reads its settings file (here missing, which it tells) before the books.
    const QString err = QString::fromUtf8(cli.readAllStandardError()).trimmed();
    EXPECT_TRUE(err.endsWith(QStringLiteral("\nAz adatbázis-kiszolgáló nem válaszol.")) ||
                err == QStringLiteral("Az adatbázis-kiszolgáló nem válaszol."))
        << err.toStdString();
}

}  // namespace
