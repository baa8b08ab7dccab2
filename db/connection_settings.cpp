// Reading the database settings file.
#include "db/connection_settings.h"

#include "db/db_error.h"
#include "files/atomic_file.h"

#include <QFileInfo>
#include <QSettings>

// An existing file without a [database] section still returns settings, all defaults. That differs
// from nullopt: the caller then connects to localhost on port 3306 instead of using the private
// server.
std::optional<ConnectionSettings> readConnectionSettings(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path)) return std::nullopt;
    // QSettings would wait for ever on a FIFO.
    if (const QString fault = files::wrongKindReason(path, files::kSettingsFileLimit);
        !fault.isEmpty())
        throw AppError(files::readFailureText(path, fault));
    QSettings ini(path, QSettings::IniFormat);
    ConnectionSettings s;
    ini.beginGroup(QStringLiteral("database"));
    // The struct's own value serves as the fallback, so defaults are kept in one place. Only an
    // absent key falls back; a key present with an empty value replaces the default.
    s.host = ini.value(QStringLiteral("host"), s.host).toString();
    s.port = ini.value(QStringLiteral("port"), s.port).toInt();
    s.socket = ini.value(QStringLiteral("socket"), s.socket).toString();
    s.user = ini.value(QStringLiteral("user"), s.user).toString();
    s.password = ini.value(QStringLiteral("password"), s.password).toString();
    s.database = ini.value(QStringLiteral("database"), s.database).toString();
    ini.endGroup();
    return s;
}
