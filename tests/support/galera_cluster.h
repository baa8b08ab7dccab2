// A three-node MariaDB Galera cluster of a test's own (Debian's galera-4), on loopback ports, each
// node with its data folder under the test's temporary folder; stopped when it goes.
#pragma once

#include "db/connection_settings.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class GaleraCluster {
  public:
    static constexpr int kNodes = 3;
    // The replication library of the galera-4 package.
    static QString providerPath();
    // Whether galera-4 and the MariaDB server are installed; a test skips itself otherwise.
    static bool available();

    explicit GaleraCluster(const QString& dir);
    ~GaleraCluster();
    GaleraCluster(const GaleraCluster&) = delete;
    GaleraCluster& operator=(const GaleraCluster&) = delete;

    // Initialises one data folder, copies it to every node, bootstraps the first node and joins
    // the others, until the cluster has three members and every node is Synced. Throws
    // std::runtime_error with the end of a node's log.
    void start();
    // Cuts node n (0-based) off the others, as a broken network would: it keeps running without
    // quorum. It does not come back before the cluster stops.
    void isolate(int n);
    // Holds node n's appliers (FLUSH TABLES WITH READ LOCK on a connection of its own): what the
    // other nodes commit waits at its door, as at a node that lags behind; resume() lets it in.
    void pauseApplying(int n);
    void resumeApplying(int n);
    // Waits until node n reports the status variable's value (wsrep_cluster_status, ...).
    void waitForStatus(int n, const QString& variable, const QString& value, int timeoutMs = 60000);

    // The books' database and its user (with the README's rights), made on the first node.
    void makeBooks(const QString& database, const QString& user, const QString& password);
    // A settings file for --config that reaches node n over TCP as that user.
    QString writeConfig(int n, const QString& dir) const;
    ConnectionSettings settings(int n) const;

    // The rows of a statement run on node n as the administrator, each its fields joined by "|".
    QStringList rows(int n, const QString& sql);
    QString status(int n, const QString& variable);
    // The process of node n, for a test that stops it.
    qint64 pid(int n) const;

  private:
    struct Node {
        QString dir;
        int port = 0;       // SQL, on 127.0.0.1
        int groupPort = 0;  // the group's own traffic
        int istPort = 0;    // incremental state transfer
        std::unique_ptr<QProcess> process;
    };
    QString socket(int n) const;
    QStringList options(int n) const;
    void startNode(int n, bool bootstrap);
    void waitUntilAnswering(int n);
    QString logTail(int n) const;
    void stop();

    QString dir_;
    std::array<Node, kNodes> nodes_;
    QString database_, user_, password_;
    int connections_ = 0;
    std::array<QString, kNodes> pauses_;  // the pausing connections' names
};
