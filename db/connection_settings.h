// Database connection settings: the private server unless a settings file names a server.
#pragma once

#include <QString>
#include <optional>

struct ConnectionSettings {
    QString host = QStringLiteral("localhost");
    int port = 3306;
    QString socket;
    QString user = QStringLiteral("lirabo");
    QString password;  // never logged or shown
    QString database = QStringLiteral("lirabo");
};

// Reads the [database] section of an INI file; a missing key keeps its default. Nothing when the
// file does not exist (which means: use the private server). Throws AppError naming the file
// when it is no regular file or larger than a settings file can be.
std::optional<ConnectionSettings> readConnectionSettings(const QString& path);
