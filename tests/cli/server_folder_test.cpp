// The private server's folder as the command-line tool uses it, through real runs of the tool:
// relative folders are taken from where the command starts, db stop on a folder without a server
// says so, a script of commands leaves one linger watcher that every end of the server ends, and
// a server that dies under a command leaves no driver noise on stderr.
#include "db/db_error.h"
#include "db/tdata.h"
#include "tests/support/server_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

#include <gtest/gtest.h>

namespace {

// The built tool is started as a separate process for each command, and the tests watch which
// server processes it leaves behind. cli runs one command to its end and returns a CliRun, whose
// exit stays -1 if the command had to be killed; prepare does the set-up for it and for the long
// demo run that one test drives itself. The linger time reaches the tool through the environment.
// Processes are tied to a test by its temporary folder, which allEnded and TearDown use to find
// them.
struct CliRun {
    int exit = -1;
    QString out, err;
};

// Sets the process up without starting it. The directory in from is the one against which relative
// folders on the command line have to be taken.
void prepare(QProcess& p, const QStringList& args, const QString& from, int lingerSeconds) {
    p.setProgram(QStringLiteral(VZ_CLI_PROGRAM));
    p.setArguments(args);
    p.setWorkingDirectory(from);
    // The variables of the test process are kept and one is added; an environment holding the
    // linger time alone would lose PATH and the rest.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VADUZIVEVUDO_SERVER_LINGER"), QString::number(lingerSeconds));
    p.setProcessEnvironment(env);
}

CliRun cli(const QStringList& args, const QString& from, int lingerSeconds = 0) {
    QProcess p;
    prepare(p, args, from, lingerSeconds);
    p.start();
    CliRun r;
    // A command that overstays five minutes is killed and comes back with exit -1 and empty texts,
    // which matches no exit code expected here.
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exit = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Waits (within a generous bound) until nothing of the folder runs any more.
bool allEnded(const QString& dir, qint64 server) {
    // The limit is 60 seconds. A linger time well above it proves that something other than its
    // running out ended the server.
    QDeadlineTimer deadline(60000);
    while ((alive(server) || !processesNaming(dir).isEmpty()) && !deadline.hasExpired())
        QThread::msleep(50);
    // Looked up afresh, so an end that falls together with the deadline still counts.
    return !alive(server) && processesNaming(dir).isEmpty();
}

class ServerFolder : public ::testing::Test {
  protected:
    // Whatever a failed check left running: the servers and watchers of the test's folders.
    void TearDown() override {
        for (qint64 pid : processesNaming(tmp.path())) ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    QStringList in(const QString& srv) {
        return {QStringLiteral("--server-dir"), tmp.filePath(srv), QStringLiteral("--workdir"),
                tmp.filePath(QStringLiteral("work"))};
    }
    // The server's socket lies below this folder, and Linux allows a socket path only about 107
    // characters, so a long template could keep the server from starting.
    QTemporaryDir tmp{QDir::tempPath() + QStringLiteral("/vzf-XXXXXX")};
};

}  // namespace

TEST_F(ServerFolder, RelativeFoldersAreTakenFromWhereTheCommandStarts) {
    const QString start = tmp.path();
    const QStringList relative{QStringLiteral("--server-dir"), QStringLiteral("t200/srv2"),
                               QStringLiteral("--workdir"), QStringLiteral("t200/work2")};
    const QString srv = tmp.filePath(QStringLiteral("t200/srv2"));

    // The linger of 300 seconds keeps the server up after the command has ended, so that its pid
    // can be read and db stop finds something to stop.
    const CliRun first =
        cli(relative + QStringList{QStringLiteral("partner"), QStringLiteral("list")}, start, 300);
    ASSERT_EQ(first.exit, 0) << first.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(srv + QStringLiteral("/data/mysql")));
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath(QStringLiteral("t200/work2/site.ini"))));
    // This folder would appear if the tool went into its working folder first and resolved
    // --server-dir from there.
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("t200/work2/t200"))))
        << "the server folder was taken inside the working folder";
    const qint64 server = serverPid(srv);
    ASSERT_TRUE(alive(server));

    // Another spelling of the same folder, from another folder, stops that server.
    const CliRun stop =
        cli({QStringLiteral("--server-dir=./srv2/"), QStringLiteral("--workdir=work2"),
             QStringLiteral("db"), QStringLiteral("stop")},
            tmp.filePath(QStringLiteral("t200")));
    EXPECT_EQ(stop.exit, 0) << stop.err.toStdString();
    // The linger of 300 seconds is far longer than allEnded waits, so passing means that db stop
    // ended them.
    EXPECT_TRUE(allEnded(srv, server)) << "the server and its watcher end with db stop";
}

TEST_F(ServerFolder, DbStopOnAFolderWithoutAServerSaysSo) {
    QDir().mkpath(tmp.filePath(QStringLiteral("empty")));
    // This folder has the data/mysql of a server that ran once, but no process. Stopping it is
    // then no error: exit 0 and nothing on stderr.
    QDir().mkpath(tmp.filePath(QStringLiteral("stopped/data/mysql")));
    const struct {
        const char* folder;
        int exit;
    } cases[] = {{"nothing/there", 1}, {"empty", 1}, {"stopped", 0}};
    for (const auto& c : cases) {
        const QString folder = QString::fromUtf8(c.folder);
        const CliRun r = cli({QStringLiteral("--server-dir"), folder, QStringLiteral("--workdir"),
                              QStringLiteral("work"), QStringLiteral("db"), QStringLiteral("stop")},
                             tmp.path());
        EXPECT_EQ(r.exit, c.exit) << c.folder << ": " << r.err.toStdString();
        // The folder was given relative to tmp, yet the message has to name it with its full path.
        const QString told = c.exit == 0 ? QString()
                                         : QStringLiteral(
                                               "Ebben a könyvtárban nincs adatbázis-kiszolgáló: "
                                               "%1 Ellenőrizze a könyvtár nevét "
                                               "(--server-dir)!\n")
                                               .arg(tmp.filePath(folder));
        EXPECT_EQ(r.err.toStdString(), told.toStdString()) << c.folder;
    }
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("nothing"))))
        << "asking made no folder";
}

// Each command's exit used to leave a watcher of its own for the whole linger time.
TEST_F(ServerFolder, AScriptOfCommandsLeavesOneWatcherThatEveryEndOfTheServerEnds) {
    enum class End { DbStop, Killed, LingerOver };
    const struct {
        const char* name;
        End end;
        // In seconds. It has to outlast the pause between two commands, and for LingerOver it must
        // also run out within the time allEnded waits, hence 4 there against 120.
        int linger;
    } cases[] = {{"db stop", End::DbStop, 120},
                 {"the server killed", End::Killed, 120},
                 {"the linger over", End::LingerOver, 4}};
    for (const auto& c : cases) {
        // Each case has a server folder of its own; "db stop" becomes db-stop.
        const QString srv =
            tmp.filePath(QString::fromUtf8(c.name).replace(QLatin1Char(' '), QLatin1Char('-')));
        // If each command left its own watcher, the count below would be 20 or 3 instead of 1.
        const int commands = c.end == End::DbStop ? 20 : 3;
        for (int i = 0; i < commands; ++i) {
            const CliRun r = cli(in(QDir(srv).dirName()) +
                                     QStringList{QStringLiteral("partner"), QStringLiteral("list")},
                                 tmp.path(), c.linger);
            ASSERT_EQ(r.exit, 0) << c.name << ": " << r.err.toStdString();
        }
        const qint64 server = serverPid(srv);
        ASSERT_TRUE(alive(server)) << c.name;
        EXPECT_EQ(processesNaming(srv).size(), 1) << c.name << ": one watcher after the commands";
        switch (c.end) {
            case End::DbStop: {
                const CliRun stop =
                    cli(in(QDir(srv).dirName()) +
                            QStringList{QStringLiteral("db"), QStringLiteral("stop")},
                        tmp.path());
                EXPECT_EQ(stop.exit, 0) << stop.err.toStdString();
                break;
            }
            case End::Killed:
                ::kill(static_cast<pid_t>(server), SIGKILL);
                break;
            // Nothing to do, as the 4 seconds run out while allEnded waits.
            case End::LingerOver:
                break;
        }
        EXPECT_TRUE(allEnded(srv, server)) << c.name;
    }
}

// Qt's driver warns when a prepared statement is let go over a broken connection; the user has
// been told of the loss in the program's words already.
TEST_F(ServerFolder, AServerThatDiesUnderACommandLeavesNoDriverNoise) {
    const QString srv = tmp.filePath(QStringLiteral("srv"));
    ASSERT_EQ(
        cli(in(QStringLiteral("srv")) + QStringList{QStringLiteral("db"), QStringLiteral("init")},
            tmp.path(), 300)
            .exit,
        0);
    QProcess demo;
    prepare(demo,
            in(QStringLiteral("srv")) +
                QStringList{QStringLiteral("demo"), QStringLiteral("--flats"),
                            QStringLiteral("3000"), QStringLiteral("--years"), QStringLiteral("5")},
            tmp.path(), 0);
    demo.start();
    ASSERT_TRUE(demo.waitForStarted());
    // Killed while the demo writes its rows many a statement, through prepared statements.
    TData probe;
    // The process list shows the statements of other accounts only to a privileged user, so the
    // probe logs in as root over the socket in the server folder.
    ConnectionSettings root;
    root.socket = srv + QStringLiteral("/mysqld.sock");
    root.user = QStringLiteral("root");
    probe.connect(root);
    Query& q = probe.ZQ10;
    // The pattern needs a second group of values, as in "VALUES (..),(..". It is anchored at
    // INSERT, so the probe's own SELECT is not counted.
    q.setSql(QStringLiteral(
        "SELECT COUNT(*) AS n FROM information_schema.processlist WHERE info LIKE 'INSERT INTO "
        "%VALUES (%),(%'"));
    QDeadlineTimer deadline(240000);
    do {
        QThread::msleep(50);
        try {
            q.open();
        } catch (const DbError& e) {
            // FAIL leaves the test at once; the destructor of QProcess then kills the demo, and
            // TearDown the server.
            FAIL() << e.text().toStdString();
        }
    } while (q.integer(QStringLiteral("n")) == 0 && demo.state() == QProcess::Running &&
             !deadline.hasExpired());
    // Disconnected before the kill, so only the demo meets a broken connection.
    probe.disconnect();
    // The loop also ends when the demo does, and then there would be no running command to cut
    // off.
    ASSERT_EQ(demo.state(), QProcess::Running) << "the demo ended before the kill";
    ::kill(static_cast<pid_t>(serverPid(srv)), SIGKILL);
    ASSERT_TRUE(demo.waitForFinished(240000));
    EXPECT_EQ(demo.exitCode(), 3);
    const QString err = QString::fromUtf8(demo.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("Megszakadt a kapcsolat"))) << err.toStdString();
    // Qt's MySQL driver names this class in its warnings.
    EXPECT_FALSE(err.contains(QStringLiteral("QMYSQLResult"))) << err.toStdString();
}
