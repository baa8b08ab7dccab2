// The cooperative's own settings kept in the working folder's site.ini: its name and contact
// lines (splash, letters), the place name of letters, the bank's identifiers.
#pragma once

#include <QString>
#include <QStringList>

struct SiteSettings {
    QString cooperativeName = QStringLiteral("Lakásszövetkezet");
    QStringList contactLines;

    // Reads site.ini in the given folder; missing keys keep their defaults.
    static SiteSettings read(const QString& workDir);
    // Any key of site.ini ("section/key"), with a default.
    static QString value(const QString& workDir, const QString& key, const QString& fallback);
};
