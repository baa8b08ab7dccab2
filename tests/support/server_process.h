// The private server's process as tests see it: its pid from its folder, and whether it runs.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

inline qint64 serverPid(const QString& dir) {
    QFile f(dir + QStringLiteral("/mariadbd.pid"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readAll().trimmed().toLongLong();
}

// Ended servers may linger as zombies when nobody reaps them; they count as ended.
inline bool alive(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    return line.at(line.lastIndexOf(')') + 2) != 'Z';
}

// The processes other than the folder's server whose command line names the folder: its linger
// watcher, and any copy of a program left behind.
inline QList<qint64> processesNaming(const QString& dir) {
    QList<qint64> pids;
    const qint64 server = serverPid(dir);
    const QByteArray name = QFile::encodeName(dir);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == server || pid == QCoreApplication::applicationPid() || !alive(pid))
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly)) continue;
        // The folder as a whole word of the line: the folder itself, or a path under it.
        const QByteArray line = cmdline.readAll();
        for (qsizetype at = line.indexOf(name); at >= 0; at = line.indexOf(name, at + 1)) {
            const qsizetype after = at + name.size();
            if ((at == 0 || line.at(at - 1) == '\0' || line.at(at - 1) == '=') &&
                (after == line.size() || line.at(after) == '\0' || line.at(after) == '/')) {
                pids << pid;
                break;
            }
        }
    }
    return pids;
}

// Every thread of the process stopped (SIGSTOP is delivered to each on its own time).
inline bool allThreadsStopped(qint64 pid) {
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(t) + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        if (line.at(line.lastIndexOf(')') + 2) != 'T') return false;
    }
    return true;
}
