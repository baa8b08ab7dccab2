// A real deadlock with another program: a second connection, in a thread of its own, takes a lock
// first, waits until the connection under test waits for that lock, then asks for a lock the
// connection under test holds. The server breaks the cycle by rolling back the lighter
// transaction, and the second one is made heavy so that the one under test is that victim.
#pragma once

#include "db/connection_settings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class LockCycle {
  public:
    // first: the statement that takes the lock the connection under test will wait for; second:
    // the statement that waits for a lock the connection under test holds by then; waitedFor:
    // how the statement under test that waits for the first lock begins.
    LockCycle(const ConnectionSettings& settings, QString first, QString second, QString waitedFor)
        : settings_(settings),
          first_(std::move(first)),
          second_(std::move(second)),
          waitedFor_(std::move(waitedFor)) {
        worker_ = std::thread([this] { run(); });
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait_for(lock, std::chrono::seconds(30), [this] { return holding_ || done_; });
    }
    ~LockCycle() { finish(); }
    LockCycle(const LockCycle&) = delete;
    LockCycle& operator=(const LockCycle&) = delete;

    // Whether the first lock is held: the cycle can be closed.
    bool holding() const { return holding_; }
    // Waits for the second connection to end; what went wrong there, empty when the cycle was
    // made.
    QString finish() {
        if (worker_.joinable()) worker_.join();
        return failure_;
    }

  private:
    void run() {
        const QString name = QStringLiteral("lockCycle");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
            db.setDatabaseName(settings_.database);
            db.setUserName(settings_.user);
            db.setPassword(settings_.password);
            db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + settings_.socket);
            if (db.open()) {
                cycle(db);
                db.close();
            } else {
                failure_ = db.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(name);
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
        ready_.notify_all();
    }

    void cycle(QSqlDatabase& db) {
        QSqlQuery q(db);
        // Rows of its own make this transaction the heavier one of the cycle.
        if (!q.exec(QStringLiteral("START TRANSACTION")) ||
            !q.exec(QStringLiteral("INSERT INTO munka (mBszam) SELECT seq FROM seq_1_to_500")) ||
            !q.exec(first_)) {
            failure_ = q.lastError().text();
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            holding_ = true;
            ready_.notify_all();
        }
        // The connection under test has reached the lock when the server shows its statement
        // running (a program sees its own user's connections).
        bool waiting = false;
        for (int i = 0; i < 3000 && !waiting; ++i) {
            q.prepare(
                QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE "
                               "INFO LIKE CONCAT(?, '%') AND ID <> CONNECTION_ID()"));
            q.addBindValue(waitedFor_);
            if (!q.exec() || !q.next()) {
                failure_ = q.lastError().text();
                break;
            }
            waiting = q.value(0).toInt() > 0;
            if (!waiting) QThread::msleep(10);
        }
        if (!waiting && failure_.isEmpty())
            failure_ = QStringLiteral("the connection under test never waited for the lock");
        if (waiting && !q.exec(second_)) failure_ = q.lastError().text();
        q.exec(QStringLiteral("ROLLBACK"));
    }

    ConnectionSettings settings_;
    QString first_;
    QString second_;
    QString waitedFor_;
    QString failure_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::atomic<bool> holding_{false};
    bool done_ = false;
    std::thread worker_;
};
