// One private MariaDB server per test binary, started on first use in a temporary folder with
// the program's own code, and clean tables for every test.
#pragma once

#include "db/connection_settings.h"
#include "db/query.h"
#include "db/tdata.h"
#include "patterns/refusal.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>

#include <ostream>

class PrivateServer;

// Readable QStrings in assertion messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class TestDatabase {
  public:
    // Starts the server on first use; a test binary that cannot have one fails loudly.
    static TestDatabase& get();
    // Stops the server if it was started (called by the test main).
    static void shutdown();

    TData& data() { return data_; }
    PrivateServer& server();
    // Settings that reach the test server's database over its socket.
    ConnectionSettings settings() const;
    // Writes a settings file for --config into dir and returns its path; the database defaults
    // to this program's.
    QString writeConfig(const QString& dir, const QString& database = {}) const;
    // This program's database (its own on a shared server).
    const QString& database() const { return database_; }

    // Empties every table, puts back the counter row, gives the queries back their stored
    // statements and clears the hand-over strings.
    void cleanTables();
    // Runs statements separated by ";" at line ends ("--" lines are comments).
    void load(const QString& sql);
    QStringList rows(const QString& sql);
    // Runs one statement as the server's administrator (database set-up of tests).
    void admin(const QString& sql);
    // A user made anew with the rights the README documents for an external server's user, on
    // this program's database; the settings that log in as it.
    ConnectionSettings documentedUser(const QString& user, const QString& password);

  private:
    TestDatabase();
    ~TestDatabase();
    struct Impl;
    Impl* impl_;
    QString database_;
    TData data_;
};

// A test with clean tables.
class DbTest : public ::testing::Test {
  protected:
    void SetUp() override { TestDatabase::get().cleanTables(); }
    TData& data() { return TestDatabase::get().data(); }
    void load(const QString& sql) { TestDatabase::get().load(sql); }
    // The rows of a SELECT, each its fields as text joined by "|", for comparing whole tables.
    QStringList rows(const QString& sql) { return TestDatabase::get().rows(sql); }
    // The first field of the first row as text; empty without a row.
    QString scalar(const QString& sql) {
        Query q(data(), QStringLiteral("testScalar"));
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? QString() : q.text(q.fieldNames().value(0));
    }
    qint64 count(const QString& sql) { return scalar(sql).toLongLong(); }
};

// How an operation ended, readable in assertions: "done", "refused" or "failed".
inline std::string outcome(const Refusal& refusal) {
    if (!refusal) return "done";
    return refusal.failed ? "failed" : "refused";
}

// The connection's scratch table of code sums, made beforehand with a check that refuses the rows
// matching condition (a test on mFosszeg or mAosszeg): a fill keeps the table it finds, so its
// copy fails there. Dropped again by its guard.
struct FailingCodeSums {
    FailingCodeSums(TData& d, const QString& condition) : data(d) {
        data.execute(QStringLiteral("CREATE TEMPORARY TABLE vz_code_sums (moKod VARCHAR(6) NULL, "
                                    "mFosszeg DECIMAL(18,4) NULL, mAosszeg DECIMAL(18,4) NULL, "
                                    "mPkod VARCHAR(6) NULL, CONSTRAINT test_fail CHECK (NOT (%1))) "
                                    "DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci")
                         .arg(condition));
    }
    ~FailingCodeSums() {
        data.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS vz_code_sums"));
    }
    FailingCodeSums(const FailingCodeSums&) = delete;
    FailingCodeSums& operator=(const FailingCodeSums&) = delete;
    TData& data;
};
