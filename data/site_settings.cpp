// Reading site.ini.
#include "site_settings.h"

#include <QDir>
#include <QSettings>

static QString iniPath(const QString& workDir) { return QDir(workDir).filePath(QStringLiteral("site.ini")); }

SiteSettings SiteSettings::read(const QString& workDir) {
    SiteSettings s;
    QSettings ini(iniPath(workDir), QSettings::IniFormat);
    s.cooperativeName = ini.value(QStringLiteral("cooperative/name"), s.cooperativeName).toString();
    for (int i = 1; i <= 4; ++i) {
        const QString line = ini.value(QStringLiteral("cooperative/contact%1").arg(i)).toString();
        if (!line.isEmpty()) s.contactLines.append(line);
    }
    return s;
}

QString SiteSettings::value(const QString& workDir, const QString& key, const QString& fallback) {
    QSettings ini(iniPath(workDir), QSettings::IniFormat);
    return ini.value(key, fallback).toString();
}
