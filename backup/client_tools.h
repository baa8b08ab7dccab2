// The packaged MariaDB client programs (mariadb-dump, mariadb) run against the books' server.
#pragma once

#include "db/connection_settings.h"

#include <QString>
#include <QStringList>
#include <QTemporaryFile>

namespace backup {

// A temporary options file readable by the user only, holding the connection settings: the
// password reaches the client programs through it and never through their command line.
class ClientOptions {
  public:
    // Throws AppError when the file cannot be written.
    explicit ClientOptions(const ConnectionSettings& settings);
    // The first argument of every client program run.
    QString argument() const;

  private:
    QTemporaryFile file_;
};

// The path of a client program; throws AppError naming the package when it is not installed.
QString clientProgram(const QString& name);

// A client program's error output cut to its first lines, for a message.
QString clientErrorText(const QByteArray& errorOutput);

}  // namespace backup
