// The private server's process as tests see it: its pid from its folder, and whether it runs.
#pragma once

#include <QByteArray>
#include <QFile>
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
