// Parsing the shared options.
#include "files/run_options.h"

#include "files/paths.h"

#include <QDir>
#include <QFileInfo>

QString RunOptions::take(QStringList& args) {
    startDir = QDir::currentPath();
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString* target = nullptr;
        QString name;
        for (auto [n, t] : {std::pair{QStringLiteral("--config"), &configFile},
                            std::pair{QStringLiteral("--workdir"), &workDir},
                            std::pair{QStringLiteral("--server-dir"), &serverDir}}) {
            if (a == n || a.startsWith(n + QLatin1Char('='))) {
                target = t;
                name = n;
            }
        }
        if (!target) {
            rest << a;
            continue;
        }
        if (a.contains(QLatin1Char('='))) {
            *target = a.section(QLatin1Char('='), 1);
        } else {
            if (i + 1 >= args.size()) return QStringLiteral("Hiányzik a(z) %1 értéke.").arg(name);
            *target = args[++i];
        }
        // An empty folder or file would silently mean the default one.
        if (target->trimmed().isEmpty()) return QStringLiteral("Üres a(z) %1 értéke.").arg(name);
    }
    args = rest;
    // The program changes into the working folder before it opens anything: a relative folder
    // means one in the folder the command was started from, as a shell user means it. A relative
    // --config is looked up by effectiveConfigFile().
    for (QString* folder : {&workDir, &serverDir})
        if (!folder->isEmpty()) *folder = QDir::cleanPath(QDir(startDir).absoluteFilePath(*folder));
    return {};
}

QString RunOptions::effectiveWorkDir() const {
    return workDir.isEmpty() ? paths::defaultWorkDir() : workDir;
}

QString RunOptions::effectiveConfigFile() const {
    if (configFile.isEmpty() || QDir::isAbsolutePath(configFile)) return configFile;
    const QDir start(startDir.isEmpty() ? QDir::currentPath() : startDir);
    const QString here = start.absoluteFilePath(configFile);
    if (QFileInfo::exists(here)) return here;
    const QString inWork =
        QDir(start.absoluteFilePath(effectiveWorkDir())).absoluteFilePath(configFile);
    if (QFileInfo::exists(inWork)) return inWork;
    return configFile;
}
