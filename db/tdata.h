// The data module: the connection ZCon1, the named queries, the report dataset registry and the
// two handlers the reports call back.
#pragma once

#include "db/connection_settings.h"
#include "db/db_error.h"
#include "db/query.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A report dataset: the query whose rows a template walks, and the rows it lets through.
struct ReportDataset {
    QString name;
    Query* query = nullptr;
    std::function<bool(const Query&)> accepts;  // empty: every row
};

class TData : public QObject {
    Q_OBJECT
    // Declared first: the query references below are made by add() during construction.
    QString connectionName_;
    ConnectionSettings settings_;
    bool lockHeld_ = false;      // held on the present connection
    bool lockWanted_ = false;    // taken by this program: taken again after a reconnect
    qint64 lockConnection_ = 0;  // the server's id of the connection that took it
    QString lockName_;           // the hold's name, as the server resolves the database
    bool lost_ = false;          // the connection broke; the next safe statement makes it again
    bool clusterNode_ = false;   // the server is a node of a Galera cluster
    bool inTransaction_ = false;
    bool scratchMade_ = false;  // this connection's own nf and munka exist
    int scratchAside_ = 0;      // ScratchAside guards open: the books' own nf and munka are meant
    // A statement of the open transaction failed: the server may have rolled it back already
    // (a deadlock), so nothing but ROLLBACK may follow, and COMMIT fails with this error.
    std::optional<DbError> doomedBy_;
    int connectionBreaks_ = 0;
    int forgivenBreaks_ = 0;
    int booksReplaced_ = 0;
    std::function<void()> reviveServer_;
    mutable std::function<void()> opener_;
    std::vector<std::unique_ptr<Query>> queries_;
    std::vector<ReportDataset> datasets_;
    Query& add(const QString& name, const QString& stored = {}, const QStringList& declared = {});
    void open();
    void readServerFacts();
    std::optional<DbError> nodeRefusal(const QString& code, const QString& text);
    void dropConnection();
    void reconnect();
    bool takeBackOwnLock();
    bool beforeStatement(const QString& sql);
    void refuseInDoomedTransaction(const QString& sql);
    void openOnFirstUse() const;
    void makeScratchTables();
    friend class ScratchAside;

  public:
    explicit TData(QObject* parent = nullptr);
    ~TData() override;

    // The tables in the order start-up closes and opens them.
    static const QStringList& tableNames();
    // The money columns of nf, in journal-ledger order.
    static const QStringList& nfMoneyColumns();
    // Every field of nf, in table order.
    static const QStringList& nfFields();

    // ZCon1: connects with the session settings every statement relies on, with timeouts so a
    // hung server fails the statement instead of hanging the program. Throws DbError.
    void connect(const ConnectionSettings& settings);
    void disconnect();
    bool connected() const;

    // The seconds a statement may wait for the server's answer: VADUZIVEVUDO_READ_TIMEOUT when set
    // (tests use a few seconds), else generous enough for the longest build on large books.
    static int readTimeoutSeconds();
    static int connectTimeoutSeconds() { return 5; }

    // Whether the server is a node of a Galera cluster (wsrep_on): its reads wait for what the
    // other nodes committed, and its refusals are told as a cluster's.
    bool clusterNode() const { return clusterNode_; }

    // Whether the connection broke and has not been made again yet.
    bool connectionLost() const { return lost_; }
    // How often the connection broke since connect(): a run that saw it break did not finish,
    // unless it found out afterwards that its work was stored (forgiveConnectionBreaks()).
    int connectionBreaks() const { return connectionBreaks_ - forgivenBreaks_; }
    // Called by an operation that lost the answer to its last statement and then saw, on a new
    // connection, that its work is stored: the breaks seen so far no longer mean a failure.
    void forgiveConnectionBreaks() { forgivenBreaks_ = connectionBreaks_; }
    // Whether a transaction is open and none of its statements failed so far.
    bool inSoundTransaction() const { return inTransaction_ && !doomedBy_; }
    // Called before the connection is made again: restarts the private server when it died.
    void setServerReviver(std::function<void()> revive) { reviveServer_ = std::move(revive); }
    // Makes the connection at the first statement instead of now (the command line reads a
    // command's options first, so that a usage error starts no server). Runs once.
    void setOpener(std::function<void()> open) { opener_ = std::move(open); }
    // A new user action: a transaction that broke with the connection is over, so the next
    // statement may connect again.
    void beginUserAction();
    // Shown when the connection was made again but another program holds the books meanwhile.
    static QString lockLostText();

    // Every statement passes here: a broken connection is made again only outside a transaction,
    // a lost connection becomes DbError::connectionLostText() with the server's text as detail.
    // With values the text is prepared ("?" placeholders) and the values bound in order.
    // Throws DbError.
    QSqlQuery run(const QString& text, const std::optional<QVariantList>& values = std::nullopt,
                  bool forwardOnly = false);
    // The DbError for a statement's error, noting a lost connection (rows fetched after run()).
    DbError statementFailed(const QSqlError& error, const QString& sql);
    QSqlDatabase db() const;
    QString databaseName() const { return settings_.database; }
    // What the connection was made with: a second connection to the same books uses the same.
    const ConnectionSettings& settings() const { return settings_; }

    // The scratch tables every run fills and empties (nf, munka): each connection has its own,
    // temporary tables of the same name that hide the books' ones, so that two programs on the
    // same books never read each other's rows. They are made at the connection's first statement,
    // and again after a reconnect (the rows of a lost connection are lost with it).
    static const QStringList& scratchTableNames();

    // Closes and opens the eleven tables in order, which proves that each exists. Throws DbError.
    void openTables();

    // The one-user-at-a-time hold on this database; false when another program holds it. It is
    // named by the database the server resolves, folded as the server folds names, so that
    // "Lirabo" and "lirabo" on a server that takes them for one database share one hold.
    bool takeUserLock();
    void releaseUserLock();
    // How often a restore replaced the books under this connection: a window that showed the
    // books as they were looks at them again.
    int booksReplaced() const { return booksReplaced_; }
    void noteBooksReplaced() { ++booksReplaced_; }
    // Shown when the hold is refused: another program already works on the same books.
    static QString lockRefusalText();
    // The hold's name, as the server resolves the database: a lock of another purpose on the
    // same books is named from it. Throws DbError.
    const QString& lockName();

    // Runs one statement text without parameters. Throws DbError.
    void execute(const QString& sql);

    // The named queries, by name ("ZQ30"); nullptr for an unknown name.
    Query* query(const QString& name);
    const std::vector<std::unique_ptr<Query>>& queries() const { return queries_; }
    Query &ZQ10, &ZQ11, &ZQ12, &ZQ20, &ZQ21, &ZQ22, &ZQ30, &ZQ31, &ZQ40, &ZQ41, &ZQ50, &ZQ60, &ZQ70,
        &ZQ71, &ZQ80, &ZQ81, &ZQ90, &ZQ91, &ZQ100, &ZQ101, &ZQ110, &ZQ111;

    // frDBDataSet1 ... frDBDataSet8; nullptr for an unknown name.
    const ReportDataset* reportDataset(const QString& name) const;
    // The variable callback of frReport1: "Var1" is the text "1", "Var2" the integer 2, any
    // other name is left to the engine.
    static std::optional<QVariant> frReport1Variable(const QString& name);
    // The row filter of frDBDataSet4: only rows that owe something (felso - also > 0).
    static bool owesSomething(const Query& q);
};

// While one lives, statements on the connection reach the books' own nf and munka: the schema's
// checks, its upgrade and the restore's swap look at, change or rename the books' tables, which
// a temporary table of the same name would take their place in. The connection's scratch tables
// are dropped (their rows are no run's any more) and made again at the next statement after it.
class ScratchAside {
  public:
    explicit ScratchAside(TData& data);
    ScratchAside(const ScratchAside&) = delete;
    ScratchAside& operator=(const ScratchAside&) = delete;
    ~ScratchAside();

  private:
    TData& data_;
};
