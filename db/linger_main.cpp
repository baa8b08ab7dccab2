// vaduzivevudo-linger FOLDER SECONDS: the private server's linger watcher as a program of its
// own, so that it does not keep a copy of the big program that left. Started by the programs
// with watcher.lock held on descriptor 3; not meant to be run by hand.
#include "db/linger_watch.h"

#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    char* end = nullptr;
    const long seconds = argc == 3 ? std::strtol(argv[2], &end, 10) : -1;
    if (argc != 3 || *argv[1] != '/' || !end || *end != 0 || seconds < 1 ||
        ::fcntl(kLingerLockFd, F_GETFD) < 0) {
        std::fputs("A vaduzivevudo-linger a Vaduzivevudo programok belső segédprogramja.\n",
                   stderr);
        return 2;
    }
    const std::string dir = argv[1];
    const std::string startLock = dir + "/start.lock", usersLock = dir + "/users.lock",
                      lastLeave = dir + "/last-leave", pidFile = dir + "/mariadbd.pid",
                      dataDir = dir + "/data";
    watchLinger(
        {startLock.c_str(), usersLock.c_str(), lastLeave.c_str(), pidFile.c_str(), dataDir.c_str()},
        static_cast<int>(seconds), kLingerLockFd);
}
