// Which database a run works on and how it gets there: an external server from the settings
// file, or the private server (started or joined, database and schema made where missing).
#pragma once

#include "db/connection_settings.h"
#include "db/private_server.h"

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

// What the run does with books that are not whole.
enum class BooksUse {
    Work,    // the books must be whole; others are refused (books::BooksRefused)
    Repair,  // the books are opened as they are: to compare, back up, upgrade or restore them
    Setup,   // db init: empty books get their tables (and an external server its database)
};

class DatabaseSession {
  public:
    explicit DatabaseSession(DatabaseTarget target);
    ~DatabaseSession();

    // Connects data to the target. On the private server this starts or joins the server and
    // makes the database and its user where missing. With hold the one-program hold is taken
    // before anything else (books::BooksHeld when another program has it). Then the books are
    // looked at: empty books get their tables on the private server or for Setup (under the
    // hold; an external server's empty books are refused otherwise), the columns later versions
    // added are added, and books kept by the earlier program or damaged ones are refused unless
    // use is Repair (books::BooksRefused, nothing created). Throws DbError or AppError.
    void open(TData& data, BooksUse use = BooksUse::Work, bool hold = false);
    // The same look at the books on the open connection, after a restore replaced them: the
    // columns later versions added are added, earlier or damaged books are refused.
    void settle(TData& data, BooksUse use = BooksUse::Work, bool hold = true);
    // Disconnects data and leaves the private server (stopping it when it was the last user).
    void close(TData& data);

    PrivateServer* server() { return server_.get(); }
    const DatabaseTarget& target() const { return target_; }

  private:
    void connectTo(TData& data, bool createDatabase);

    DatabaseTarget target_;
    std::unique_ptr<PrivateServer> server_;
};
