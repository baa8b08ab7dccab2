// The data module's connection, queries and report registry.
#include "db/tdata.h"

#include "db/db_error.h"
#include "db/schema.h"

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {
QAtomicInt g_connectionCounter;

QString errorText(const QSqlError& e) {
    QString t = e.databaseText();
    if (t.isEmpty()) t = e.driverText();
    if (t.isEmpty()) t = e.text();
    return t;
}

// The server as the settings name it: its socket, or its host and port.
QString serverPlace(const ConnectionSettings& s) {
    return s.socket.isEmpty() ? QStringLiteral("%1:%2").arg(s.host).arg(s.port) : s.socket;
}

// A connection that could not be made, in the user's words, naming what the settings point at
// (never the password); the server's own text stays the detail. Other refusals keep the server's
// text.
QString connectFailureText(const QString& code, const ConnectionSettings& s) {
    if (code == QLatin1String("2002") || code == QLatin1String("2003") ||
        code == QLatin1String("2005")) {
        const QString where = serverPlace(s);
        return QStringLiteral(
                   "Az adatbázis-kiszolgáló nem érhető el (%1). Ellenőrizze, hogy fut-e, és hogy "
                   "a beállítófájl jó helyet ad-e meg!")
            .arg(where);
    }
    if (code == QLatin1String("1045"))
        return QStringLiteral(
                   "Az adatbázis-kiszolgáló nem engedte be a(z) %1 felhasználót. Ellenőrizze a "
                   "felhasználónevet és a jelszót a beállítófájlban!")
            .arg(s.user);
    if (code == QLatin1String("1044"))
        return QStringLiteral(
                   "Nincs %1 nevű adatbázis a kiszolgálón, vagy a(z) %2 felhasználó nem érheti el. "
                   "Ellenőrizze a beállítófájlt!")
            .arg(s.database, s.user);
    if (code == QLatin1String("1049"))
        return QStringLiteral("Nincs %1 nevű adatbázis a kiszolgálón. Ellenőrizze a beállítófájlt!")
            .arg(s.database);
    return {};
}

// The hold's name from the database as the server resolves it: lower_case_table_names 1 and 2
// compare database names without regard to case.
QString holdName(const QString& database, int lowerCaseTableNames) {
    return QStringLiteral("vaduzivevudo:") +
           (lowerCaseTableNames != 0 ? database.toLower() : database);
}
}  // namespace

const QStringList& TData::tableNames() {
    static const QStringList names{
        QStringLiteral("fej"),      QStringLiteral("tetelek"),  QStringLiteral("partner"),
        QStringLiteral("sorszam"),  QStringLiteral("kod"),      QStringLiteral("kontir"),
        QStringLiteral("eloiras"),  QStringLiteral("nf"),       QStringLiteral("munka"),
        QStringLiteral("meloiras"), QStringLiteral("oszlopkod")};
    return names;
}

const QStringList& TData::nfMoneyColumns() {
    static const QStringList cols = [] {
        QStringList c{QStringLiteral("nF1"), QStringLiteral("nA2"), QStringLiteral("nOsszesen3"),
                      QStringLiteral("nF4"), QStringLiteral("nA5"), QStringLiteral("nOsszesen6"),
                      QStringLiteral("nA7"), QStringLiteral("nA8"), QStringLiteral("nA9")};
        for (int i = 10; i <= 17; ++i) c << QStringLiteral("nF%1").arg(i);
        c << QStringLiteral("nA18");
        for (int i = 19; i <= 31; i += 2)
            c << QStringLiteral("nF%1").arg(i) << QStringLiteral("nA%1").arg(i + 1);
        return c;
    }();
    return cols;
}

const QStringList& TData::nfFields() {
    static const QStringList fields = [] {
        QStringList f{QStringLiteral("nID"),      QStringLiteral("nBszam"),
                      QStringLiteral("nTkelt"),   QStringLiteral("nKkelt"),
                      QStringLiteral("nEredeti"), QStringLiteral("nSzoveg")};
        f << nfMoneyColumns() << QStringLiteral("nPkod") << QStringLiteral("nHo");
        return f;
    }();
    return fields;
}

const QStringList& TData::scratchTableNames() {
    static const QStringList names{QStringLiteral("nf"), QStringLiteral("munka")};
    return names;
}

namespace {
// schema.sql's definitions of the scratch tables, made temporary. LIKE cannot copy a table to a
// temporary one of the same name, and the books' table may be of an earlier shape.
const QStringList& scratchDefinitions() {
    static const QStringList made = [] {
        QStringList out;
        for (const QString& table : TData::scratchTableNames()) {
            const QString head = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (").arg(table);
            for (const QString& s : schema::statements()) {
                if (!s.startsWith(head, Qt::CaseInsensitive)) continue;
                out << QStringLiteral("CREATE TEMPORARY TABLE %1 (").arg(table) +
                           s.mid(head.size());
            }
        }
        if (out.size() != TData::scratchTableNames().size())
            throw AppError(QStringLiteral("schema.sql lacks a scratch table"));
        return out;
    }();
    return made;
}
}  // namespace

void TData::makeScratchTables() {
    scratchMade_ = true;
    try {
        for (const QString& s : scratchDefinitions()) run(s);
    } catch (...) {
        scratchMade_ = false;
        throw;
    }
}

ScratchAside::ScratchAside(TData& data) : data_(data) {
    data_.openOnFirstUse();
    ++data_.scratchAside_;
    if (!data_.scratchMade_) return;
    data_.scratchMade_ = false;
    try {
        data_.run(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") +
                  TData::scratchTableNames().join(QStringLiteral(", ")));
    } catch (...) {
        --data_.scratchAside_;
        throw;
    }
}

ScratchAside::~ScratchAside() {
    --data_.scratchAside_;
}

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
    datasets_ = {
        {QStringLiteral("frDBDataSet1"), &ZQ81, {}},
        {QStringLiteral("frDBDataSet2"), &ZQ90, {}},
        {QStringLiteral("frDBDataSet3"), &ZQ31, {}},
        {QStringLiteral("frDBDataSet4"), &ZQ90, &TData::owesSomething},
        {QStringLiteral("frDBDataSet5"), &ZQ20, {}},
        {QStringLiteral("frDBDataSet6"), &ZQ30, {}},
        {QStringLiteral("frDBDataSet7"), &ZQ110, {}},
        // The journal-ledger listing.
        {QStringLiteral("frDBDataSet8"), &ZQ80, {}},
    };
}

TData::~TData() {
    disconnect();
}

Query& TData::add(const QString& name, const QString& stored, const QStringList& declared) {
    queries_.push_back(std::make_unique<Query>(*this, name, stored, declared));
    return *queries_.back();
}

Query* TData::query(const QString& name) {
    for (auto& q : queries_)
        if (q->name().compare(name, Qt::CaseInsensitive) == 0) return q.get();
    return nullptr;
}

int TData::readTimeoutSeconds() {
    bool ok = false;
    const int fromEnv = qEnvironmentVariableIntValue("VADUZIVEVUDO_READ_TIMEOUT", &ok);
    return ok && fromEnv > 0 ? fromEnv : 300;
}

QString TData::lockLostText() {
    return QStringLiteral(
        "Megszakadt a kapcsolat az adatbázissal, és közben egy másik Vaduzivevudo program kezdett "
        "dolgozni a könyveken.\nEz a program addig nem folytathatja a munkát; zárja be a másikat, "
        "vagy lépjen ki ebből a programból.");
}

void TData::connect(const ConnectionSettings& settings) {
    disconnect();
    settings_ = settings;
    lockName_.clear();
    open();
}

void TData::open() {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName_);
    if (!db.isValid())
        throw DbError(QStringLiteral("A MySQL adatbázis-meghajtó (QMYSQL) nem érhető el."));
    db.setDatabaseName(settings_.database);
    db.setUserName(settings_.user);
    db.setPassword(settings_.password);
    QStringList options;
    if (!settings_.socket.isEmpty()) {
        options << QStringLiteral("UNIX_SOCKET=") + settings_.socket;
    } else {
        db.setHostName(settings_.host);
        db.setPort(settings_.port);
    }
    // A hung server must fail the statement, not hang the program. The write timeout covers a
    // server that stopped reading; the read timeout is long enough for the longest build.
    options << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(connectTimeoutSeconds())
            << QStringLiteral("MYSQL_OPT_READ_TIMEOUT=%1").arg(readTimeoutSeconds())
            << QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=60");
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open()) {
        const QString reason = errorText(db.lastError());
        const QString code = db.lastError().nativeErrorCode();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        if (DbError::isConnectionLoss(code))
            throw DbError(QStringLiteral("Az adatbázis-kiszolgáló nem válaszol."), code, reason);
        const QString told = connectFailureText(code, settings_);
        if (!told.isEmpty()) throw DbError(told, code, reason);
        throw DbError(reason, code);
    }
    lost_ = false;
    inTransaction_ = false;
    doomedBy_.reset();
    // The scratch tables come with the first statement after these: a cluster node that cannot
    // take them must be known as a node by then, so that its refusal is told in the user's words.
    scratchMade_ = true;
    try {
        // Every statement of the system is valid under these rules; no automatic reconnect is
        // ever asked for, so a lost connection fails the running operation.
        execute(QStringLiteral(
            "SET SESSION sql_mode = 'STRICT_ALL_TABLES,ONLY_FULL_GROUP_BY,NO_ZERO_DATE,"
            "NO_ZERO_IN_DATE,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'"));
        readServerFacts();
    } catch (...) {
        scratchMade_ = false;
        throw;
    }
    scratchMade_ = false;
}

// One question at every connection: the database as the server resolves it (the hold's name) and
// whether the server is a node of a Galera cluster. A node then waits, before each read, update
// or delete and at each START TRANSACTION, until it has applied what the cluster committed before
// (wsrep_sync_wait 1 + 2), so that what another node just stored is seen at once. A server that
// lacks the variable (MySQL) is no node.
void TData::readServerFacts() {
    clusterNode_ = false;
    QSqlQuery q;
    try {
        q = run(QStringLiteral("SELECT DATABASE(), @@lower_case_table_names, @@wsrep_on"));
    } catch (const DbError& e) {
        if (e.code() != QLatin1String("1193")) throw;
        q = run(QStringLiteral("SELECT DATABASE(), @@lower_case_table_names"));
    }
    if (!q.next()) throw DbError(errorText(q.lastError()));
    lockName_ = holdName(q.value(0).isNull() ? settings_.database : q.value(0).toString(),
                         q.value(1).toInt());
    clusterNode_ = q.value(2).toInt() == 1;
    if (clusterNode_) execute(QStringLiteral("SET SESSION wsrep_sync_wait = 3"));
}

void TData::disconnect() {
    for (auto& q : queries_) q->close();
    if (!QSqlDatabase::contains(connectionName_)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        // A broken connection is not asked anything: the server freed the hold with it.
        if (db.isOpen() && lockHeld_ && !lost_) releaseUserLock();
    }
    dropConnection();
    lockHeld_ = lockWanted_ = false;
    lost_ = inTransaction_ = false;
    doomedBy_.reset();
    connectionBreaks_ = forgivenBreaks_ = 0;
}

// Forgets the connection without a word to the server (which may be gone or hung); the queries
// keep their rows, so windows still show what they showed.
void TData::dropConnection() {
    if (!QSqlDatabase::contains(connectionName_)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
    lockHeld_ = false;
}

bool TData::connected() const {
    return QSqlDatabase::contains(connectionName_) &&
           QSqlDatabase::database(connectionName_, false).isOpen();
}

QSqlDatabase TData::db() const {
    openOnFirstUse();
    return QSqlDatabase::database(connectionName_, false);
}

void TData::openOnFirstUse() const {
    if (!opener_) return;
    // Taken first: the opening's own statements pass here too.
    const std::function<void()> open = std::move(opener_);
    opener_ = nullptr;
    open();
}

namespace {
enum class TransactionStep { None, Begin, End, Rollback };

TransactionStep transactionStep(const QString& sql) {
    static const QRegularExpression begin(
        QStringLiteral(R"(^\s*(START\s+TRANSACTION\b|BEGIN(\s+WORK)?\s*$))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commit(QStringLiteral(R"(^\s*COMMIT\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rollback(QStringLiteral(R"(^\s*ROLLBACK(\s+WORK)?\s*$)"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (begin.match(sql).hasMatch()) return TransactionStep::Begin;
    if (commit.match(sql).hasMatch()) return TransactionStep::End;
    if (rollback.match(sql).hasMatch()) return TransactionStep::Rollback;
    return TransactionStep::None;
}
}  // namespace

void TData::beginUserAction() {
    if (lost_) inTransaction_ = false;
}

// After a failed statement a transaction is over: the server may have rolled it back already, and
// then a statement more would commit on its own and a COMMIT would report the lost work as done.
// A COMMIT rolls back what is left and fails with the first error.
void TData::refuseInDoomedTransaction(const QString& sql) {
    if (!doomedBy_ || !inTransaction_) return;
    const TransactionStep step = transactionStep(sql);
    if (step == TransactionStep::Rollback) return;
    const DbError error = *doomedBy_;
    if (step == TransactionStep::End) {
        {
            QSqlQuery q(db());
            if (!q.exec(QStringLiteral("ROLLBACK"))) {
                const DbError failed = statementFailed(q.lastError(), QStringLiteral("ROLLBACK"));
                if (failed.connectionLost()) {
                    dropConnection();
                    throw failed;
                }
            }
        }
        inTransaction_ = false;
        doomedBy_.reset();
    }
    throw error;
}

// Returns false when the statement needs no server: a ROLLBACK of what the broken connection
// already rolled back.
bool TData::beforeStatement(const QString& sql) {
    if (!lost_) return true;
    const TransactionStep step = transactionStep(sql);
    if (step == TransactionStep::Rollback) {
        inTransaction_ = false;
        return false;
    }
    if (inTransaction_) {
        // The server dropped the transaction's work; going on in a new connection would store
        // only its second half.
        if (step == TransactionStep::End) inTransaction_ = false;
        throw DbError(DbError::connectionLostText(), QStringLiteral("2006"));
    }
    reconnect();
    return true;
}

void TData::reconnect() {
    dropConnection();
    try {
        if (reviveServer_) reviveServer_();
        open();
    } catch (const DbError& e) {
        lost_ = true;
        dropConnection();
        throw DbError(DbError::connectionLostText(), e.code(),
                      e.detail().isEmpty() ? e.text() : e.detail());
    } catch (const AppError& e) {
        lost_ = true;
        throw DbError(DbError::connectionLostText(), QStringLiteral("2006"), e.text());
    }
    if (lockWanted_ && !takeUserLock() && !takeBackOwnLock()) {
        // Another program has the books now: this one must not write beside it.
        dropConnection();
        lost_ = true;
        throw DbError(lockLostText());
    }
}

DbError TData::statementFailed(const QSqlError& error, const QString& sql) {
    const QString text = errorText(error);
    const QString code = error.nativeErrorCode();
    const TransactionStep step = transactionStep(sql);
    if (step == TransactionStep::End || step == TransactionStep::Rollback) {
        inTransaction_ = false;
        doomedBy_.reset();
    }
    if (!DbError::isConnectionLoss(code)) {
        const DbError error = nodeRefusal(code, text).value_or(DbError(text, code));
        if (inTransaction_ && step == TransactionStep::None && !doomedBy_) doomedBy_ = error;
        return error;
    }
    lost_ = true;
    ++connectionBreaks_;
    lockHeld_ = false;
    return DbError(DbError::connectionLostText(), code, text);
}

// A cluster node refuses statements while it is cut off from the others (no quorum) or has not
// caught up with them (joining, or giving its state to a joining node): 1047 "WSREP has not yet
// prepared node for application use", or 1205 for a read that could not wait for the others. Told
// in the user's words as 1047, which no transaction runs again; nothing for any other error, nor
// for a real lock wait on a node that works.
std::optional<DbError> TData::nodeRefusal(const QString& code, const QString& text) {
    if (!clusterNode_ || (code != QLatin1String("1047") && code != QLatin1String("1205")))
        return std::nullopt;
    QString status, state;
    {
        QSqlQuery q(db());
        if (q.exec(QStringLiteral("SHOW STATUS WHERE Variable_name IN ('wsrep_cluster_status', "
                                  "'wsrep_local_state_comment')")))
            while (q.next()) {
                if (q.value(0).toString() == QLatin1String("wsrep_cluster_status"))
                    status = q.value(1).toString();
                else
                    state = q.value(1).toString();
            }
    }
    const bool primary = status.compare(QLatin1String("Primary"), Qt::CaseInsensitive) == 0;
    const bool synced = state.compare(QLatin1String("Synced"), Qt::CaseInsensitive) == 0;
    if (code == QLatin1String("1205") && primary && synced) return std::nullopt;
    const QString where = serverPlace(settings_);
    if (!primary)
        return DbError(
            QStringLiteral(
                "Az adatbázis-kiszolgáló (%1) nem tagja működő fürtnek: elvesztette a "
                "kapcsolatot a fürt többi tagjával, ezért most nem dolgozhat a "
                "könyveken.\nKapcsolódjon a fürt egy másik tagjához (a beállítófájlban), "
                "vagy várja meg, amíg ez a tag visszatér a fürtbe, és próbálja újra!")
                .arg(where),
            QStringLiteral("1047"), text);
    return DbError(QStringLiteral("Az adatbázis-kiszolgáló (%1) még nem hangolódott össze a fürt "
                                  "többi tagjával, ezért most nem dolgozhat a könyveken.\nVárja "
                                  "meg, amíg összehangolódik, vagy kapcsolódjon a fürt egy másik "
                                  "tagjához (a beállítófájlban), és próbálja újra!")
                       .arg(where),
                   QStringLiteral("1047"), text);
}

QSqlQuery TData::run(const QString& text, const std::optional<QVariantList>& values,
                     bool forwardOnly) {
    openOnFirstUse();
    if (!beforeStatement(text)) return QSqlQuery(db());
    refuseInDoomedTransaction(text);
    if (!scratchMade_ && scratchAside_ == 0) makeScratchTables();
    QSqlError failure;
    {
        QSqlQuery q(db());
        q.setForwardOnly(forwardOnly);
        // Decimals arrive as the server's exact text; Query reads them as numbers or as Money.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        bool ok;
        if (!values) {
            ok = q.exec(text);
        } else {
            ok = q.prepare(text);
            if (ok) {
                for (const QVariant& v : *values) q.addBindValue(v);
                ok = q.exec();
            }
        }
        if (ok) {
            switch (transactionStep(text)) {
                case TransactionStep::Begin:
                    inTransaction_ = true;
                    doomedBy_.reset();
                    break;
                case TransactionStep::End:
                case TransactionStep::Rollback:
                    inTransaction_ = false;
                    doomedBy_.reset();
                    break;
                case TransactionStep::None:
                    break;
            }
            return q;
        }
        failure = q.lastError();
    }
    const DbError error = statementFailed(failure, text);
    // Closing our end lets a server that comes back roll the broken transaction back at once,
    // instead of holding its locks until this program's next action.
    if (lost_) dropConnection();
    throw error;
}

void TData::execute(const QString& sql) {
    run(sql);
}

void TData::openTables() {
    const ScratchAside books(*this);
    for (const QString& t : tableNames()) run(QStringLiteral("SELECT * FROM `%1` LIMIT 0").arg(t));
}

QString TData::lockRefusalText() {
    return QStringLiteral(
        "A könyveket már egy másik Vaduzivevudo program használja.\n"
        "Egyszerre csak egy program dolgozhat ugyanazon az adatbázison; "
        "zárja be a másikat, és próbálja újra.");
}

bool TData::takeUserLock() {
    // A broken connection is made again first, which takes the hold back when it was held.
    if (lost_) beforeStatement(QString());
    // GET_LOCK counts its takers: taking it twice would need two releases.
    if (lockHeld_) return true;
    QSqlQuery q =
        run(QStringLiteral("SELECT GET_LOCK(?, 0), CONNECTION_ID()"), QVariantList{lockName()});
    if (!q.next()) throw DbError(errorText(q.lastError()));
    lockHeld_ = q.value(0).toInt() == 1;
    if (lockHeld_) lockConnection_ = q.value(1).toLongLong();
    lockWanted_ = lockWanted_ || lockHeld_;
    return lockHeld_;
}

const QString& TData::lockName() {
    if (lockName_.isEmpty()) {
        QSqlQuery q = run(QStringLiteral("SELECT DATABASE(), @@lower_case_table_names"));
        if (!q.next()) throw DbError(errorText(q.lastError()));
        lockName_ = holdName(q.value(0).isNull() ? settings_.database : q.value(0).toString(),
                             q.value(1).toInt());
    }
    return lockName_;
}

bool TData::takeBackOwnLock() {
    // The server frees the hold of this program's broken connection only when it notices the
    // break, which may come after the new connection asks: then the hold is waited for. Any other
    // holder is another program, refused at once.
    const QVariantList name{lockName()};
    QSqlQuery holder = run(QStringLiteral("SELECT IS_USED_LOCK(?)"), name);
    if (!holder.next() || holder.value(0).isNull() ||
        holder.value(0).toLongLong() != lockConnection_)
        return false;
    QSqlQuery q = run(QStringLiteral("SELECT GET_LOCK(?, 10), CONNECTION_ID()"), name);
    if (!q.next()) throw DbError(errorText(q.lastError()));
    lockHeld_ = q.value(0).toInt() == 1;
    if (lockHeld_) lockConnection_ = q.value(1).toLongLong();
    return lockHeld_;
}

void TData::releaseUserLock() {
    lockWanted_ = false;
    if (!lockHeld_ || lost_) {
        lockHeld_ = false;
        return;
    }
    lockHeld_ = false;
    try {
        run(QStringLiteral("SELECT RELEASE_LOCK(?)"), QVariantList{lockName()});
    } catch (const DbError&) {
        // A broken connection has freed the hold already.
    }
}

const ReportDataset* TData::reportDataset(const QString& name) const {
    for (const auto& d : datasets_)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

std::optional<QVariant> TData::frReport1Variable(const QString& name) {
    if (name == QLatin1String("Var1")) return QVariant(QStringLiteral("1"));
    if (name == QLatin1String("Var2")) return QVariant(2);
    return std::nullopt;
}

bool TData::owesSomething(const Query& q) {
    return q.money(QStringLiteral("felso")) > q.money(QStringLiteral("also"));
}
