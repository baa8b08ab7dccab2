// The linger watcher's loop. Every decision to end is taken holding start.lock and the watcher
// lock is dropped before start.lock: a program that leaves (also under start.lock) either finds
// this watcher, which then sees its later last-leave time, or finds none and starts one.
#include "db/linger_watch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstring>
#include <ctime>

namespace {

// "/proc/<pid>/<name>" written into path (64 bytes), without allocating: the watcher may run in
// a child of a process that had threads.
const char* procFile(char* path, long pid, const char* name) {
    char digits[24];
    int d = 0;
    for (long v = pid; v > 0; v /= 10) digits[d++] = static_cast<char>('0' + v % 10);
    std::memcpy(path, "/proc/", sizeof "/proc/");
    size_t at = std::strlen(path);
    while (d > 0) path[at++] = digits[--d];
    path[at++] = '/';
    std::memcpy(path + at, name, std::strlen(name) + 1);
    return path;
}

// The pid of the folder's server (verified by its command line naming the data folder); 0 when
// there is none.
pid_t serverPid(const LingerFiles& f) {
    char buf[4096];
    int fd = ::open(f.pidFile, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) return 0;
    long pid = 0;
    for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i)
        pid = pid * 10 + (buf[i] - '0');
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) != 0) return 0;
    char proc[64];
    fd = ::open(procFile(proc, pid, "cmdline"), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const ssize_t m = ::read(fd, buf, sizeof buf);
    ::close(fd);
    if (m <= 0 || !::memmem(buf, static_cast<size_t>(m), f.dataDir, std::strlen(f.dataDir)))
        return 0;
    return static_cast<pid_t>(pid);
}

// A zombie server (its starter not reaping it) counts as ended.
bool alive(pid_t pid) {
    if (::kill(pid, 0) != 0) return false;
    char proc[64];
    const int fd = ::open(procFile(proc, pid, "stat"), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[512];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    for (ssize_t i = n - 1; i > 0; --i)
        if (buf[i] == ')') return !(i + 2 < n && buf[i + 2] == 'Z');
    return true;
}

[[noreturn]] void end(int lockFd) {
    ::close(lockFd);
    ::_exit(0);
}

}  // namespace

void watchLinger(const LingerFiles& f, int seconds, int lockFd) {
    for (;;) {
        struct stat st {};
        if (::stat(f.lastLeave, &st) != 0) end(lockFd);
        if (!serverPid(f)) {
            // Stopped or crashed. A program may be starting it again: then it is watched on.
            const int startFd = ::open(f.startLock, O_RDWR | O_CLOEXEC);
            if (startFd >= 0 && ::flock(startFd, LOCK_EX | LOCK_NB) == 0 && !serverPid(f))
                end(lockFd);
            if (startFd >= 0) ::close(startFd);
            ::sleep(1);
            continue;
        }
        const time_t due = st.st_mtime + seconds;
        const time_t now = ::time(nullptr);
        if (now < due) {
            ::sleep(1);
            continue;
        }
        const int startFd = ::open(f.startLock, O_RDWR | O_CLOEXEC);
        if (startFd < 0 || ::flock(startFd, LOCK_EX) != 0) end(lockFd);
        // A program that came and went meanwhile moved the time on: wait again.
        if (::stat(f.lastLeave, &st) == 0 && ::time(nullptr) < st.st_mtime + seconds) {
            ::close(startFd);
            continue;
        }
        const int usersFd = ::open(f.usersLock, O_RDWR | O_CLOEXEC);
        if (usersFd >= 0 && ::flock(usersFd, LOCK_EX | LOCK_NB) == 0) {
            if (const pid_t pid = serverPid(f)) {
                // SIGTERM is the server's clean shutdown, repeated while it starts listening.
                for (int tick = 0; tick < 600 && alive(pid); ++tick) {
                    if (tick % 10 == 0) ::kill(pid, SIGTERM);
                    ::usleep(100000);
                }
            }
        }
        end(lockFd);
    }
}
