// Installing the schema and, on the private server, the database and its user.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TData;
class PrivateServer;
struct ConnectionSettings;

namespace schema {

// The statements of schema.sql, in order.
QStringList statements();
// Creates what is missing: the tables and the counter row. Idempotent. Throws DbError. Only
// empty books and the upgrade are installed: anything else that lacks a table has lost data.
void install(TData& data);

// The columns schema.sql gives a table: those its CREATE TABLE names, and those an ALTER TABLE
// adds later (columns with defaults that earlier versions of this program did not have yet).
struct DeclaredTable {
    QString name;
    QStringList columns;
    QStringList laterColumns;
};
// Every table of schema.sql, in its order, read from the text alone (no statement runs).
const QList<DeclaredTable>& declaredTables();
// The ALTER TABLE statements that add the later columns.
QStringList laterColumnStatements();
// On the private server, as its administrator: the database (latin2, Hungarian collation) and
// the user that owns it. Idempotent. Throws DbError.
void createDatabaseAndUser(const PrivateServer& server, const QString& database,
                           const QString& user);
// On an external server, as the configured user: the database, where the user may create it.
void createDatabase(const ConnectionSettings& settings);

}  // namespace schema
