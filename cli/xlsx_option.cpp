// Parsing --xlsx.
#include "cli/xlsx_option.h"

// Takes the workbook option out of a command line by collecting the other arguments, in order,
// into a second list; a repeated option overwrites the earlier value.
QString takeXlsxOption(QStringList& args, QString& file) {
    static const QString name = QStringLiteral("--xlsx");
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == name) {
            if (i + 1 >= args.size()) return QStringLiteral("Hiányzik a(z) --xlsx értéke.");
            file = args[++i];
        } else if (a.startsWith(name + QLatin1Char('='))) {
            file = a.mid(name.size() + 1);
        } else {
            rest << a;
            continue;
        }
        // An empty name would silently write nothing.
        if (file.trimmed().isEmpty()) return QStringLiteral("Üres érték a(z) --xlsx kapcsolónál.");
    }
    // Reached only without an error, so a refused command line leaves args as it was, though file
    // may already be changed.
    args = rest;
    return {};
}

QString xlsxWithoutRowsText() {
    return QStringLiteral(
        "A --xlsx kapcsoló csak sorokat kiíró parancsnál adható meg; ez a parancs nem ír ki "
        "sorokat.");
}
