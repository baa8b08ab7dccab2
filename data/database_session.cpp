// Opening the run's database.
#include "database_session.h"

#include "db_error.h"
#include "paths.h"
#include "schema.h"
#include "tdata.h"

#include <QFileInfo>

DatabaseTarget DatabaseTarget::resolve(const QString& configFile, const QString& serverDir) {
    DatabaseTarget t;
    if (!configFile.isEmpty() && !QFileInfo::exists(configFile))
        throw AppError(QStringLiteral("A beállítófájl nem található: ") + configFile);
    t.external = readConnectionSettings(configFile.isEmpty() ? paths::defaultConfigFile() : configFile);
    t.serverDir = serverDir.isEmpty() ? paths::defaultServerDir() : serverDir;
    return t;
}

DatabaseSession::DatabaseSession(DatabaseTarget target) : target_(std::move(target)) {}

DatabaseSession::~DatabaseSession() = default;

void DatabaseSession::open(TData& data) {
    if (target_.external) {
        data.connect(*target_.external);
        return;
    }
    if (!server_) {
        server_ = std::make_unique<PrivateServer>(target_.serverDir);
        server_->setExtraOptions(target_.serverOptions);
    }
    server_->acquire();
    ConnectionSettings s;
    s.socket = server_->socketPath();
    schema::createDatabaseAndUser(*server_, s.database, s.user);
    data.connect(s);
    schema::install(data);
}

void DatabaseSession::close(TData& data) {
    data.disconnect();
    if (server_) server_->release();
}
