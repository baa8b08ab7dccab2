// Opening the run's database.
#include "database_session.h"

#include "db_error.h"
#include "paths.h"
#include "schema.h"
#include "tdata.h"

#include <QDir>
#include <QFileInfo>

DatabaseTarget DatabaseTarget::resolve(const QString& configFile, const QString& serverDir) {
    DatabaseTarget t;
    // Only a file named by the caller must exist. A missing default file is no error: it leaves
    // external empty, which selects the private server.
    if (!configFile.isEmpty() && !QFileInfo::exists(configFile))
        throw AppError(QStringLiteral("A beállítófájl nem található: ") + configFile);
    t.external =
        readConnectionSettings(configFile.isEmpty() ? paths::defaultConfigFile() : configFile);
    t.serverDir = serverDir.isEmpty() ? paths::defaultServerDir() : serverDir;
    bool given = false;
    // given turns true only when the variable holds an integer, so an unset or unreadable value
    // takes the default, as does a negative one; 0 is accepted.
    const int linger = qEnvironmentVariableIntValue("VADUZIVEVUDO_SERVER_LINGER", &given);
    t.lingerSeconds = given && linger >= 0 ? linger : PrivateServer::kDefaultLingerSeconds;
    return t;
}

DatabaseSession::DatabaseSession(DatabaseTarget target) : target_(std::move(target)) {}

DatabaseSession::~DatabaseSession() = default;

void DatabaseSession::open(TData& data, bool createMissing) {
    // Beside the private server's data, or in the per-user data folder for an external server.
    paths::setAutomaticBackupDir(QDir(target_.serverDir).filePath(QStringLiteral("mentes")));
    if (target_.external) {
        try {
            data.connect(*target_.external);
        } catch (const DbError& e) {
            if (!createMissing || e.code() != QLatin1String("1049"))
                throw;  // 1049: unknown database
            schema::createDatabase(*target_.external);
            data.connect(*target_.external);
        }
        if (createMissing) schema::install(data);
        return;
    }
    // The server object outlives close, so a later open acquires the same one again with the
    // options it was given the first time.
    if (!server_) {
        server_ = std::make_unique<PrivateServer>(target_.serverDir);
        server_->setExtraOptions(target_.serverOptions);
        server_->setLinger(target_.lingerSeconds);
    }
    // The order matters: the database and the user must exist before connect logs in with them,
    // and the schema is installed over that connection.
    server_->acquire();
    ConnectionSettings s;
    s.socket = server_->socketPath();
    if (!target_.database.isEmpty()) s.database = target_.database;
    schema::createDatabaseAndUser(*server_, s.database, s.user);
    data.connect(s);
    schema::install(data);
    // The lambda holds a bare pointer to the server this session owns, so data must not call it
    // once the session is gone; close takes it back.
    PrivateServer* server = server_.get();
    data.setServerReviver([server] { server->revive(); });
}

void DatabaseSession::close(TData& data) {
    // The reviver goes first, so that it cannot start the server again during the shutdown. The
    // server is released last because the connection depends on it.
    data.setServerReviver({});
    data.disconnect();
    if (server_) server_->release();
}
