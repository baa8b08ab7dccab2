// The private server: first start initialises, later users join, stale files after a crash are
// cleaned, the last user stops it; one program at a time holds the books.
#include "db/private_server.h"
#include "db/database_session.h"
#include "db/db_error.h"
#include "db/tdata.h"

#include <unistd.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include "tests/support/server_process.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace {

const QStringList kSmall{QStringLiteral("--innodb-buffer-pool-size=32M"),
                         QStringLiteral("--innodb-log-file-size=16M")};

DatabaseTarget targetIn(const QString& dir) {
    DatabaseTarget t;
    t.serverDir = dir;
    t.serverOptions = kSmall;
    return t;
}

}  // namespace

TEST(PrivateServer, FirstStartInitialisesLaterUsersJoinLastStops) {
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/vzs-XXXXXX"));
    const QString dir = tmp.path() + QStringLiteral("/srv");
    PrivateServer first(dir), second(dir);
    first.setExtraOptions(kSmall);
    second.setExtraOptions(kSmall);

    first.acquire();
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/data/mysql")));
    EXPECT_TRUE(first.answering());
    const qint64 pid = serverPid(dir);
    ASSERT_TRUE(alive(pid));
    EXPECT_EQ(QFileInfo(dir).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    second.acquire();
    EXPECT_EQ(serverPid(dir), pid) << "the second user joins the running server";
    first.release();
    EXPECT_TRUE(alive(pid)) << "a user is left";
    EXPECT_TRUE(second.answering());
    second.release();
    EXPECT_FALSE(alive(pid)) << "the last user stops the server";
    EXPECT_FALSE(QFileInfo::exists(first.socketPath()));

    // The next start reuses the data folder.
    first.acquire();
    EXPECT_TRUE(first.answering());
    first.release();
}

TEST(PrivateServer, RecoversFromACrash) {
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/vzs-XXXXXX"));
    const QString dir = tmp.path() + QStringLiteral("/srv");
    {
        DatabaseSession session(targetIn(dir));
        TData data;
        session.open(data);
        data.execute(QStringLiteral("INSERT INTO fej (fBszam, fSzoveg) VALUES ('1', 'megmarad')"));
        const qint64 pid = serverPid(dir);
        ASSERT_TRUE(alive(pid));
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        for (int i = 0; i < 400 && alive(pid); ++i) QThread::msleep(10);
        data.disconnect();
    }
    // The killed server left its socket and pid file; a program that died leaves its lock too.
    // A fake socket file stands in for the former when the server removed it on the way down.
    QFile stale(dir + QStringLiteral("/mysqld.sock"));
    if (!stale.exists()) {
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.close();
    }
    QFile pidFile(dir + QStringLiteral("/mariadbd.pid"));
    ASSERT_TRUE(pidFile.open(QIODevice::WriteOnly));
    pidFile.write("999999\n");
    pidFile.close();

    DatabaseSession session(targetIn(dir));
    TData data;
    session.open(data);
    Query& q = data.ZQ10;
    q.setSql(QStringLiteral("SELECT fSzoveg FROM fej"));
    q.open();
    EXPECT_EQ(q.text(QStringLiteral("fSzoveg")), QStringLiteral("megmarad"))
        << "committed work survives";
    session.close(data);
    EXPECT_FALSE(alive(serverPid(dir)));
}

TEST(PrivateServer, OneProgramAtATimeWorksOnTheBooks) {
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/vzs-XXXXXX"));
    const QString dir = tmp.path() + QStringLiteral("/srv");
    DatabaseSession s1(targetIn(dir)), s2(targetIn(dir));
    TData d1, d2;
    s1.open(d1);
    s2.open(d2);
    EXPECT_TRUE(d1.takeUserLock());
    EXPECT_FALSE(d2.takeUserLock()) << "a second program is refused at once";
    // The hold goes with the program: a dead or closed first program frees the books.
    s1.close(d1);
    EXPECT_TRUE(d2.takeUserLock());
    s2.close(d2);
    EXPECT_FALSE(TData::lockRefusalText().isEmpty());
}

TEST(PrivateServer, ExternalSettingsThatReachNothingFail) {
    DatabaseTarget t;
    ConnectionSettings s;
    s.socket = QDir::tempPath() + QStringLiteral("/vz-no-such-server.sock");
    s.password = QStringLiteral("titok");
    t.external = s;
    DatabaseSession session(t);
    TData data;
    try {
        session.open(data);
        FAIL() << "connected to nothing";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.text().contains(QStringLiteral("titok"))) << "the password is never shown";
        // Told in Hungarian, naming where the settings point; the server's words are the detail.
        EXPECT_EQ(e.text(),
                  QStringLiteral("Az adatbázis-kiszolgáló nem érhető el (%1). Ellenőrizze, "
                                 "hogy fut-e, és hogy a beállítófájl jó helyet ad-e meg!")
                      .arg(s.socket));
        EXPECT_FALSE(e.detail().isEmpty());
    }
    EXPECT_FALSE(data.connected());
}

// A login the server refuses and a database it lacks are told in the user's words.
TEST(PrivateServer, RefusedLoginsAndMissingBooksAreToldInHungarian) {
    const ConnectionSettings good = TestDatabase::get().settings();
    ConnectionSettings wrongPassword = good, wrongUser = good, noBooks = good;
    wrongPassword.password = QStringLiteral("rossz-jelszó");
    wrongUser.user = QStringLiteral("senki");
    noBooks.database = QStringLiteral("nincs_ilyen_konyv");
    const struct {
        const ConnectionSettings& settings;
        QString text;
    } cases[] = {
        {wrongPassword, QStringLiteral("Az adatbázis-kiszolgáló nem engedte be a(z) lirabo "
                                       "felhasználót. Ellenőrizze a felhasználónevet és a "
                                       "jelszót a beállítófájlban!")},
        {wrongUser, QStringLiteral("Az adatbázis-kiszolgáló nem engedte be a(z) senki "
                                   "felhasználót. Ellenőrizze a felhasználónevet és a jelszót a "
                                   "beállítófájlban!")},
        // A user without rights beyond its own books cannot tell a missing one from a closed one.
        {noBooks, QStringLiteral("Nincs nincs_ilyen_konyv nevű adatbázis a kiszolgálón, vagy a(z) "
                                 "lirabo felhasználó nem érheti el. Ellenőrizze a beállítófájlt!")},
    };
    for (const auto& c : cases) {
        TData data;
        try {
            data.connect(c.settings);
            ADD_FAILURE() << "connected: " << c.text.toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.text(), c.text) << e.detail().toStdString();
            EXPECT_FALSE(e.text().contains(QStringLiteral("rossz")));
        }
    }
}

TEST(PrivateServer, StaysUpForItsLingerAfterTheLastUserThenStops) {
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/vzs-XXXXXX"));
    const QString dir = tmp.path() + QStringLiteral("/srv");
    PrivateServer user(dir), other(dir);
    user.setExtraOptions(kSmall);
    user.setLinger(2);
    user.acquire();
    const qint64 pid = serverPid(dir);
    user.release();
    EXPECT_TRUE(alive(pid)) << "a script's next command finds it running";

    // A program back within the linger keeps it; the stop waits for the linger after it left.
    other.acquire();
    EXPECT_EQ(serverPid(dir), pid);
    EXPECT_FALSE(PrivateServer(dir).stopUnused()) << "db stop leaves a server in use";
    other.setLinger(2);
    other.release();
    QThread::msleep(1000);
    EXPECT_TRUE(alive(pid));
    for (int i = 0; i < 150 && alive(pid); ++i) QThread::msleep(100);
    EXPECT_FALSE(alive(pid)) << "stopped once nobody came back";

    // db stop ends a lingering server at once.
    user.setLinger(300);
    user.acquire();
    const qint64 again = serverPid(dir);
    user.release();
    ASSERT_TRUE(alive(again));
    EXPECT_TRUE(PrivateServer(dir).stopUnused());
    EXPECT_FALSE(alive(again));
}

namespace {
void ignoreSignal(int) {}

bool isLingerProgram(const QList<qint64>& pids) {
    return pids.size() == 1 &&
           QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pids.first())))
                   .fileName() == QLatin1String("vaduzivevudo-linger");
}

// A loaded machine (ctest -j 30) may take seconds to start or end a process: wait on the process
// itself, with a bound only against a hang.
constexpr int kProcessBoundMs = 60'000;

bool endsInTime(qint64 pid) {
    QDeadlineTimer bound(kProcessBoundMs);
    while (alive(pid) && !bound.hasExpired()) QThread::msleep(50);
    return !alive(pid);
}
}  // namespace

// The desktop program catches the termination signals to close its windows first; the watcher it
// leaves behind must still end on them (a logout or shutdown sends them), not wait to be killed.
TEST(PrivateServer, TheLingerWatcherEndsOnATerminationSignal) {
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/vzs-XXXXXX"));
    const QString dir = tmp.path() + QStringLiteral("/srv");
    struct sigaction caught {
    }, before{};
    caught.sa_handler = ignoreSignal;
    sigemptyset(&caught.sa_mask);
    ::sigaction(SIGTERM, &caught, &before);
    PrivateServer user(dir);
    user.setExtraOptions(kSmall);
    user.setLinger(300);
    user.acquire();
    user.release();
    ::sigaction(SIGTERM, &before, nullptr);
    // The watcher is the small program a moment after the release has returned.
    QList<qint64> watchers = processesNaming(dir);
    for (QDeadlineTimer bound(kProcessBoundMs);
         !isLingerProgram(watchers) && !bound.hasExpired();) {
        QThread::msleep(50);
        watchers = processesNaming(dir);
    }
    ASSERT_EQ(watchers.size(), 1);
    EXPECT_TRUE(isLingerProgram(watchers)) << "not a copy of the program that left";
    ::kill(static_cast<pid_t>(watchers.first()), SIGTERM);
    EXPECT_TRUE(endsInTime(watchers.first()));
    EXPECT_TRUE(PrivateServer(dir).stopUnused());
}

TEST(PrivateServer, BufferPoolAndLogFollowTheBooksAndTheMachine) {
    constexpr qint64 mb = 1024 * 1024;
    const struct {
        qint64 books, memory;
        const char* pool;
        const char* log;
    } cases[] = {
        {20 * mb, 24 * 1024 * mb, "--innodb-buffer-pool-size=128M", "--innodb-log-file-size=96M"},
        {1000 * mb, 24 * 1024 * mb, "--innodb-buffer-pool-size=1536M",
         "--innodb-log-file-size=250M"},
        // A quarter of a small machine, even for large books.
        {3000 * mb, 2048 * mb, "--innodb-buffer-pool-size=512M", "--innodb-log-file-size=750M"},
        {20000 * mb, 0, "--innodb-buffer-pool-size=30080M", "--innodb-log-file-size=1024M"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(innodbBufferPoolOption(c.books, c.memory).toStdString(), c.pool) << c.books;
        EXPECT_EQ(innodbLogFileOption(c.books).toStdString(), c.log) << c.books;
    }
}

// A server that does not end (stopped, hung) is not reported as stopped.
TEST(PrivateServer, AStopThatDoesNotEndIsAFailure) {
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/vzs-XXXXXX"));
    const QString dir = tmp.path() + QStringLiteral("/srv");
    PrivateServer user(dir);
    user.setExtraOptions(kSmall);
    user.setLinger(300);
    user.acquire();
    const qint64 pid = serverPid(dir);
    user.release();
    ::kill(static_cast<pid_t>(pid), SIGSTOP);
    EXPECT_THROW(PrivateServer(dir).stopUnused(1500), AppError);
    ::kill(static_cast<pid_t>(pid), SIGCONT);
    for (int i = 0; i < 200 && alive(pid); ++i) QThread::msleep(50);
    EXPECT_FALSE(alive(pid)) << "the stop asked for ends it once it runs again";
}

// A server that will not start or answer is told with the log's name, not a raw piece of it.
TEST(PrivateServer, AServerThatFailsToStartOrAnswerNamesItsLog) {
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/vzs-XXXXXX"));
    const QString dir = tmp.path() + QStringLiteral("/srv");
    const QString log = QStringLiteral("\nRészletek a kiszolgáló naplójában: ") + dir +
                        QStringLiteral("/server.log");
    {
        PrivateServer first(dir);
        first.setExtraOptions(kSmall);
        first.acquire();
        first.release();
    }
    const auto failureOf = [](PrivateServer& server) {
        try {
            server.acquire(3000);
        } catch (const AppError& e) {
            return e.text();
        }
        server.release();
        return QString();
    };

    PrivateServer refused(dir);
    refused.setExtraOptions(kSmall + QStringList{QStringLiteral("--no-such-server-option")});
    EXPECT_EQ(failureOf(refused),
              QStringLiteral("Az adatbázis-kiszolgáló leállt indulás közben.") + log);

    PrivateServer user(dir);
    user.setExtraOptions(kSmall);
    user.setLinger(300);
    user.acquire();
    const qint64 pid = serverPid(dir);
    user.release();
    ::kill(static_cast<pid_t>(pid), SIGSTOP);
    PrivateServer late(dir);
    EXPECT_EQ(failureOf(late), QStringLiteral("Az adatbázis-kiszolgáló nem válaszol.") + log);
    ::kill(static_cast<pid_t>(pid), SIGCONT);
    EXPECT_TRUE(PrivateServer(dir).stopUnused());
}
