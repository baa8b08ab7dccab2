// Installing the schema and, on the private server, the database and its user.
#pragma once

#include <QString>
#include <QStringList>

class TData;
class PrivateServer;
struct ConnectionSettings;

namespace schema {

// The statements of schema.sql, in order.
QStringList statements();
// Creates what is missing: the eleven tables and the counter row. Idempotent. Throws DbError.
void install(TData& data);
// On the private server, as its administrator: the database (latin2, Hungarian collation) and
// the user that owns it. Idempotent. Throws DbError.
void createDatabaseAndUser(const PrivateServer& server, const QString& database,
                           const QString& user);
// On an external server, as the configured user: the database, where the user may create it.
void createDatabase(const ConnectionSettings& settings);

}  // namespace schema
