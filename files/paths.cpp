// Default locations of the program's folders and files.
#include "files/paths.h"

#include "db/db_error.h"
#include "files/atomic_file.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace paths {

static QString envOr(const char* name, const QString& fallback) {
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

QString defaultServerDir() {
    return envOr("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share")) +
           QStringLiteral("/vaduzivevudo");
}

QString defaultConfigFile() {
    return envOr("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config")) +
           QStringLiteral("/vaduzivevudo/vaduzivevudo.conf");
}

QString defaultWorkDir() {
    return QDir::homePath() + QStringLiteral("/Vaduzivevudo");
}

QString siteDir() {
    // Installed, the programs live in <prefix>/lib/vaduzivevudo and the site files in
    // <prefix>/share/vaduzivevudo/site; a program run from its build folder reads the sources'.
    if (QCoreApplication::instance()) {
        const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                                  QStringLiteral("/" VZ_SITE_FROM_PROGRAM));
        if (QFileInfo(installed).isDir()) return installed;
    }
    return QStringLiteral(VZ_SITE_DIR);
}

namespace {

// The templates shipped before (SHA-256 of the whole file). A working folder's copy that is still
// byte for byte one of them was never edited: the newer shipped template replaces it. A changed
// shipped template adds its former hash here.
struct ShippedVersion {
    const char* name;
    const char* sha256;
};
constexpr ShippedVersion kEarlierTemplates[] = {
    {"CsopTomb.frf", "08ef87339b94e442fbddf39f0a45dc6ddad18f0b424520aee0dae83051571b38"},
    {"Folyoszla.frf", "bdc771fbca2371b4bdd72be6b7533338dd9fd474e28aa39906240ed523b6d9ee"},
    {"FolyoszlaT.frf", "828b10445a338349e966368b830821ef7f8c6c59242860a76e48b6288fdb6e26"},
    {"bizonylat.frf", "18b774d8d443a69ad3157f68040504d9df2df86e53411f1789ea57119203553e"},
    {"bizonylat.frf", "04ba4469b258c5543779518e60a3139701c531525b255997e816124c1f20d983"},
    {"felszolitas.frf", "ac40da7ce0cab7da28b1697efb6c5091c47e34def30bb727abb672452adbf3a1"},
    {"oszlopkod.frf", "410799539e18d803b1d2fde17c126038d6b30d7342dd093d6d93bfa8f6d10d37"},
    {"partner.frf", "f28dc4332da34be686742ba5e17cfcdd8059396756c371877018cc70aaac9933"},
};

bool isEarlierShipped(const QString& name, const QString& path) {
    QByteArray hash;
    for (const ShippedVersion& v : kEarlierTemplates) {
        if (name != QLatin1String(v.name)) continue;
        if (hash.isEmpty()) {
            // Read as any file read whole: a FIFO of that name would stop every start.
            const std::optional<QByteArray> bytes = files::readWholeFile(path, nullptr);
            if (!bytes) return false;
            hash = QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex();
        }
        if (hash == v.sha256) return true;
    }
    return false;
}

}  // namespace

static QString& backupDirSetting() {
    static QString dir;
    return dir;
}

void setAutomaticBackupDir(const QString& dir) {
    backupDirSetting() = dir;
}

QString automaticBackupDir() {
    const QString& dir = backupDirSetting();
    return dir.isEmpty() ? defaultServerDir() + QStringLiteral("/mentes") : dir;
}

QString prepareWorkDir(const QString& dir, const QString& fromSiteDir) {
    QDir target(dir);
    if (!target.exists() && !QDir().mkpath(dir))
        return QStringLiteral("A munkakönyvtár nem hozható létre: %1").arg(dir);
    const QDir source(fromSiteDir);
    if (fromSiteDir.isEmpty() || !source.exists()) return {};
    for (const QFileInfo& fi : source.entryInfoList(QDir::Files)) {
        const QString to = target.filePath(fi.fileName());
        if (QFileInfo::exists(to)) {
            if (!isEarlierShipped(fi.fileName(), to)) continue;
            QFile from(fi.filePath());
            if (!from.open(QIODevice::ReadOnly))
                return QStringLiteral("A fájl nem másolható a munkakönyvtárba: %1").arg(to);
            try {
                files::writeWholeFile(to, from.readAll());
            } catch (const AppError& e) {
                return e.text();
            }
            continue;
        }
        if (!QFile::copy(fi.filePath(), to))
            return QStringLiteral("A fájl nem másolható a munkakönyvtárba: %1").arg(to);
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    }
    return {};
}

}  // namespace paths
