// Applying schema.sql.
#include "schema.h"

#include "db_error.h"
#include "private_server.h"
#include "tdata.h"

#include <QAtomicInt>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// Resources of a static library are registered by hand, from the global namespace.
static void loadSchemaResource() { Q_INIT_RESOURCE(data); }

namespace schema {

// Splits by line, not by parsing SQL: a statement ends only where a trimmed line ends with a
// semicolon. A semicolon inside a line does not split, and a remark after the closing semicolon
// would join the statement to the next one. Text after the last closing semicolon is not returned.
QStringList statements() {
    loadSchemaResource();
    QFile f(QStringLiteral(":/data/schema.sql"));
    if (!f.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("schema.sql is missing from the program"));
    QStringList out;
    QString current;
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // Whole comment lines go first, since one ending in a semicolon would otherwise close the
        // statement being collected.
        if (line.startsWith(QLatin1String("--")) || line.isEmpty()) continue;
        current += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            // The newline added above has to be trimmed off, so that chop(1) takes the semicolon
            // and not the line break.
            current = current.trimmed();
            current.chop(1);
            out.append(current);
            current.clear();
        }
    }
    return out;
}

// Stops at the first statement that fails, because execute throws; the statements before it have
// already run.
void install(TData& data) {
    for (const QString& s : statements()) data.execute(s);
}

void createDatabaseAndUser(const PrivateServer& server, const QString& database, const QString& user) {
    // Gives each call a connection name of its own; addDatabase would replace a connection already
    // registered under the same name.
    static QAtomicInt counter;
    const QString name = QStringLiteral("vz-admin-%1").arg(counter.fetchAndAddRelaxed(1));
    // Carries the error out of the block below. The handle and the query must be destroyed before
    // removeDatabase, and a throw from inside would skip the removal.
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setUserName(PrivateServer::adminUser());
        db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + server.socketPath());
        if (!db.open()) {
            failure = db.lastError().databaseText();
            if (failure.isEmpty()) failure = db.lastError().text();
        } else {
            // Names are quoted identifiers of our own settings, never user input in a statement.
            auto ident = [](QString s) { return QLatin1Char('`') + s.replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`'); };
            // Doubles backslashes and quotes: o'b becomes 'o''b'.
            auto literal = [](QString s) { return QLatin1Char('\'') + s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); };
            const QStringList stmts{
                QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET latin2 COLLATE latin2_hungarian_ci").arg(ident(database)),
                QStringLiteral("CREATE USER IF NOT EXISTS %1@'localhost'").arg(literal(user)),
                QStringLiteral("GRANT ALL PRIVILEGES ON %1.* TO %2@'localhost'").arg(ident(database), literal(user)),
            };
            QSqlQuery q(db);
            for (const QString& s : stmts)
                if (!q.exec(s)) {
                    failure = q.lastError().databaseText();
                    break;
                }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty()) throw DbError(failure);
}

}  // namespace schema
