// Starting, joining and stopping the private MariaDB server.
//
// Two lock files coordinate the programs that share one server folder: "start.lock" is held
// exclusively while a program starts or stops the server, and every program that uses the server
// holds "users.lock" shared. A program leaving takes start.lock and tries to turn its shared
// hold into an exclusive one: when that succeeds nobody else uses the server and it is stopped.
// The kernel drops both locks when a program dies, so a crash never leaves a false user.
#include "db/private_server.h"

#include "db/db_error.h"
#include "db/linger_watch.h"

#include <QCoreApplication>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

namespace {

QString findProgram(const QString& name) {
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                   QStringLiteral("/usr/local/sbin"), QStringLiteral("/usr/local/bin"),
                   QStringLiteral("/usr/libexec")});
    return found;
}

QString serverProgram() {
    QString p = findProgram(QStringLiteral("mariadbd"));
    return p.isEmpty() ? findProgram(QStringLiteral("mysqld")) : p;
}

QString installProgram() {
    QString p = findProgram(QStringLiteral("mariadb-install-db"));
    return p.isEmpty() ? findProgram(QStringLiteral("mysql_install_db")) : p;
}

int openLockFile(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// Takes a flock within the timeout without blocking the caller forever.
bool lockWithin(int fd, int operation, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
}

// A zombie counts as ended: the process that reaps it may not be us.
bool processAlive(qint64 pid) {
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)) return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return !(close > 0 && close + 2 < line.size() && line.at(close + 2) == 'Z');
}

QString userName() {
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

class LockHolder {
  public:
    explicit LockHolder(int fd) : fd_(fd) {}
    ~LockHolder() {
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_UN);
            ::close(fd_);
        }
    }

  private:
    int fd_;
};

}  // namespace

PrivateServer::PrivateServer(const QString& dir) : dir_(QDir(dir).absolutePath()) {}

PrivateServer::~PrivateServer() {
    try {
        release();
    } catch (...) {
        // Leaving must never throw from a destructor; the next start cleans up.
    }
}

QString PrivateServer::path(const char* name) const {
    return dir_ + QLatin1Char('/') + QLatin1String(name);
}
QString PrivateServer::socketPath() const {
    return path("mysqld.sock");
}
QString PrivateServer::logPath() const {
    return path("server.log");
}

bool PrivateServer::answering() const {
    const QByteArray p = QFile::encodeName(socketPath());
    sockaddr_un addr{};
    if (static_cast<size_t>(p.size()) >= sizeof(addr.sun_path)) return false;
    addr.sun_family = AF_UNIX;
    memcpy(addr.sun_path, p.constData(), static_cast<size_t>(p.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // The socket listens before the server has finished starting; it answers (sends its greeting)
    // only when it is ready for connections. A server stopped before that point may hang.
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    if (ok) {
        pollfd p{fd, POLLIN, 0};
        char greeting[4];
        ok = ::poll(&p, 1, 250) == 1 && (p.revents & POLLIN) &&
             ::recv(fd, greeting, sizeof greeting, 0) > 0;
    }
    ::close(fd);
    return ok;
}

qint64 PrivateServer::runningPid() const {
    QFile f(path("mariadbd.pid"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const qint64 pid = f.readAll().trimmed().toLongLong();
    if (!processAlive(pid)) return 0;
    // A pid can be reused by another program after a crash: only a server of this folder counts.
    QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (cmd.open(QIODevice::ReadOnly)) {
        const QByteArray line = cmd.readAll();
        if (!line.contains(QFile::encodeName(path("data")))) return 0;
    }
    return pid;
}

void PrivateServer::cleanStaleFiles() {
    QFile::remove(socketPath());
    QFile::remove(path("mariadbd.pid"));
}

namespace {

qint64 folderBytes(const QString& dir) {
    qint64 total = 0;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        // The redo log is sized by us, not by the books.
        if (!f.fileName().startsWith(QLatin1String("ib_logfile"))) total += f.size();
    }
    return total;
}

qint64 memoryBytes() {
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = f.readAll();
    const qsizetype at = text.indexOf("MemTotal:");
    if (at < 0) return 0;
    return text.mid(at + 9, text.indexOf('\n', at) - at - 9)
               .trimmed()
               .split(' ')
               .value(0)
               .toLongLong() *
           1024;
}

}  // namespace

QString innodbBufferPoolOption(qint64 bookBytes, qint64 memory) {
    constexpr qint64 mb = 1024 * 1024;
    // The whole books in memory with room to spare, but never more than a quarter of the
    // machine: the desktop and the program need the rest.
    qint64 pool = qMax<qint64>(128 * mb, bookBytes + bookBytes / 2);
    if (memory > 0) pool = qMin(pool, qMax<qint64>(128 * mb, memory / 4));
    pool = (pool + 127 * mb) / (128 * mb) * (128 * mb);
    return QStringLiteral("--innodb-buffer-pool-size=%1M").arg(pool / mb);
}

QString innodbLogFileOption(qint64 bookBytes) {
    constexpr qint64 mb = 1024 * 1024;
    // Big enough that a year opening or a month's posting does not wait for checkpoints.
    const qint64 log = qBound<qint64>(96 * mb, bookBytes / 4, 1024 * mb);
    return QStringLiteral("--innodb-log-file-size=%1M").arg(log / mb);
}

QStringList PrivateServer::serverOptions() const {
    QStringList o{QStringLiteral("--no-defaults"),
                  QStringLiteral("--datadir=") + path("data"),
                  QStringLiteral("--socket=") + socketPath(),
                  QStringLiteral("--pid-file=") + path("mariadbd.pid"),
                  QStringLiteral("--log-error=") + logPath(),
                  QStringLiteral("--skip-networking"),
                  QStringLiteral("--skip-name-resolve"),
                  QStringLiteral("--lower-case-table-names=1"),
                  QStringLiteral("--character-set-server=latin2"),
                  QStringLiteral("--collation-server=latin2_hungarian_ci"),
                  QStringLiteral("--innodb-flush-log-at-trx-commit=1"),
                  QStringLiteral("--innodb-file-per-table=1"),
                  QStringLiteral("--tmpdir=") + path("tmp")};
    // Two connections of one build may insert into a table at once (their rows keyed apart); the
    // default lock mode makes them take turns. Nothing here replicates statements, which is what
    // the default mode is for.
    o << QStringLiteral("--innodb-autoinc-lock-mode=2");
    const qint64 books = folderBytes(path("data"));
    o << innodbBufferPoolOption(books, memoryBytes()) << innodbLogFileOption(books);
    // The server refuses to run as root unless told which user to be.
    if (::geteuid() == 0) o << QStringLiteral("--user=") + userName();
    o << extraOptions_;
    return o;
}

QString PrivateServer::logNote() const {
    return QStringLiteral("\nRészletek a kiszolgáló naplójában: ") + logPath();
}

void PrivateServer::initialise(int timeoutMs) {
    const QString program = installProgram();
    if (program.isEmpty())
        throw AppError(
            QStringLiteral("A mariadb-install-db program nem található (mariadb-server csomag)."));
    // Initialise into a side folder and rename it into place, so an interrupted first start never
    // leaves a half-made data folder behind.
    const QString fresh = path("data.new");
    QDir(fresh).removeRecursively();
    // A starting server clears the temporary tables of its tmpdir: a shared /tmp would let one
    // server's start break another's first-start initialisation.
    QDir().mkpath(path("tmp"));
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + fresh,
                     QStringLiteral("--auth-root-authentication-method=normal"),
                     QStringLiteral("--skip-test-db"),
                     // Only the socket is used: a system whose own name does not resolve (a
                     // bare container without a hosts file) must not stop the set-up.
                     QStringLiteral("--skip-name-resolve"), QStringLiteral("--force"),
                     QStringLiteral("--tmpdir=") + path("tmp"),
                     QStringLiteral("--lower-case-table-names=1"),
                     QStringLiteral("--character-set-server=latin2"),
                     QStringLiteral("--collation-server=latin2_hungarian_ci")};
    if (::geteuid() == 0) args << QStringLiteral("--user=") + userName();
    args << extraOptions_;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool finished = p.waitForFinished(timeoutMs);
    const QString out = QString::fromLocal8Bit(p.readAll()).right(1500);
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        QDir(fresh).removeRecursively();
        throw AppError(QStringLiteral("Az adatbázis-könyvtár előkészítése nem sikerült: ") + out);
    }
    if (!QDir().rename(fresh, path("data")))
        throw AppError(QStringLiteral("Az adatbázis-könyvtár nem nevezhető át: ") + path("data"));
}

qint64 PrivateServer::startServer() {
    const QString program = serverProgram();
    if (program.isEmpty())
        throw AppError(QStringLiteral("A mariadbd program nem található (mariadb-server csomag)."));
    QDir().mkpath(path("tmp"));
    qint64 pid = 0;
    QProcess p;
    p.setProgram(program);
    p.setArguments(serverOptions());
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    // Detached: the server outlives the program that started it while others still use it.
    if (!p.startDetached(&pid))
        throw AppError(QStringLiteral("Az adatbázis-kiszolgáló nem indítható: ") + program);
    return pid;
}

namespace {
constexpr int kHungServerWaitMs = 10000;
}

void PrivateServer::waitUntilAnswering(qint64 pid, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // Ready when it answers and has written its pid file (the file tells the last user whom to
    // stop).
    while (!answering() || runningPid() == 0) {
        if (!processAlive(pid))
            throw AppError(QStringLiteral("Az adatbázis-kiszolgáló leállt indulás közben.") +
                           logNote());
        if (deadline.hasExpired())
            throw AppError(QStringLiteral("Az adatbázis-kiszolgáló nem indult el időben.") +
                           logNote());
        QThread::msleep(25);
    }
}

// Called with start.lock held.
void PrivateServer::startUnlessAnswering(int timeoutMs) {
    if (answering()) return;
    if (qint64 pid = runningPid()) {
        // A server of this folder is alive but not answering yet (or any more): let it finish
        // starting, or wait for it to end before starting a new one. A stopped or hung server
        // would keep the user waiting the whole start time, so its wait is short.
        QDeadlineTimer deadline(qMin(timeoutMs, kHungServerWaitMs));
        while (!answering() && processAlive(pid) && !deadline.hasExpired()) QThread::msleep(25);
    }
    if (answering()) return;
    if (runningPid())
        throw AppError(QStringLiteral("Az adatbázis-kiszolgáló nem válaszol.") + logNote());
    cleanStaleFiles();
    if (!QFileInfo::exists(path("data") + QStringLiteral("/mysql"))) initialise(timeoutMs);
    waitUntilAnswering(startServer(), timeoutMs);
}

int PrivateServer::takeStartLock(int timeoutMs) const {
    const int fd = openLockFile(path("start.lock"));
    if (fd < 0 || !lockWithin(fd, LOCK_EX, timeoutMs)) {
        if (fd >= 0) ::close(fd);
        throw AppError(QStringLiteral(
            "Az adatbázis-kiszolgáló indítása egy másik programban nem fejeződött be."));
    }
    return fd;
}

void PrivateServer::revive(int timeoutMs) {
    if (!acquired()) return;
    LockHolder startLock(takeStartLock(timeoutMs));
    startUnlessAnswering(timeoutMs);
}

void PrivateServer::acquire(int timeoutMs) {
    if (acquired()) return;
    if (!QDir().mkpath(dir_))
        throw AppError(QStringLiteral("Az adatbázis-könyvtár nem hozható létre: ") + dir_);
    QFile::setPermissions(dir_,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    {
        sockaddr_un addr{};
        if (static_cast<size_t>(QFile::encodeName(socketPath()).size()) >= sizeof(addr.sun_path))
            throw AppError(QStringLiteral("Az adatbázis-könyvtár útvonala túl hosszú: ") + dir_);
    }
    LockHolder startLock(takeStartLock(timeoutMs));

    const int usersFd = openLockFile(path("users.lock"));
    if (usersFd < 0 || !lockWithin(usersFd, LOCK_SH, timeoutMs)) {
        if (usersFd >= 0) ::close(usersFd);
        throw AppError(QStringLiteral("Az adatbázis-kiszolgáló zárolása nem sikerült: ") + dir_);
    }
    try {
        startUnlessAnswering(timeoutMs);
    } catch (...) {
        ::flock(usersFd, LOCK_UN);
        ::close(usersFd);
        throw;
    }
    usersFd_ = usersFd;
}

bool PrivateServer::stopServer(int timeoutMs) {
    const qint64 pid = runningPid();
    if (!pid) return true;
    // SIGTERM is the server's clean shutdown. A server that has only just started may not
    // listen for it yet, so it is repeated until the server has ended.
    QDeadlineTimer deadline(timeoutMs);
    QDeadlineTimer resend(0);
    while (processAlive(pid) && !deadline.hasExpired()) {
        if (resend.hasExpired()) {
            ::kill(static_cast<pid_t>(pid), SIGTERM);
            resend.setRemainingTime(1000);
        }
        QThread::msleep(25);
    }
    return !processAlive(pid);
}

namespace {

QByteArray lingerProgram() {
    // Installed beside the programs; a program or test run from the build finds the build's.
    if (QCoreApplication::instance()) {
        const QString beside =
            QCoreApplication::applicationDirPath() + QStringLiteral("/vaduzivevudo-linger");
        if (QFileInfo(beside).isExecutable()) return QFile::encodeName(beside);
    }
    const QString built = QStringLiteral(VZ_LINGER_PROGRAM);
    return QFileInfo(built).isExecutable() ? QFile::encodeName(built) : QByteArray();
}

// Writes the number as the whole file: system calls only.
void writePid(int fd, pid_t pid) {
    char text[24];
    int n = 0;
    char digits[24];
    int d = 0;
    for (long v = pid; v > 0; v /= 10) digits[d++] = static_cast<char>('0' + v % 10);
    while (d > 0) text[n++] = digits[--d];
    text[n++] = '\n';
    if (::ftruncate(fd, 0) != 0) return;
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, text, static_cast<size_t>(n), 0);
}

}  // namespace

// Called with start.lock held by the last user.
void PrivateServer::leaveLingering() {
    // The time the last program left, read by the watcher.
    const QByteArray lastLeave = QFile::encodeName(path("last-leave"));
    const int leave = ::open(lastLeave.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (leave < 0 || ::futimens(leave, nullptr) != 0) {
        if (leave >= 0) ::close(leave);
        stopServer(60000);
        return;
    }
    ::close(leave);
    // The watcher holds watcher.lock for its life: when it is taken, the running watcher sees
    // the new time and waits on.
    const int lockFd = openLockFile(path("watcher.lock"));
    if (lockFd < 0) {
        stopServer(60000);
        return;
    }
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd);
        return;
    }
    // Everything the child needs, made before fork(): after it nothing may allocate.
    const QByteArray program = lingerProgram();
    const QByteArray folder = QFile::encodeName(dir_);
    const QByteArray seconds = QByteArray::number(lingerSeconds_);
    char* const argv[] = {const_cast<char*>(program.constData()),
                          const_cast<char*>(folder.constData()),
                          const_cast<char*>(seconds.constData()), nullptr};
    const QByteArray startLock = QFile::encodeName(path("start.lock")),
                     usersLock = QFile::encodeName(path("users.lock")),
                     pidFile = QFile::encodeName(path("mariadbd.pid")),
                     dataDir = QFile::encodeName(path("data"));
    const LingerFiles files{startLock.constData(), usersLock.constData(), lastLeave.constData(),
                            pidFile.constData(), dataDir.constData()};
    const int lingerSeconds = lingerSeconds_;
    const pid_t child = ::fork();
    if (child == 0) {
        // A grandchild, so that nothing has to wait for it, in a session of its own. Its pid is
        // written into the lock file before this program goes on: db stop ends it by that.
        const pid_t watcher = ::fork();
        if (watcher != 0) {
            if (watcher > 0) writePid(lockFd, watcher);
            ::_exit(watcher > 0 ? 0 : 1);
        }
        ::setsid();
        // The desktop program's handlers of the termination signals are no use here: a logout,
        // a shutdown or db stop must end the watcher, not wait to kill it.
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGPIPE}) ::sigaction(sig, &byDefault, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // It keeps no descriptor of ours (a pipe the caller reads to its end, the database
        // connection), only its lock.
        const int keep = ::fcntl(lockFd, F_DUPFD, 10);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        if (keep < 0 || ::dup2(keep, kLingerLockFd) < 0) ::_exit(1);
        ::close_range(kLingerLockFd + 1, ~0U, 0);
        // The small program rather than a copy of this one; the copy when it cannot be run.
        if (!program.isEmpty()) ::execv(program.constData(), argv);
        watchLinger(files, lingerSeconds, kLingerLockFd);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        stopServer(60000);
    ::close(lockFd);
}

// Called with start.lock held: a watcher cannot be deciding anything meanwhile.
void PrivateServer::endWatcher() {
    const int fd = openLockFile(path("watcher.lock"));
    if (fd < 0) return;
    LockHolder lock(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
    char text[24] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    const qint64 pid = n > 0 ? QByteArray(text).trimmed().toLongLong() : 0;
    if (processAlive(pid)) ::kill(static_cast<pid_t>(pid), SIGTERM);
    lockWithin(fd, LOCK_EX, 5000);
}

bool PrivateServer::isServerFolder() const {
    return QFileInfo::exists(path("data") + QStringLiteral("/mysql")) ||
           QFileInfo::exists(socketPath()) || runningPid() != 0;
}

bool PrivateServer::stopUnused(int timeoutMs) {
    if (!QFileInfo::exists(dir_)) return true;
    LockHolder startLock(takeStartLock(timeoutMs));
    const int usersFd = openLockFile(path("users.lock"));
    if (usersFd < 0) return false;
    LockHolder users(usersFd);
    if (::flock(usersFd, LOCK_EX | LOCK_NB) != 0) return false;
    if (!stopServer(timeoutMs))
        throw AppError(QStringLiteral("Az adatbázis-kiszolgáló nem állt le időben.") + logNote());
    endWatcher();
    return true;
}

void PrivateServer::release() {
    if (!acquired()) return;
    const int startFd = openLockFile(path("start.lock"));
    if (startFd >= 0 && lockWithin(startFd, LOCK_EX, 60000)) {
        LockHolder startLock(startFd);
        // Turning the shared hold into an exclusive one succeeds only for the last user.
        if (::flock(usersFd_, LOCK_EX | LOCK_NB) == 0) {
            if (lingerSeconds_ > 0 && runningPid()) {
                leaveLingering();
            } else {
                stopServer(60000);
                endWatcher();
            }
        }
        ::flock(usersFd_, LOCK_UN);
        ::close(usersFd_);
        usersFd_ = -1;
        return;
    }
    if (startFd >= 0) ::close(startFd);
    ::close(usersFd_);
    usersFd_ = -1;
}
