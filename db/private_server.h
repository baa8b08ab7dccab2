// The program's own MariaDB server: a data folder under the user's data home, a Unix socket, no
// TCP. The first user starts it, later users join it, the last one to leave stops it.
#pragma once

#include <QString>
#include <QStringList>

// The buffer pool and log the server starts with, from the size of its data folder and the
// machine's memory (bytes; 0 when unknown).
QString innodbBufferPoolOption(qint64 bookBytes, qint64 memory);
QString innodbLogFileOption(qint64 bookBytes);

class PrivateServer {
  public:
    explicit PrivateServer(const QString& dir);
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Extra server options (tests keep their servers small); before acquire().
    void setExtraOptions(const QStringList& options) { extraOptions_ = options; }
    // How long the server stays up after its last user left, so that a script of commands pays
    // one start; 0 stops it at once.
    void setLinger(int seconds) { lingerSeconds_ = seconds; }
    static constexpr int kDefaultLingerSeconds = 300;

    // Starts the server (initialising the data folder on first use) or joins the running one.
    // Throws AppError with the reason when it cannot be had within the timeout.
    void acquire(int timeoutMs = 60000);
    // Leaves the server. When no other program uses it, it is stopped cleanly, at once or after
    // the linger time by a small watcher process (unless a program uses it again by then); one
    // watcher per server at most, however many programs leave.
    void release();
    // Stops the server now unless a program uses it, and ends its linger watcher. Returns false
    // (nothing done) when one does; throws AppError when it does not end within the timeout.
    bool stopUnused(int timeoutMs = 60000);
    // Whether the folder holds a server: its data, its socket or a running server.
    bool isServerFolder() const;
    bool acquired() const { return usersFd_ >= 0; }
    // For a user whose server died under it (a crash, a kill): starts it again, or waits for the
    // start another program has begun. Nothing when it answers. Throws AppError.
    void revive(int timeoutMs = 30000);

    QString dir() const { return dir_; }
    QString socketPath() const;
    QString logPath() const;
    // The administrator account the data folder is initialised with (socket only, no password).
    static QString adminUser() { return QStringLiteral("root"); }

    // Whether something answers on the socket.
    bool answering() const;

  private:
    QString path(const char* name) const;
    qint64 runningPid() const;
    void cleanStaleFiles();
    void startUnlessAnswering(int timeoutMs);
    void initialise(int timeoutMs);
    qint64 startServer();
    void waitUntilAnswering(qint64 pid, int timeoutMs);
    // Whether the server has ended (or none was running) within the timeout.
    bool stopServer(int timeoutMs);
    QStringList serverOptions() const;
    // The sentence that names the server log, for the messages of a start or stop that failed.
    QString logNote() const;

    void leaveLingering();
    void endWatcher();
    // Takes start.lock (held while a program starts or stops the server); throws AppError when
    // another program keeps it past the timeout.
    int takeStartLock(int timeoutMs) const;

    QString dir_;
    QStringList extraOptions_;
    int lingerSeconds_ = 0;
    int usersFd_ = -1;
};
