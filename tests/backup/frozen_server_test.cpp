// A server that stops answering during a backup: mariadb-dump is ended after the connection's
// own timeouts, the backup fails with a message and the earlier file stays.
#include "backup/books_backup.h"
#include "db/db_error.h"
#include "db/private_server.h"
#include "tests/backup/backup_fixture.h"
#include "tests/support/server_process.h"

#include <QDeadlineTimer>
#include <QThread>

#include <csignal>

namespace {

TEST_F(Backups, AFrozenServerEndsTheBackupWithinTheTimeouts) {
    const QString file = dir.filePath(QStringLiteral("regi.sql"));
    writeAll(file, "earlier");
    const qint64 pid = serverPid(TestDatabase::get().server().dir());
    ASSERT_TRUE(alive(pid));
    qputenv("VADUZIVEVUDO_READ_TIMEOUT", "2");
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
    QDeadlineTimer deadline(10000);
    while (!allThreadsStopped(pid) && !deadline.hasExpired()) QThread::msleep(5);
    QString text;
    try {
        backup::writeBackup(TestDatabase::get().settings(), file);
    } catch (const AppError& e) {
        text = e.text();
    }
    ::kill(static_cast<pid_t>(pid), SIGCONT);
    qunsetenv("VADUZIVEVUDO_READ_TIMEOUT");
    EXPECT_TRUE(text.contains(QStringLiteral("Az adatbázis-kiszolgáló nem válaszol.")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("A korábbi fájl változatlan maradt.")));
    EXPECT_EQ(readAll(file), "earlier");
    // The server answers again and the next backup is whole.
    backup::writeBackup(TestDatabase::get().settings(), file);
    EXPECT_TRUE(backup::checkBackupFile(file).refusal.isEmpty());
}

}  // namespace
