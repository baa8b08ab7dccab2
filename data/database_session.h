// Which database a run works on and how it gets there: an external server from the settings
// file, or the private server (started or joined, database and schema made where missing).
#pragma once

#include "connection_settings.h"
#include "private_server.h"

#include <QString>
#include <memory>
#include <optional>

class TData;

struct DatabaseTarget {
    std::optional<ConnectionSettings> external;  // empty: the private server
    QString serverDir;                           // the private server's folder
    QStringList serverOptions;                   // extra private-server options (tests)
    int lingerSeconds = 0;  // how long the private server stays up after its last user
    QString database;       // the private server's database; empty: the program's own

    // The target a run uses: the settings file when it exists (the given one or the default),
    // else the private server in the given folder (or the default one), which stays up for
    // VADUZIVEVUDO_SERVER_LINGER seconds (default 300) after the last program left.
    static DatabaseTarget resolve(const QString& configFile, const QString& serverDir);
};

class DatabaseSession {
  public:
    explicit DatabaseSession(DatabaseTarget target);
    ~DatabaseSession();

    // Connects data to the target. On the private server this starts or joins the server and
    // makes the database, its user and the schema where missing. Throws DbError or AppError.
    // With createMissing an external server's missing database is created and the schema
    // installed there too (the set-up command); otherwise only the private server makes them.
    void open(TData& data, bool createMissing = false);
    // Disconnects data and leaves the private server (stopping it when it was the last user).
    void close(TData& data);

    PrivateServer* server() { return server_.get(); }
    const DatabaseTarget& target() const { return target_; }

  private:
    DatabaseTarget target_;
    std::unique_ptr<PrivateServer> server_;
};
