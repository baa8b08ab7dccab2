// Options files and the lookup of the client programs.
#include "backup/client_tools.h"

#include "db/db_error.h"
#include "files/atomic_file.h"

#include <QDir>
#include <QStandardPaths>

#include <unistd.h>
#include <cerrno>

namespace backup {

namespace {

// An option file value in double quotes, with its backslashes and quotes escaped.
QByteArray quoted(const QString& value) {
    QByteArray v = value.toUtf8();
    v.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + v + '"';
}

}  // namespace

ClientOptions::ClientOptions(const ConnectionSettings& s) {
    file_.setFileTemplate(
        QDir(QDir::tempPath()).filePath(QStringLiteral("vaduzivevudo-XXXXXX.cnf")));
    QByteArray text = "[client]\n";
    text += "user=" + quoted(s.user) + '\n';
    if (!s.password.isEmpty()) text += "password=" + quoted(s.password) + '\n';
    // The way the program's own connection is made: the socket when given, else host and port
    // (where "localhost" means the server's default socket, as for the program).
    if (!s.socket.isEmpty()) {
        text += "socket=" + quoted(s.socket) + '\n';
    } else {
        text += "host=" + quoted(s.host) + '\n';
        text += "port=" + QByteArray::number(s.port) + '\n';
    }
    text += "default-character-set=utf8mb4\n";
    // QTemporaryFile makes the file for its owner only (0600) before anything is written.
    int err = 0;
    if (!file_.open()) {
        err = errno != 0 ? errno : EACCES;
    } else {
        const char* p = text.constData();
        qsizetype left = text.size();
        while (left > 0 && err == 0) {
            const ssize_t n = ::write(file_.handle(), p, static_cast<size_t>(left));
            if (n < 0 && errno != EINTR) err = errno;
            if (n > 0) {
                p += n;
                left -= n;
            }
        }
    }
    if (err != 0)
        throw AppError(
            QStringLiteral("Az adatbázis-kapcsolat ideiglenes beállítófájlja nem "
                           "írható a(z) %1 mappába.\r%2")
                .arg(QDir::toNativeSeparators(QDir::tempPath()), files::reasonText(err)));
}

QString ClientOptions::argument() const {
    return QStringLiteral("--defaults-file=") + file_.fileName();
}

QString clientProgram(const QString& name) {
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin")});
    if (found.isEmpty())
        throw AppError(QStringLiteral("A(z) %1 program nem található. Telepítse a mariadb-client "
                                      "csomagot, majd próbálja újra!")
                           .arg(name));
    return found;
}

QString clientErrorText(const QByteArray& errorOutput) {
    QStringList lines = QString::fromLocal8Bit(errorOutput).trimmed().split(QLatin1Char('\n'));
    while (lines.size() > 3) lines.removeLast();
    const QString text = lines.join(QLatin1Char('\r')).trimmed();
    return text.isEmpty() ? QStringLiteral("(nincs további részlet)") : text;
}

}  // namespace backup
