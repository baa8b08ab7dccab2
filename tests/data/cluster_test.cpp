// The program on a three-node Galera cluster: what one node stores, another reads at once (even
// when it lags behind); the nodes' tables stay equal; a conflict with another node's change that
// outlives the retries, a node that lags too far and a node cut off from the others are told in
// Hungarian, exit 3.
#include "db/db_error.h"
#include "db/tdata.h"
#include "db/transaction.h"
#include "patterns/user_messages.h"
#include "tests/support/galera_cluster.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <ostream>

// The commands' texts in assertion messages (found by argument-dependent lookup).
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}

namespace {

struct CliRun {
    int exit = -1;
    QString out, err;
};

class Cluster : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!GaleraCluster::available()) return;
        dir_ = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/vzg-XXXXXX"));
        cluster_ = new GaleraCluster(dir_->path());
        try {
            cluster_->start();
            cluster_->makeBooks(QStringLiteral("lirabo"), QStringLiteral("konyvelo"),
                                QStringLiteral("titok"));
            for (int n = 0; n < GaleraCluster::kNodes; ++n)
                configs_[n] = cluster_->writeConfig(n, dir_->path());
        } catch (const std::exception& e) {
            failure_ = QString::fromLocal8Bit(e.what());
        }
    }
    static void TearDownTestSuite() {
        delete cluster_;
        cluster_ = nullptr;
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        if (!GaleraCluster::available())
            GTEST_SKIP() << "galera-4 is not installed (" << GaleraCluster::providerPath()
                         << "): no cluster to test on";
        ASSERT_TRUE(failure_.isEmpty()) << failure_;
        if (!booksMade_) {
            const CliRun init = cli(0, {QStringLiteral("db"), QStringLiteral("init")});
            ASSERT_EQ(init.exit, 0) << init.err;
            booksMade_ = true;
        }
    }
    void TearDown() override {
        for (int n = 0; n < GaleraCluster::kNodes; ++n) cluster_->resumeApplying(n);
    }

    static QStringList arguments(int node, const QStringList& command) {
        // Each node's bookkeeper has a working folder of their own.
        return QStringList{QStringLiteral("--config"), configs_[node], QStringLiteral("--workdir"),
                           dir_->filePath(QStringLiteral("work%1").arg(node + 1))} +
               command;
    }
    static CliRun finish(QProcess& p) {
        CliRun r;
        if (p.state() != QProcess::NotRunning && !p.waitForFinished(180000)) {
            p.kill();
            p.waitForFinished();
            r.err = QStringLiteral("the command hung");
            return r;
        }
        r.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
        return r;
    }
    static CliRun cli(int node, const QStringList& command) {
        QProcess p;
        p.start(QStringLiteral(VZ_CLI_PROGRAM), arguments(node, command));
        return finish(p);
    }
    // A read on a node whose appliers are held: the command must wait for what the cluster
    // committed before it, so the node is let go once the command's statement is under way (a
    // command that does not wait ends before, with what the node held).
    static CliRun readWhilePaused(int node, const QStringList& command) {
        QProcess p;
        p.start(QStringLiteral(VZ_CLI_PROGRAM), arguments(node, command));
        while (!p.waitForFinished(50)) {
            const QStringList waiting = cluster_->rows(
                node, QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE "
                                     "user = 'konyvelo' AND command <> 'Sleep'"));
            if (waiting.value(0).toInt() > 0) {
                cluster_->resumeApplying(node);
                break;
            }
        }
        return finish(p);
    }
    QStringList checksums(int node) {
        QStringList sums;
        for (const QString& t : TData::tableNames())
            sums << cluster_->rows(node, QStringLiteral("CHECKSUM TABLE lirabo.`%1`").arg(t));
        return sums;
    }
    static qsizetype lines(const QString& csv) {
        return csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline GaleraCluster* cluster_ = nullptr;
    static inline QString failure_;
    static inline std::array<QString, GaleraCluster::kNodes> configs_;
    static inline bool booksMade_ = false;
};

TEST_F(Cluster, WhatOneNodeStoresAnotherReadsAtOnceAndTheNodesStayEqual) {
    // Partners: the second node holds back what the first stores.
    cluster_->pauseApplying(1);
    QStringList added;
    for (int i = 1; i <= 3; ++i) {
        const CliRun add =
            cli(0, {QStringLiteral("partner"), QStringLiteral("add"), QStringLiteral("--address"),
                    QStringLiteral("A lh. %1.").arg(i), QStringLiteral("--owner"),
                    QStringLiteral("Tulajdonos %1").arg(i), QStringLiteral("--heads"),
                    QStringLiteral("1")});
        ASSERT_EQ(add.exit, 0) << add.err;
        added << add.out.trimmed();
    }
    const CliRun partners = readWhilePaused(
        1, {QStringLiteral("--csv"), QStringLiteral("partner"), QStringLiteral("list")});
    ASSERT_EQ(partners.exit, 0) << partners.err;
    for (const QString& code : added)
        EXPECT_TRUE(partners.out.contains(QLatin1Char('\n') + code + QLatin1Char(',')))
            << code << " is missing from the second node's list:\n"
            << partners.out;

    // A month's charges posted on the first node, listed on the second.
    QStringList template_;
    for (const QString& code : added)
        template_ << QStringLiteral("('7', '2010.05.01', 'f011', 1500, '%1')").arg(code);
    cluster_->rows(0,
                   QStringLiteral("INSERT INTO lirabo.meloiras (lBszam, lKkelt, loKod, lFosszeg, "
                                  "lPkod) VALUES ") +
                       template_.join(QLatin1Char(',')));
    cluster_->pauseApplying(1);
    const CliRun post =
        cli(0, {QStringLiteral("--csv"), QStringLiteral("charges"), QStringLiteral("post")});
    ASSERT_EQ(post.exit, 0) << post.err;
    ASSERT_EQ(post.out.trimmed(), QString::number(added.size()));
    const CliRun charges = readWhilePaused(
        1, {QStringLiteral("--csv"), QStringLiteral("charge"), QStringLiteral("list")});
    ASSERT_EQ(charges.exit, 0) << charges.err;
    EXPECT_EQ(lines(charges.out), 1 + added.size()) << charges.out;

    // A backup on the second node right after a change on the first holds it.
    cluster_->pauseApplying(1);
    const CliRun more = cli(0, {QStringLiteral("partner"), QStringLiteral("add"),
                                QStringLiteral("--address"), QStringLiteral("B lh. 1."),
                                QStringLiteral("--owner"), QStringLiteral("Mentett Márta")});
    ASSERT_EQ(more.exit, 0) << more.err;
    const QString file = dir_->filePath(QStringLiteral("mentes.sql"));
    const CliRun backup =
        readWhilePaused(1, {QStringLiteral("db"), QStringLiteral("backup"), file});
    ASSERT_EQ(backup.exit, 0) << backup.err;
    QFile dump(file);
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dump.readAll().contains("Mentett M")) << "the backup lacks the newest partner";

    for (int n = 0; n < GaleraCluster::kNodes; ++n)
        cluster_->waitForStatus(n, QStringLiteral("wsrep_local_state_comment"),
                                QStringLiteral("Synced"));
    const QStringList first = checksums(0);
    EXPECT_EQ(checksums(1), first);
    EXPECT_EQ(checksums(2), first);
}

TEST_F(Cluster, AConflictWithAnotherNodeThatOutlivesTheRetriesIsToldAndNothingIsStored) {
    TData data;
    data.connect(cluster_->settings(0));
    ASSERT_TRUE(data.clusterNode());
    const QString before =
        cluster_->rows(0, QStringLiteral("SELECT sEsorszam FROM lirabo.sorszam")).value(0);
    int attempts = 0;
    // Every attempt changes the counter row, and before it commits another node changes it too:
    // the cluster keeps the other node's change and rolls this one back.
    const auto work = [&] {
        ++attempts;
        data.execute(QStringLiteral("UPDATE sorszam SET sEsorszam = sEsorszam + 1"));
        cluster_->rows(1, QStringLiteral("UPDATE lirabo.sorszam SET sEsorszam = sEsorszam + 100"));
    };
    RecordingMessages messages;
    const Frame frame{QStringLiteral("A sorszám nem nőtt meg."), QStringLiteral("Vége.")};
    EXPECT_EQ(runFramed(data, messages, frame, work), FrameOutcome::Failed);
    EXPECT_EQ(attempts, kTransactionAttempts);
    EXPECT_EQ(messages.texts, (QStringList{QStringLiteral("A sorszám nem nőtt meg."),
                                           DbError::clusterConflictText()}));
    const QString after =
        cluster_->rows(0, QStringLiteral("SELECT sEsorszam FROM lirabo.sorszam")).value(0);
    EXPECT_EQ(after.toLongLong(), before.toLongLong() + 100 * kTransactionAttempts)
        << "only the other node's changes are stored";
}

TEST_F(Cluster, ANodeThatLagsTooFarIsToldToWaitOrUseAnotherNode) {
    // The read waits for the node two seconds at most, and the node stays held meanwhile.
    cluster_->rows(
        1, QStringLiteral("SET GLOBAL wsrep_provider_options = 'repl.causal_read_timeout=PT2S'"));
    cluster_->pauseApplying(1);
    const CliRun add = cli(
        0, {QStringLiteral("partner"), QStringLiteral("add"), QStringLiteral("--address"),
            QStringLiteral("C lh. 1."), QStringLiteral("--owner"), QStringLiteral("Késő Károly")});
    ASSERT_EQ(add.exit, 0) << add.err;
    const CliRun list = cli(1, {QStringLiteral("partner"), QStringLiteral("list")});
    cluster_->resumeApplying(1);
    cluster_->rows(
        1, QStringLiteral("SET GLOBAL wsrep_provider_options = 'repl.causal_read_timeout=PT30S'"));
    EXPECT_EQ(list.exit, 3) << list.out;
    EXPECT_TRUE(
        list.err.contains(QStringLiteral("még nem hangolódott össze a fürt többi tagjával")))
        << list.err;
    EXPECT_FALSE(list.out.contains(QStringLiteral("Késő"))) << "nothing stale is listed";
}

// Last: the node does not come back.
TEST_F(Cluster, ANodeCutOffFromTheOthersIsToldToUseAnotherNode) {
    cluster_->isolate(2);
    for (const QStringList& command :
         {QStringList{QStringLiteral("partner"), QStringLiteral("list")},
          QStringList{QStringLiteral("partner"), QStringLiteral("add"), QStringLiteral("--address"),
                      QStringLiteral("D lh. 1."), QStringLiteral("--owner"),
                      QStringLiteral("Elvágott Elek")},
          QStringList{QStringLiteral("db"), QStringLiteral("backup"),
                      dir_->filePath(QStringLiteral("elvagott.sql"))}}) {
        const CliRun run = cli(2, command);
        EXPECT_EQ(run.exit, 3) << command.join(QLatin1Char(' ')).toStdString() << run.out;
        EXPECT_TRUE(run.err.contains(QStringLiteral("nem tagja működő fürtnek")))
            << command.join(QLatin1Char(' ')).toStdString() << ": " << run.err;
        EXPECT_TRUE(run.err.contains(QStringLiteral("Kapcsolódjon a fürt egy másik tagjához")))
            << run.err;
    }
    // The other two keep working.
    const CliRun list = cli(0, {QStringLiteral("partner"), QStringLiteral("list")});
    EXPECT_EQ(list.exit, 0) << list.err;
}

}  // namespace
