// The private server's linger watcher: after the last program left, it waits out the linger time
// and then stops the server unless a program came back. It is a process of its own (the small
// vaduzivevudo-linger program, or a fork when that is missing), so it uses system calls only.
#pragma once

struct LingerFiles {
    const char* startLock;  // held while a program starts or stops the server
    const char* usersLock;  // held shared by every program that uses the server
    const char* lastLeave;  // its time is when the last program left
    const char* pidFile;
    const char* dataDir;  // a server of this folder names it on its command line
};

// The descriptor the watcher holds watcher.lock on for its whole life: one watcher per server.
constexpr int kLingerLockFd = 3;

// Runs the watcher; never returns. It ends when the server has been stopped for the linger, when
// it is gone (stopped by another program, crashed) or when a program uses it again at the linger's
// end (that program, leaving, starts the next watcher).
[[noreturn]] void watchLinger(const LingerFiles& files, int seconds, int lockFd);
