// Applying schema.sql.
#include "db/schema.h"

#include "db/connection_settings.h"
#include "db/db_error.h"
#include "db/private_server.h"
#include "db/tdata.h"

#include <QAtomicInt>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// Resources of a static library are registered by hand, from the global namespace.
static void loadSchemaResource() {
    Q_INIT_RESOURCE(data);
}

namespace schema {

// Splits by line, not by SQL grammar: a statement ends where a trimmed line ends with a semicolon.
// In schema.sql the semicolon must therefore be the last thing on its line, with no comment after
// it, and the last statement needs one too, since text left in current at the end is not returned.
QStringList statements() {
    loadSchemaResource();
    QFile f(QStringLiteral(":/data/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("schema.sql is missing from the program"));
    QStringList out;
    QString current;
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("--")) || line.isEmpty()) continue;
        // The line breaks are kept because readDeclaredTables() later takes a statement apart line
        // by line.
        current += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            // Trimming removes the last line break, so the one character chopped is the semicolon.
            // It also puts the first keyword at position 0, where the patterns anchored with ^
            // look for it.
            current = current.trimmed();
            current.chop(1);
            out.append(current);
            current.clear();
        }
    }
    return out;
}

void install(TData& data) {
    // File order matters: an ALTER TABLE needs the table that an earlier statement creates.
    for (const QString& s : statements()) data.execute(s);
}

namespace {

const QRegularExpression& createHead() {
    static const QRegularExpression re(
        QStringLiteral("^CREATE TABLE IF NOT EXISTS\\s+(\\w+)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}
const QRegularExpression& addColumn() {
    static const QRegularExpression re(
        QStringLiteral("^ALTER TABLE\\s+(\\w+)\\s+ADD COLUMN IF NOT EXISTS\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Relies on the layout of schema.sql: the CREATE TABLE head on the first line, then one column or
// key to a line. From "nev varchar(30)," the text before the first space, "nev", is taken as the
// column.
QList<DeclaredTable> readDeclaredTables() {
    static const QRegularExpression keyLine(
        QStringLiteral("^(PRIMARY|UNIQUE|KEY|INDEX|CONSTRAINT|\\))"),
        QRegularExpression::CaseInsensitiveOption);
    QList<DeclaredTable> out;
    for (const QString& s : statements()) {
        if (const QRegularExpressionMatch m = createHead().match(s); m.hasMatch()) {
            DeclaredTable t{m.captured(1), {}, {}};
            const QStringList lines = s.split(QLatin1Char('\n'));
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QString line = lines[i].trimmed();
                if (line.isEmpty() || keyLine.match(line).hasMatch()) continue;
                t.columns << line.section(QLatin1Char(' '), 0, 0);
            }
            out << t;
        } else if (const QRegularExpressionMatch a = addColumn().match(s); a.hasMatch()) {
            // The table must already be in the list and be spelled exactly as in its CREATE TABLE,
            // as this comparison heeds case; otherwise the later column is recorded nowhere.
            for (DeclaredTable& t : out)
                if (t.name == a.captured(1)) t.laterColumns << a.captured(2);
        }
    }
    return out;
}

}  // namespace

const QList<DeclaredTable>& declaredTables() {
    // The text is parsed at the first call and the result kept until the program ends. If reading
    // throws, nothing is kept and the next call tries again.
    static const QList<DeclaredTable> tables = readDeclaredTables();
    return tables;
}

QStringList laterColumnStatements() {
    QStringList out;
    for (const QString& s : statements())
        if (addColumn().match(s).hasMatch()) out << s;
    return out;
}

namespace {

// A backtick inside the name is doubled so that it can't end the identifier: a`b becomes `a``b`.
QString ident(QString s) {
    return QLatin1Char('`') + s.replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
}
// The backslash is doubled as well as the quote, because MySQL reads it as an escape inside a
// string: a\b'c becomes 'a\\b''c'.
QString literal(QString s) {
    return QLatin1Char('\'') +
           s.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
               .replace(QLatin1Char('\''), QLatin1String("''")) +
           QLatin1Char('\'');
}

// Runs set-up statements on a connection of their own, without a default database. The names
// in them are quoted identifiers of our own settings, never user input.
void runSetup(const ConnectionSettings& settings, const QStringList& statements) {
    static QAtomicInt counter;
    // addDatabase replaces a connection that has the same name, so each run takes the next number;
    // the atomic counter keeps runs in different threads apart.
    const QString name = QStringLiteral("vz-setup-%1").arg(counter.fetchAndAddRelaxed(1));
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        // A socket, when set, wins: host and port are then not passed on.
        if (!settings.socket.isEmpty()) {
            db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + settings.socket);
        } else {
            db.setHostName(settings.host);
            db.setPort(settings.port);
        }
        if (!db.open()) {
            // An error raised by Qt itself, such as a driver that isn't loaded, may carry no
            // server text, so the general text stands in. An empty failure would count as success
            // below.
            failure = db.lastError().databaseText();
            if (failure.isEmpty()) failure = db.lastError().text();
        } else {
            QSqlQuery q(db);
            for (const QString& s : statements)
                if (!q.exec(s)) {
                    // The first failure ends the run. Statements already carried out stay in
                    // effect, as nothing is rolled back.
                    failure = q.lastError().databaseText();
                    break;
                }
            db.close();
        }
    }
    // The block above has ended, so db and q are gone; Qt requires this before a connection is
    // removed. Throwing comes last so that a failed run doesn't leave its connection behind.
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty()) throw DbError(failure);
}

}  // namespace

void createDatabaseAndUser(const PrivateServer& server, const QString& database,
                           const QString& user) {
    ConnectionSettings admin;
    admin.user = PrivateServer::adminUser();
    admin.socket = server.socketPath();
    // The grant comes last since it names the user made just before it. A database that already
    // exists is left as it is, with the character set and collation it has.
    runSetup(
        admin,
        {
            QStringLiteral(
                "CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET latin2 COLLATE latin2_hungarian_ci")
                .arg(ident(database)),
            QStringLiteral("CREATE USER IF NOT EXISTS %1@'localhost'").arg(literal(user)),
            QStringLiteral("GRANT ALL PRIVILEGES ON %1.* TO %2@'localhost'")
                .arg(ident(database), literal(user)),
        });
}

// The database is named in the statement and not in the connection, because connecting to one that
// doesn't exist yet would fail.
void createDatabase(const ConnectionSettings& settings) {
    runSetup(
        settings,
        {QStringLiteral(
             "CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET latin2 COLLATE latin2_hungarian_ci")
             .arg(ident(settings.database))});
}

}  // namespace schema
