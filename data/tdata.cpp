// The data module's connection, queries and report registry.
#include "tdata.h"

#include "db_error.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Not owned: setInstance only stores the pointer, and the destructor clears it if it still points
// to the object being destroyed.
TData* g_instance = nullptr;
QAtomicInt g_connectionCounter;

// Prefers the server's own message, then the driver's, and falls back on Qt's combined text only
// when both are empty.
QString errorText(const QSqlError& e) {
    QString t = e.databaseText();
    if (t.isEmpty()) t = e.driverText();
    if (t.isEmpty()) t = e.text();
    return t;
}
}  // namespace

const QStringList& TData::tableNames() {
    static const QStringList names{
        QStringLiteral("fej"),     QStringLiteral("tetelek"),  QStringLiteral("partner"),
        QStringLiteral("sorszam"), QStringLiteral("kod"),      QStringLiteral("kontir"),
        QStringLiteral("eloiras"), QStringLiteral("nf"),       QStringLiteral("munka"),
        QStringLiteral("meloiras"), QStringLiteral("oszlopkod")};
    return names;
}

// The number in each name is the column's position, 1 to 32: nine names written out, nF10 to nF17,
// nA18, then seven pairs from nF19, nA20 to nF31, nA32. The loop over pairs steps by two, so i
// names the nF column and i + 1 the nA column after it.
const QStringList& TData::nfMoneyColumns() {
    static const QStringList cols = [] {
        QStringList c{QStringLiteral("nF1"), QStringLiteral("nA2"), QStringLiteral("nOsszesen3"),
                      QStringLiteral("nF4"), QStringLiteral("nA5"), QStringLiteral("nOsszesen6"),
                      QStringLiteral("nA7"), QStringLiteral("nA8"), QStringLiteral("nA9")};
        for (int i = 10; i <= 17; ++i) c << QStringLiteral("nF%1").arg(i);
        c << QStringLiteral("nA18");
        for (int i = 19; i <= 31; i += 2) c << QStringLiteral("nF%1").arg(i) << QStringLiteral("nA%1").arg(i + 1);
        return c;
    }();
    return cols;
}

// The 32 money columns stand between six leading fields and two closing ones, 40 in all. ZQ80 is
// declared with this list, so a change here changes that query's fields too.
const QStringList& TData::nfFields() {
    static const QStringList fields = [] {
        QStringList f{QStringLiteral("nID"),    QStringLiteral("nBszam"),   QStringLiteral("nTkelt"),
                      QStringLiteral("nKkelt"), QStringLiteral("nEredeti"), QStringLiteral("nSzoveg")};
        f << nfMoneyColumns() << QStringLiteral("nPkod") << QStringLiteral("nHo");
        return f;
    }();
    return fields;
}

// The counter makes the connection name unique to each object, so that two of them in one process
// do not replace each other's entry in Qt's connection registry. No connection is opened here;
// that waits for connect.
TData::TData(QObject* parent)
    : QObject(parent),
      connectionName_(QStringLiteral("ZCon1-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1))),
      ZQ10(add(QStringLiteral("ZQ10"))),
      ZQ11(add(QStringLiteral("ZQ11"))),
      ZQ12(add(QStringLiteral("ZQ12"))),
      ZQ20(add(QStringLiteral("ZQ20"))),
      ZQ21(add(QStringLiteral("ZQ21"))),
      ZQ22(add(QStringLiteral("ZQ22"))),
      ZQ30(add(QStringLiteral("ZQ30"))),
      ZQ31(add(QStringLiteral("ZQ31"), QStringLiteral("SELECT * FROM partner"))),
      ZQ40(add(QStringLiteral("ZQ40"))),
      ZQ41(add(QStringLiteral("ZQ41"))),
      ZQ50(add(QStringLiteral("ZQ50"))),
      ZQ60(add(QStringLiteral("ZQ60"), QStringLiteral("SELECT * FROM kontir"),
               {QStringLiteral("kID"), QStringLiteral("kMegn"), QStringLiteral("kOkod"),
                QStringLiteral("kSzorzo"), QStringLiteral("kPkod"), QStringLiteral("kEkelt"),
                QStringLiteral("km2"), QStringLiteral("kFo"), QStringLiteral("kosszeg")})),
      ZQ70(add(QStringLiteral("ZQ70"), QStringLiteral("SELECT * FROM eloiras"))),
      ZQ71(add(QStringLiteral("ZQ71"))),
      ZQ80(add(QStringLiteral("ZQ80"), QStringLiteral("SELECT * FROM nf"), nfFields())),
      ZQ81(add(QStringLiteral("ZQ81"))),
      ZQ90(add(QStringLiteral("ZQ90"),
               QStringLiteral("SELECT * FROM munka JOIN oszlopkod ON oszlopkod.oKod = munka.moKod "
                              "JOIN partner ON partner.pKod = munka.mPkod"))),
      ZQ91(add(QStringLiteral("ZQ91"))),
      ZQ100(add(QStringLiteral("ZQ100"))),
      ZQ101(add(QStringLiteral("ZQ101"))),
      ZQ110(add(QStringLiteral("ZQ110"), QStringLiteral("SELECT * FROM oszlopkod"),
                {QStringLiteral("oID"), QStringLiteral("oKod"), QStringLiteral("oMegn"),
                 QStringLiteral("oSor"), QStringLiteral("oOszlop")})),
      ZQ111(add(QStringLiteral("ZQ111"))) {
    // Several report names may share one query: frDBDataSet2 and frDBDataSet4 both point to ZQ90,
    // and only the latter carries the owesSomething condition. The entries hold addresses of this
    // object's queries and are valid only as long as it lives.
    datasets_ = {
        {QStringLiteral("frDBDataSet1"), &ZQ81, {}},
        {QStringLiteral("frDBDataSet2"), &ZQ90, {}},
        {QStringLiteral("frDBDataSet3"), &ZQ31, {}},
        {QStringLiteral("frDBDataSet4"), &ZQ90, &TData::owesSomething},
        {QStringLiteral("frDBDataSet5"), &ZQ20, {}},
        {QStringLiteral("frDBDataSet6"), &ZQ30, {}},
        {QStringLiteral("frDBDataSet7"), &ZQ110, {}},
    };
}

// The disconnect is needed because Qt's registry would otherwise keep the connection after the
// object is gone. It runs in the destructor body, while the queries it closes still exist.
TData::~TData() {
    if (g_instance == this) g_instance = nullptr;
    disconnect();
}

// Each query is allocated separately, so the returned reference stays valid when queries_ grows
// and moves its pointers.
Query& TData::add(const QString& name, const QString& stored, const QStringList& declared) {
    queries_.push_back(std::make_unique<Query>(*this, name, stored, declared));
    return *queries_.back();
}

// Ignores case, so zq10 finds ZQ10; an unknown name gives nullptr. The pointer stays owned by this
// object.
Query* TData::query(const QString& name) {
    for (auto& q : queries_)
        if (q->name().compare(name, Qt::CaseInsensitive) == 0) return q.get();
    return nullptr;
}

// Any earlier connection is dropped first, and with it the user lock, before settings_ changes:
// the lock's name is built from settings_.database, so releasing it later would name the wrong
// lock.
void TData::connect(const ConnectionSettings& settings) {
    disconnect();
    settings_ = settings;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName_);
    if (!db.isValid()) throw DbError(QStringLiteral("A MySQL adatbázis-meghajtó (QMYSQL) nem érhető el."));
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    QString options;
    // A socket takes precedence: when one is set, host and port are not passed on at all.
    if (!settings.socket.isEmpty()) {
        options = QStringLiteral("UNIX_SOCKET=") + settings.socket;
    } else {
        db.setHostName(settings.host);
        db.setPort(settings.port);
    }
    db.setConnectOptions(options);
    if (!db.open()) {
        // Text and code are read while the handle still exists; the next steps discard it.
        const QString reason = errorText(db.lastError());
        const QString code = db.lastError().nativeErrorCode();
        // Qt wants no handle left in use when a connection is removed, so the local one is emptied
        // first. With the entry gone, connected() answers false after a failed open.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        throw DbError(reason, code);
    }
    // Every statement of the system is valid under these rules; no automatic reconnect is ever
    // asked for, so a lost connection fails the running operation.
    execute(QStringLiteral(
        "SET SESSION sql_mode = 'STRICT_ALL_TABLES,ONLY_FULL_GROUP_BY,NO_ZERO_DATE,"
        "NO_ZERO_IN_DATE,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'"));
}

// May be called repeatedly, also before the first connect: without a registered connection it only
// closes the queries. They are closed first because their results depend on the connection.
void TData::disconnect() {
    for (auto& q : queries_) q->close();
    if (!QSqlDatabase::contains(connectionName_)) return;
    {
        // The false keeps Qt from opening a closed connection just to shut it down. The enclosing
        // block ends the handle's life before removeDatabase.
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isOpen()) {
            // Must come before close, as the release is itself a statement on this connection.
            if (lockHeld_) releaseUserLock();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName_);
    // Also covers a connection that was already closed, where no release was sent: the server
    // frees such a lock when its session ends.
    lockHeld_ = false;
}

bool TData::connected() const {
    return QSqlDatabase::contains(connectionName_) &&
           QSqlDatabase::database(connectionName_, false).isOpen();
}

// The false stops Qt from reopening a closed connection unasked; a new session would have neither
// the session's sql_mode nor its user lock.
QSqlDatabase TData::db() const { return QSqlDatabase::database(connectionName_, false); }

void TData::execute(const QString& sql) {
    QSqlQuery q(db());
    if (!q.exec(sql)) throw DbError(errorText(q.lastError()));
}

// LIMIT 0 fetches no rows but still fails if a table is missing or may not be read, so the first
// unusable table shows up here as a DbError.
void TData::openTables() {
    for (const QString& t : tableNames()) {
        QSqlQuery q(db());
        if (!q.exec(QStringLiteral("SELECT * FROM `%1` LIMIT 0").arg(t)))
            throw DbError(errorText(q.lastError()));
    }
}

// The zero timeout makes the server answer at once: 1 when the lock was obtained, 0 when another
// session has it. A NULL answer converts to 0 and also counts as refused. The lock name is
// server-wide, so it includes the database: for lirabo it is vaduzivevudo:lirabo, and books in
// other databases are not blocked.
bool TData::takeUserLock() {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT GET_LOCK(?, 0)"));
    q.addBindValue(QStringLiteral("vaduzivevudo:") + settings_.database);
    if (!q.exec() || !q.next()) throw DbError(errorText(q.lastError()));
    lockHeld_ = q.value(0).toInt() == 1;
    return lockHeld_;
}

// Has to run on the session that took the lock and build the same name. The result is ignored, so
// a failed release does not throw, which matters as the destructor gets here through disconnect.
void TData::releaseUserLock() {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT RELEASE_LOCK(?)"));
    q.addBindValue(QStringLiteral("vaduzivevudo:") + settings_.database);
    q.exec();
    lockHeld_ = false;
}

// Returns a pointer into datasets_, or nullptr for an unknown name; case is ignored.
const ReportDataset* TData::reportDataset(const QString& name) const {
    for (const auto& d : datasets_)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

// Names must match exactly, case included. Var1 is the text 1 and Var2 the number 2; nullopt tells
// the caller that the name is not one of these.
std::optional<QVariant> TData::frReport1Variable(const QString& name) {
    if (name == QLatin1String("Var1")) return QVariant(QStringLiteral("1"));
    if (name == QLatin1String("Var2")) return QVariant(2);
    return std::nullopt;
}

// Strictly more than zero: felso 1500 and also 1000 give 500 and pass, while equal amounts or a
// larger also do not.
bool TData::owesSomething(const Query& q) { return q.number(QStringLiteral("felso")) - q.number(QStringLiteral("also")) > 0; }

TData* TData::instance() { return g_instance; }
void TData::setInstance(TData* data) { g_instance = data; }
