// Opening the run's database.
#include "db/database_session.h"

#include "db/books_state.h"
#include "db/db_error.h"
#include "db/schema.h"
#include "db/tdata.h"
#include "files/paths.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

DatabaseTarget DatabaseTarget::resolve(const QString& configFile, const QString& serverDir) {
    DatabaseTarget t;
    if (!configFile.isEmpty() && !QFileInfo::exists(configFile))
        throw AppError(QStringLiteral("A beállítófájl nem található: ") + configFile);
    t.external =
        readConnectionSettings(configFile.isEmpty() ? paths::defaultConfigFile() : configFile);
    t.serverDir = serverDir.isEmpty() ? paths::defaultServerDir() : serverDir;
    bool given = false;
    const int linger = qEnvironmentVariableIntValue("VADUZIVEVUDO_SERVER_LINGER", &given);
    t.lingerSeconds = given && linger >= 0 ? linger : PrivateServer::kDefaultLingerSeconds;
    return t;
}

DatabaseSession::DatabaseSession(DatabaseTarget target) : target_(std::move(target)) {}

DatabaseSession::~DatabaseSession() = default;

namespace {

// Empty books are set up and later columns added only under the hold: two programs starting
// at once on new books would each make a counter row, and a restore that holds the books may
// have them empty for a moment.
void changeUnderHold(TData& data, bool keep, const std::function<void()>& change) {
    if (!data.takeUserLock()) throw books::BooksHeld();
    change();
    if (!keep) data.releaseUserLock();
}

}  // namespace

void DatabaseSession::open(TData& data, BooksUse use, bool hold) {
    // Beside the private server's data, or in the per-user data folder for an external server.
    paths::setAutomaticBackupDir(QDir(target_.serverDir).filePath(QStringLiteral("mentes")));
    connectTo(data, use == BooksUse::Setup);
    if (hold && !data.takeUserLock()) throw books::BooksHeld();
    settle(data, use, hold);
}

void DatabaseSession::settle(TData& data, BooksUse use, bool hold) {
    const books::Inspection found = books::inspect(data);
    using books::State;
    if (found.state == State::Whole) return;
    if (found.state == State::Empty) {
        // New books: the private server makes them at its first start, db init anywhere.
        if (!target_.external || use == BooksUse::Setup)
            changeUnderHold(data, hold, [&] { schema::install(data); });
        else if (use != BooksUse::Repair)
            throw books::BooksRefused(State::Empty, books::emptyText(data.databaseName()), {});
        return;
    }
    if (use == BooksUse::Repair) return;
    if (found.state == State::Later) {
        // Columns with defaults on a table that is there: nothing is lost by adding them.
        changeUnderHold(data, hold, [&] {
            for (const QString& s : schema::laterColumnStatements()) data.execute(s);
        });
        return;
    }
    if (found.state == State::Earlier)
        throw books::BooksRefused(State::Earlier, books::upgradeText(), found.missing);
    throw books::BooksRefused(State::Damaged, books::damagedText(data, found.missing),
                              found.missing);
}

void DatabaseSession::connectTo(TData& data, bool createDatabase) {
    if (target_.external) {
        try {
            data.connect(*target_.external);
        } catch (const DbError& e) {
            if (!createDatabase || e.code() != QLatin1String("1049"))
                throw;  // 1049: unknown database
            // An empty database loses nothing; its tables come under the hold.
            schema::createDatabase(*target_.external);
            data.connect(*target_.external);
        }
        return;
    }
    if (!server_) {
        server_ = std::make_unique<PrivateServer>(target_.serverDir);
        server_->setExtraOptions(target_.serverOptions);
        server_->setLinger(target_.lingerSeconds);
    }
    server_->acquire();
    ConnectionSettings s;
    s.socket = server_->socketPath();
    if (!target_.database.isEmpty()) s.database = target_.database;
    schema::createDatabaseAndUser(*server_, s.database, s.user);
    data.connect(s);
    PrivateServer* server = server_.get();
    data.setServerReviver([server] { server->revive(); });
}

void DatabaseSession::close(TData& data) {
    data.setServerReviver({});
    data.disconnect();
    if (server_) server_->release();
}
