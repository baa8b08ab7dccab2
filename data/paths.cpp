// Default locations of the program's folders and files.
#include "paths.h"

#include <QCoreApplication>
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

QString prepareWorkDir(const QString& dir, const QString& fromSiteDir) {
    QDir target(dir);
    if (!target.exists() && !QDir().mkpath(dir))
        return QStringLiteral("A munkakönyvtár nem hozható létre: %1").arg(dir);
    const QDir source(fromSiteDir);
    if (fromSiteDir.isEmpty() || !source.exists()) return {};
    for (const QFileInfo& fi : source.entryInfoList(QDir::Files)) {
        const QString to = target.filePath(fi.fileName());
        if (QFileInfo::exists(to)) continue;
        if (!QFile::copy(fi.filePath(), to))
            return QStringLiteral("A fájl nem másolható a munkakönyvtárba: %1").arg(to);
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    }
    return {};
}

}  // namespace paths
