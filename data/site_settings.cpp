// Reading site.ini.
#include "site_settings.h"

#include <QDir>
#include <QSettings>

static QString iniPath(const QString& workDir) {
    return QDir(workDir).filePath(QStringLiteral("site.ini"));
}

// An unquoted value with commas reads back as a list; the bookkeeper meant the text.
static QString textOf(const QVariant& v) {
    // A value written as Fő utca 1, Budapest is parsed into two strings and joined again with a
    // comma and one space, whatever spacing the file had.
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QStringLiteral(", "))
                                                : v.toString();
}

SiteSettings SiteSettings::read(const QString& workDir) {
    SiteSettings s;
    QSettings ini(iniPath(workDir), QSettings::IniFormat);
    s.cooperativeName = textOf(ini.value(QStringLiteral("cooperative/name"), s.cooperativeName));
    // Keys contact1 to contact4 are read in order. An empty or missing one is skipped, so
    // contactLines has no gaps and may hold fewer than four lines.
    for (int i = 1; i <= 4; ++i) {
        const QString line = textOf(ini.value(QStringLiteral("cooperative/contact%1").arg(i)));
        if (!line.isEmpty()) s.contactLines.append(line);
    }
    return s;
}

QString SiteSettings::value(const QString& workDir, const QString& key, const QString& fallback) {
    QSettings ini(iniPath(workDir), QSettings::IniFormat);
    return textOf(ini.value(key, fallback));
}
