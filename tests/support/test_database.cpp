// The test binary's private server.
#include "tests/support/test_database.h"

#include "db/query.h"

#include "db/books_state.h"
#include "db/database_session.h"
#include "db/db_error.h"
#include "db/private_server.h"
#include "db/schema.h"
#include "patterns/handover.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

namespace {
// A single TestDatabase is made on the first call of get() and kept until shutdown() deletes it.
// Its constructor picks a shared or an own server, opens a session on data_ and then the tables.
// The tests work through that one data_: cleanTables() brings it back to a known start, load()
// fills it and rows() reads it back. admin() and documentedUser() go over a separate connection to
// the same socket, so they need a session that is already open.
TestDatabase* g_db = nullptr;
}

// Members are destroyed in reverse order: the session goes first, and only then is the folder that
// may hold its server removed.
struct TestDatabase::Impl {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/vzt-XXXXXX")};
    std::unique_ptr<DatabaseSession> session;
};

namespace {

// The database of this test program on the shared server: VZ_TEST_DATABASE, else named after
// the program, so that programs running side by side never share tables.
QString databaseName() {
    QString name = qEnvironmentVariable("VZ_TEST_DATABASE");
    if (name.isEmpty())
        name = QStringLiteral("t_") +
               QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
    // Lowering comes before the filter, which would otherwise turn each capital into an
    // underscore: "Query-Test" gives "query_test", not "_uery__est".
    name = name.toLower();
    for (QChar& c : name)
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))))
            c = QLatin1Char('_');
    // MariaDB takes database names of at most 64 characters.
    return name.left(64);
}

}  // namespace

TestDatabase::TestDatabase() : impl_(new Impl) {
    try {
        if (!impl_->dir.isValid()) throw AppError(QStringLiteral("no temporary folder"));
        DatabaseTarget target;
        const QString shared = qEnvironmentVariable("VZ_TEST_SERVER_DIR");
        if (!shared.isEmpty()) {
            // One server for the whole run (ctest stops it at the end): a database per program.
            target.serverDir = shared;
            target.lingerSeconds = 120;
            target.database = databaseName();
        } else {
            target.serverDir = impl_->dir.path() + QStringLiteral("/server");
            // Small buffers: a server of this program's own.
            target.serverOptions = {QStringLiteral("--innodb-buffer-pool-size=32M"),
                                    QStringLiteral("--innodb-log-file-size=16M")};
        }
        database_ = target.database.isEmpty() ? QStringLiteral("lirabo") : target.database;
        impl_->session = std::make_unique<DatabaseSession>(target);
        impl_->session->open(data_, BooksUse::Repair);
        // A test of an earlier run may have left its books without a table: they start whole.
        if (books::inspect(data_).state != books::State::Whole) {
            QStringList tables;
            QSqlQuery q = data_.run(QStringLiteral("SHOW TABLES"));
            while (q.next()) tables << QLatin1Char('`') + q.value(0).toString() + QLatin1Char('`');
            if (!tables.isEmpty())
                data_.execute(QStringLiteral("DROP TABLE ") + tables.join(QStringLiteral(", ")));
            schema::install(data_);
        }
        data_.openTables();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "FATAL: the test database server could not be started: %s\n",
                     e.what());
        std::exit(1);
    }
}

// data_ is a member, so it is still alive while the session closes it here.
TestDatabase::~TestDatabase() {
    if (impl_->session) impl_->session->close(data_);
    delete impl_;
}

TestDatabase& TestDatabase::get() {
    if (!g_db) g_db = new TestDatabase();
    return *g_db;
}

// Deleting null does nothing, so a run that never called get() may call this too. The reset lets a
// later get() start afresh instead of returning a deleted object.
void TestDatabase::shutdown() {
    delete g_db;
    g_db = nullptr;
}

PrivateServer& TestDatabase::server() {
    return *impl_->session->server();
}

// User and password keep their defaults here; documentedUser() fills them in on its copy.
ConnectionSettings TestDatabase::settings() const {
    ConnectionSettings s;
    s.socket = impl_->session->server()->socketPath();
    s.database = database_;
    return s;
}

// An empty result means that the file could not be opened for writing.
QString TestDatabase::writeConfig(const QString& dir, const QString& given) const {
    const QString database = given.isEmpty() ? database_ : given;
    const QString path = QDir(dir).filePath(QStringLiteral("vaduzivevudo.conf"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    // The temporary stream flushes when this statement ends and f closes on return, so the caller
    // finds a complete file.
    QTextStream(&f) << "[database]\nsocket=" << settings().socket
                    << "\nuser=lirabo\ndatabase=" << database << "\n";
    return path;
}

void TestDatabase::cleanTables() {
    for (auto& q : data_.queries()) q->restoreStored();
    {
        // The books' own nf and munka too (a test may have let its runs work on them); the
        // connection's scratch tables are made again, empty, at the next statement.
        const ScratchAside books(data_);
        for (const QString& t : TData::tableNames())
            data_.execute(QStringLiteral("TRUNCATE TABLE `%1`").arg(t));
    }
    // The record of year openings decides what a later opening carries: each test starts without
    // one.
    data_.execute(QStringLiteral("TRUNCATE TABLE nyitas"));
    // The record of postings decides which month is posted already.
    data_.execute(QStringLiteral("TRUNCATE TABLE feladas"));
    // With it go the charges the openings kept for their undo.
    Query& kept = data_.ZQ11;
    kept.close();
    kept.setSql(
        QStringLiteral("SELECT table_name AS t FROM information_schema.tables WHERE "
                       "table_schema = DATABASE() AND table_name LIKE 'eloiras\\_nyitas\\_%'"));
    kept.open();
    QStringList keptTables;
    for (int r = 0; r < kept.rowCount(); ++r) keptTables << kept.textAt(r, QStringLiteral("t"));
    kept.close();
    for (const QString& t : keptTables) data_.execute(QStringLiteral("DROP TABLE `%1`").arg(t));
    data_.execute(QStringLiteral("INSERT INTO sorszam (sJel, sEsorszam) VALUES ('0', '0')"));
    handOver() = HandOver();
}

QStringList TestDatabase::rows(const QString& sql) {
    // A query of its own: a test may be looking at what a named query holds.
    Query q(data_, QStringLiteral("testRows"));
    q.setSql(sql);
    q.open();
    QStringList out;
    for (int r = 0; r < q.rowCount(); ++r) {
        QStringList fields;
        for (const QString& f : q.fieldNames()) fields << q.textAt(r, f);
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

// Only a ";" at the end of a line splits. Two statements on one line, "INSERT ...; INSERT ...;",
// reach execute() in one call with the inner ";" kept.
void TestDatabase::load(const QString& sql) {
    QString current;
    for (const QString& raw : sql.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--"))) continue;
        current += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            // Trimming removes the line end first, so that chop(1) takes the ";" and not the
            // newline.
            current = current.trimmed();
            current.chop(1);
            data_.execute(current);
            current.clear();
        }
    }
    // The last statement may come without its ";".
    if (!current.trimmed().isEmpty()) data_.execute(current.trimmed());
}

ConnectionSettings TestDatabase::documentedUser(const QString& user, const QString& password) {
    // Backslashes are doubled before the quotes are escaped: a'b becomes a\'b. The other way
    // round, the backslash just added would be doubled and the quote would end the string.
    QString quoted = password;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\''), QStringLiteral("\\'"));
    // Dropping first lets a test ask for the same user again with another password.
    admin(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(user));
    admin(QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY '%2'").arg(user, quoted));
    admin(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, ALTER, INDEX, "
                         "CREATE TEMPORARY TABLES ON %1.* TO '%2'@'localhost'")
              .arg(database_, user));
    ConnectionSettings s = settings();
    s.user = user;
    s.password = password;
    return s;
}

void TestDatabase::admin(const QString& sql) {
    const QString name = QStringLiteral("vz-test-admin");
    // The error text outlives the block below, whose database and query objects must be gone
    // before removeDatabase(); Qt warns of a connection still in use otherwise.
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setUserName(PrivateServer::adminUser());
        db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + settings().socket);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(sql)) failure = q.lastError().text();
        }
    }
    // The connection is removed before the throw, so a failed statement leaves no connection of
    // this name behind for the next call.
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty()) throw DbError(failure);
}
