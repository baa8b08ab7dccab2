// Reading site.ini.
#include "files/site_settings.h"

#include "files/atomic_file.h"

#include <QDir>
#include <QSettings>
#include <memory>

// QSettings opens the file itself: one that must not be opened (a FIFO would wait for a writer
// for ever, a device never ends) is read as a missing file.
static std::unique_ptr<QSettings> openIni(const QString& workDir) {
    const QString path = QDir(workDir).filePath(QStringLiteral("site.ini"));
    if (!files::wrongKindReason(path, files::kSettingsFileLimit).isEmpty()) return nullptr;
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

// An unquoted value with commas reads back as a list; the bookkeeper meant the text.
static QString textOf(const QVariant& v) {
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QStringLiteral(", "))
                                                : v.toString();
}

SiteSettings SiteSettings::read(const QString& workDir) {
    SiteSettings s;
    const auto ini = openIni(workDir);
    if (!ini) return s;
    s.cooperativeName = textOf(ini->value(QStringLiteral("cooperative/name"), s.cooperativeName));
    for (int i = 1; i <= 4; ++i) {
        const QString line = textOf(ini->value(QStringLiteral("cooperative/contact%1").arg(i)));
        if (!line.isEmpty()) s.contactLines.append(line);
    }
    return s;
}

QString SiteSettings::value(const QString& workDir, const QString& key, const QString& fallback) {
    const auto ini = openIni(workDir);
    return ini ? textOf(ini->value(key, fallback)) : fallback;
}
