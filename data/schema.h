// Installing the schema and, on the private server, the database and its user.
#pragma once

#include <QString>
#include <QStringList>

class TData;
class PrivateServer;

namespace schema {

// The statements of schema.sql, in order.
QStringList statements();
// Creates what is missing: the eleven tables and the counter row. Idempotent. Throws DbError.
void install(TData& data);
// On the private server, as its administrator: the database (latin2, Hungarian collation) and
// the user that owns it. Idempotent. Throws DbError.
void createDatabaseAndUser(const PrivateServer& server, const QString& database, const QString& user);

}  // namespace schema
