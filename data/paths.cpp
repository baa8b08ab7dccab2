// Default locations of the program's folders and files.
#include "paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace paths {

// Works out where the program keeps its data, settings and work files: an XDG variable counts when
// it is not empty, otherwise a folder under the home directory. The backup folder can be replaced
// at run time through a shared static. prepareWorkDir() creates the work folder, fills it from a
// site folder and answers an error text, or an empty string on success.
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
    return QStringLiteral(VZ_SITE_DIR);
}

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
    // Having no site folder is not an error; the work folder then stays as it is.
    if (fromSiteDir.isEmpty() || !source.exists()) return {};
    for (const QFileInfo& fi : source.entryInfoList(QDir::Files)) {
        const QString to = target.filePath(fi.fileName());
        // A file already there is kept, so a changed copy survives the next call.
        if (QFileInfo::exists(to)) continue;
        if (!QFile::copy(fi.filePath(), to))
            return QStringLiteral("A fájl nem másolható a munkakönyvtárba: %1").arg(to);
        // QFile::copy() carries the permissions over, so the copy of a read-only file would be
        // read-only too.
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    }
    return {};
}

}  // namespace paths
