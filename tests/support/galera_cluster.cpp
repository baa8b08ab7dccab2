// Starting and stopping the test's Galera cluster.
//
// The joining nodes get no state transfer (wsrep_sst_method=skip): each starts from a copy of the
// first node's freshly initialised folder, told in its grastate.dat that it holds the cluster's
// state as it stands. That needs no rsync or backup tool, and nothing is written meanwhile.
#include "tests/support/galera_cluster.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#include <stdexcept>

namespace {

QString program(const QString& name) {
    QString found = QStandardPaths::findExecutable(name);
    // An ordinary user's PATH often lacks /usr/sbin, where the server may be installed, so the
    // usual folders are tried second. If they have nothing either, the result is empty, which
    // available() takes as not installed.
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    return found;
}

// A std::runtime_error is also a std::exception, so a call to this inside the try block of
// waitUntilAnswering() would be swallowed as "not answering yet".
[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// Free loopback ports, all held open until every one is chosen so that none comes twice.
QList<int> freePorts(int count) {
    QList<int> ports;
    QList<int> fds;
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays zero here, which asks the kernel to pick a free one at bind();
        // getsockname() then reads back which one it took.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            fail(QStringLiteral("no free loopback port"));
        fds << fd;
        ports << ntohs(addr.sin_port);
    }
    // The servers can bind these ports only after the sockets are closed. The sockets never
    // listened or connected, so no lingering TCP state keeps the ports busy.
    for (int fd : fds) ::close(fd);
    return ports;
}

// The server refuses to run as root unless a user is named outright. For other users the list is
// empty and adds nothing to the command line.
QStringList asRoot() {
    if (::geteuid() != 0) return {};
    const passwd* pw = ::getpwuid(::geteuid());
    return {QStringLiteral("--user=") + QString::fromLocal8Bit(pw ? pw->pw_name : "root")};
}

}  // namespace

QString GaleraCluster::providerPath() {
    return QStringLiteral("/usr/lib/galera/libgalera_smm.so");
}

bool GaleraCluster::available() {
    return QFileInfo::exists(providerPath()) && !program(QStringLiteral("mariadbd")).isEmpty() &&
           !program(QStringLiteral("mariadb-install-db")).isEmpty();
}

GaleraCluster::GaleraCluster(const QString& dir) : dir_(dir) {
    // Three ports in a row belong to each node: n = 1 takes ports[3] for SQL, ports[4] for the
    // group and ports[5] for incremental transfer. Nothing is started or written until start().
    const QList<int> ports = freePorts(3 * kNodes);
    for (int n = 0; n < kNodes; ++n) {
        // Indexes count from 0, but folders, node names and messages count from 1: nodes_[0] lives
        // in node1.
        nodes_[n].dir = QDir(dir_).filePath(QStringLiteral("node%1").arg(n + 1));
        nodes_[n].port = ports[3 * n];
        nodes_[n].groupPort = ports[3 * n + 1];
        nodes_[n].istPort = ports[3 * n + 2];
    }
}

GaleraCluster::~GaleraCluster() {
    stop();
}

// The system limits a Unix socket path to about a hundred bytes, so the folder given to the
// constructor has to be a short one.
QString GaleraCluster::socket(int n) const {
    return nodes_[n].dir + QStringLiteral("/mysqld.sock");
}

QStringList GaleraCluster::options(int n) const {
    const Node& node = nodes_[n];
    QStringList members;
    // The list names all the nodes, this one included, so it is the same for each of them.
    for (const Node& other : nodes_) members << QStringLiteral("127.0.0.1:%1").arg(other.groupPort);
    // --no-defaults has to stay first, as the server accepts it nowhere else; add new options
    // after it. Galera needs row-format binary logging, InnoDB tables and interleaved
    // auto-increment locking. The group and transfer ports are given outright because the nodes
    // share one address and would collide on the default ones.
    QStringList o{
        QStringLiteral("--no-defaults"),
        QStringLiteral("--datadir=") + node.dir + QStringLiteral("/data"),
        QStringLiteral("--socket=") + socket(n),
        QStringLiteral("--pid-file=") + node.dir + QStringLiteral("/mariadbd.pid"),
        QStringLiteral("--log-error=") + node.dir + QStringLiteral("/server.log"),
        QStringLiteral("--tmpdir=") + node.dir + QStringLiteral("/tmp"),
        QStringLiteral("--port=%1").arg(node.port),
        QStringLiteral("--bind-address=127.0.0.1"),
        QStringLiteral("--skip-name-resolve"),
        // What the README asks of a node for these books.
        QStringLiteral("--lower-case-table-names=1"),
        QStringLiteral("--character-set-server=latin2"),
        QStringLiteral("--collation-server=latin2_hungarian_ci"),
        QStringLiteral("--binlog-format=ROW"),
        QStringLiteral("--default-storage-engine=InnoDB"),
        QStringLiteral("--innodb-autoinc-lock-mode=2"),
        // A posting's charges take consecutive keys, which the record of the posting names.
        QStringLiteral("--wsrep-auto-increment-control=OFF"),
        QStringLiteral("--innodb-buffer-pool-size=32M"),
        QStringLiteral("--innodb-log-file-size=16M"),
        QStringLiteral("--wsrep-on=ON"),
        QStringLiteral("--wsrep-provider=") + providerPath(),
        QStringLiteral("--wsrep-cluster-name=vztest"),
        QStringLiteral("--wsrep-cluster-address=gcomm://") + members.join(QLatin1Char(',')),
        QStringLiteral("--wsrep-node-name=node%1").arg(n + 1),
        QStringLiteral("--wsrep-node-address=127.0.0.1:%1").arg(node.groupPort),
        QStringLiteral("--wsrep-provider-options=base_host=127.0.0.1;base_port=%1;"
                       "gcache.size=16M;ist.recv_addr=127.0.0.1:%2")
            .arg(node.groupPort)
            .arg(node.istPort),
        QStringLiteral("--wsrep-sst-method=skip"),
    };
    return o + asRoot();
}

// Expects the node's data folder to be in place already, since only the temporary folder is made
// here. Returns once the node is ready for statements, or throws.
void GaleraCluster::startNode(int n, bool bootstrap) {
    Node& node = nodes_[n];
    QDir().mkpath(node.dir + QStringLiteral("/tmp"));
    node.process = std::make_unique<QProcess>();
    QStringList args = options(n);
    // Makes the node found a new cluster instead of looking for the listed members, none of which
    // runs yet.
    if (bootstrap) args << QStringLiteral("--wsrep-new-cluster");
    node.process->setProgram(program(QStringLiteral("mariadbd")));
    node.process->setArguments(args);
    node.process->setStandardOutputFile(QProcess::nullDevice());
    node.process->setStandardErrorFile(node.dir + QStringLiteral("/stderr.log"));
    // A test that dies takes its nodes with it.
    node.process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // The death signal set above is tied to the thread that starts the process, not to the whole
    // program: the thread calling this must outlive the nodes, or they are killed when it ends.
    node.process->start();
    // This proves only that the program was launched; whether the server came up is found out by
    // the wait below.
    if (!node.process->waitForStarted())
        fail(QStringLiteral("mariadbd of node %1 did not start").arg(n + 1));
    waitUntilAnswering(n);
}

QString GaleraCluster::logTail(int n) const {
    QFile log(nodes_[n].dir + QStringLiteral("/server.log"));
    if (!log.open(QIODevice::ReadOnly)) return {};
    // The last 3000 bytes are enough for an exception's text. A log not yet created gives an empty
    // tail rather than a second error.
    return QString::fromLocal8Bit(log.readAll().right(3000));
}

void GaleraCluster::waitUntilAnswering(int n) {
    QDeadlineTimer deadline(120000);
    for (;;) {
        if (nodes_[n].process->state() == QProcess::NotRunning)
            fail(QStringLiteral("node %1 ended while starting:\n%2").arg(n + 1).arg(logTail(n)));
        try {
            // Each try opens a new connection, which throws while the socket is missing. A node
            // can also answer before it has joined the group; it then reports a value other than
            // ON and the loop goes on.
            if (status(n, QStringLiteral("wsrep_ready")) == QLatin1String("ON")) return;
        } catch (const std::exception&) {
            // Not answering yet.
        }
        if (deadline.hasExpired())
            fail(QStringLiteral("node %1 did not get ready:\n%2").arg(n + 1).arg(logTail(n)));
        QThread::msleep(100);
    }
}

void GaleraCluster::start() {
    const QString first = nodes_[0].dir + QStringLiteral("/data");
    // mariadb-install-db is given this folder as its --tmpdir, so it has to exist before the first
    // node is started.
    QDir().mkpath(nodes_[0].dir + QStringLiteral("/tmp"));
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    // The table-name and character set options repeat those in options(); change them together, so
    // that the system tables are made under the settings the nodes run with. The "normal" root
    // login has no password, which lets rows() and pauseApplying() connect as root whichever
    // system user runs the test.
    install.start(program(QStringLiteral("mariadb-install-db")),
                  QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + first,
                              QStringLiteral("--auth-root-authentication-method=normal"),
                              QStringLiteral("--skip-test-db"),
                              QStringLiteral("--skip-name-resolve"), QStringLiteral("--force"),
                              QStringLiteral("--tmpdir=") + nodes_[0].dir + QStringLiteral("/tmp"),
                              QStringLiteral("--lower-case-table-names=1"),
                              QStringLiteral("--character-set-server=latin2"),
                              QStringLiteral("--collation-server=latin2_hungarian_ci")} +
                      asRoot());
    // The wait also gives false when the program could not be launched; the exit code alone would
    // still be 0 then.
    if (!install.waitForFinished(120000) || install.exitCode() != 0)
        fail(QStringLiteral("mariadb-install-db failed: ") +
             QString::fromLocal8Bit(install.readAll()));
    // Copied before the first start: the copies hold no state of a cluster yet.
    for (int n = 1; n < kNodes; ++n) {
        // Only the node's folder is made, not its data folder: cp would put the copy inside an
        // existing one, as data/data.
        QDir().mkpath(nodes_[n].dir);
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), first,
                                                     nodes_[n].dir + QStringLiteral("/data")}) != 0)
            fail(QStringLiteral("the data folder could not be copied"));
    }
    // The cluster's uuid exists only once the first node has founded it, so this node must be
    // ready before the files below are written.
    startNode(0, true);
    for (int n = 1; n < kNodes; ++n) {
        QFile state(nodes_[n].dir + QStringLiteral("/data/grastate.dat"));
        if (!state.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail(QStringLiteral("grastate.dat cannot be written"));
        // The position is read anew for each joiner. With the first node's uuid and last committed
        // number in its file, the joiner counts as up to date and asks for no transfer. The
        // temporary stream flushes at the end of this statement, before the file is closed and the
        // server reads it.
        QTextStream(&state) << "# GALERA saved state\nversion: 2.1\nuuid:    "
                            << status(0, QStringLiteral("wsrep_cluster_state_uuid"))
                            << "\nseqno:   " << status(0, QStringLiteral("wsrep_last_committed"))
                            << "\nsafe_to_bootstrap: 0\n";
        state.close();
        startNode(n, false);
        // Nodes join one at a time: the next starts only when this one has caught up.
        waitForStatus(n, QStringLiteral("wsrep_local_state_comment"), QStringLiteral("Synced"));
    }
    // Checked again on all nodes, because a node that joined early was Synced while the cluster
    // was still smaller: the second one saw a size of 2.
    for (int n = 0; n < kNodes; ++n) {
        waitForStatus(n, QStringLiteral("wsrep_cluster_size"), QString::number(kNodes));
        waitForStatus(n, QStringLiteral("wsrep_local_state_comment"), QStringLiteral("Synced"));
    }
}

void GaleraCluster::waitForStatus(int n, const QString& variable, const QString& value,
                                  int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    QString seen;
    // The text must match exactly. An unknown variable reads as empty and so runs into the
    // timeout, while a failed connection or statement throws at once, unlike in
    // waitUntilAnswering().
    while ((seen = status(n, variable)) != value) {
        if (deadline.hasExpired())
            fail(QStringLiteral("node %1: %2 is %3, not %4:\n%5")
                     .arg(n + 1)
                     .arg(variable, seen, value, logTail(n)));
        QThread::msleep(100);
    }
}

void GaleraCluster::isolate(int n) {
    // The option cuts the group traffic only. The node's socket still answers SHOW STATUS, so the
    // wait below can watch it lose the quorum.
    rows(n, QStringLiteral("SET GLOBAL wsrep_provider_options = 'gmcast.isolate=1'"));
    waitForStatus(n, QStringLiteral("wsrep_cluster_status"), QStringLiteral("non-Primary"));
}

void GaleraCluster::pauseApplying(int n) {
    // The name is noted before anything can fail, so that resumeApplying() can remove the
    // connection even when the lock was not obtained.
    pauses_[n] = QStringLiteral("vz-galera-pause-%1").arg(n);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), pauses_[n]);
    db.setUserName(QStringLiteral("root"));
    db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + socket(n));
    // The lock lasts as long as its connection. Qt's registry keeps that open under its name after
    // db goes out of scope here.
    QSqlQuery q(db);
    if (!db.open() || !q.exec(QStringLiteral("FLUSH TABLES WITH READ LOCK")))
        fail(QStringLiteral("node %1 cannot be paused").arg(n + 1));
}

void GaleraCluster::resumeApplying(int n) {
    // No pause is noted for this node, so there is nothing to undo; stop() relies on this when it
    // calls here for all nodes.
    if (pauses_[n].isEmpty()) return;
    {
        // With false, a connection that is no longer open is not opened anew just to unlock. The
        // block ends the handles before removeDatabase(), which warns about a connection still in
        // use.
        QSqlDatabase db = QSqlDatabase::database(pauses_[n], false);
        QSqlQuery(db).exec(QStringLiteral("UNLOCK TABLES"));
        db.close();
    }
    QSqlDatabase::removeDatabase(pauses_[n]);
    pauses_[n].clear();
}

void GaleraCluster::makeBooks(const QString& database, const QString& user,
                              const QString& password) {
    // settings() and writeConfig() hand out these values, so they are empty until this has been
    // called.
    database_ = database;
    user_ = user;
    password_ = password;
    rows(0, QStringLiteral("CREATE DATABASE `%1` CHARACTER SET latin2 COLLATE latin2_hungarian_ci")
                .arg(database));
    rows(0, QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'").arg(user, password));
    rows(0, QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, ALTER, INDEX, "
                           "CREATE TEMPORARY TABLES ON `%1`.* TO '%2'@'127.0.0.1'")
                .arg(database, user));
}

ConnectionSettings GaleraCluster::settings(int n) const {
    ConnectionSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = nodes_[n].port;
    s.user = user_;
    s.password = password_;
    s.database = database_;
    return s;
}

QString GaleraCluster::writeConfig(int n, const QString& dir) const {
    const QString path = QDir(dir).filePath(QStringLiteral("node%1.conf").arg(n + 1));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail(QStringLiteral("no config"));
    QTextStream(&f) << "[database]\nhost=127.0.0.1\nport=" << nodes_[n].port << "\nuser=" << user_
                    << "\npassword=" << password_ << "\ndatabase=" << database_ << "\n";
    return path;
}

QStringList GaleraCluster::rows(int n, const QString& sql) {
    // The counter gives each call a connection name of its own, as Qt replaces a connection when
    // its name is added again.
    const QString name = QStringLiteral("vz-galera-%1").arg(++connections_);
    QStringList out;
    // Errors are kept here and thrown only after the connection is removed; a throw from inside
    // the block would leave it registered.
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setUserName(QStringLiteral("root"));
        db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + socket(n) +
                             QStringLiteral(";MYSQL_OPT_CONNECT_TIMEOUT=5"));
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(sql)) failure = q.lastError().text();
            while (failure.isEmpty() && q.next()) {
                QStringList fields;
                // A NULL becomes an empty field, and a "|" within a value is not escaped.
                for (int i = 0; i < q.record().count(); ++i) fields << q.value(i).toString();
                out << fields.join(QLatin1Char('|'));
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty()) fail(QStringLiteral("node %1: %2: %3").arg(n + 1).arg(sql, failure));
    return out;
}

QString GaleraCluster::status(int n, const QString& variable) {
    const QStringList r = rows(n, QStringLiteral("SHOW STATUS LIKE '%1'").arg(variable));
    // A row reads like "wsrep_cluster_size|3"; all after the first "|" is the value, here "3". No
    // row gives an empty string.
    return r.isEmpty() ? QString() : r.first().section(QLatin1Char('|'), 1);
}

qint64 GaleraCluster::pid(int n) const {
    // Gives 0 for a node that was never started.
    return nodes_[n].process ? nodes_[n].process->processId() : 0;
}

void GaleraCluster::stop() {
    // Pauses end while the servers still run, so that no read lock holds up their shutdown.
    for (int n = 0; n < kNodes; ++n) resumeApplying(n);
    // Every node at once: a node left alone waits for the others before it ends.
    for (Node& node : nodes_)
        if (node.process && node.process->state() != QProcess::NotRunning)
            node.process->terminate();
    for (Node& node : nodes_) {
        if (!node.process) continue;
        // The nodes were all asked to end above, so these waits overlap. A node that a test has
        // suspended cannot act on that request; it is killed after a minute, which works on a
        // suspended process too.
        if (!node.process->waitForFinished(60000)) {
            node.process->kill();
            node.process->waitForFinished(10000);
        }
        node.process.reset();
    }
}
