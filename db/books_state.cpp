// Telling whole books from empty, earlier and damaged ones.
#include "db/books_state.h"

#include "db/schema.h"
#include "db/schema_compare.h"
#include "db/tdata.h"
#include "files/paths.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace books {

namespace {

// Tables whose names differ only in case are gathered in one entry: with Fej and fej both present,
// spellings holds two names and columns the union of their columns.
struct FoundTable {
    QStringList spellings;
    QSet<QString> columns;  // lower case
};

}  // namespace

// The order of the verdicts matters. No declared table at all means Empty; a loss is reported
// before a pending upgrade, so the upgrade is not suggested for books that lack data; the counter
// row is read only once the structure has passed; Later and Whole remain for the end.
Inspection inspect(TData& data) {
    QHash<QString, FoundTable> found;  // by the table's name in lower case
    // Overwritten by each row with the same server-wide value. With no rows the default is never
    // used, since nothing was found and the result is Empty.
    int lowerCaseNames = 1;
    {
        // The server's setting rides along, so that the start asks the server once.
        QSqlQuery q =
            data.run(QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, @@lower_case_table_names FROM "
                                    "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"));
        while (q.next()) {
            const QString table = q.value(0).toString();
            // The subscript creates the entry on the first column of a table; later rows add to
            // it. The query yields one row per column, so a spelling is recorded only once.
            FoundTable& t = found[table.toLower()];
            if (!t.spellings.contains(table)) t.spellings << table;
            t.columns.insert(q.value(1).toString().toLower());
            lowerCaseNames = q.value(2).toInt();
        }
    }
    const QList<schema::DeclaredTable>& declared = schema::declaredTables();
    bool any = false;
    // One declared table is enough to make the books not empty; foreign tables in the same
    // database do not count. The keys are lower case, so a declared name has to be lower case to
    // be found.
    for (const schema::DeclaredTable& t : declared) any = any || found.contains(t.name);
    if (!any) return {State::Empty, {}};

    QStringList damaged, upgrade;
    bool later = false;
    for (const schema::DeclaredTable& t : declared) {
        // A missing table is listed once, as a table: the continue below skips its columns, which
        // would otherwise each be reported too.
        const auto it = found.constFind(t.name);
        if (it == found.constEnd()) {
            // The earlier program kept only the eleven tables: the program's own come with the
            // upgrade. One of the eleven gone is loss.
            (TData::tableNames().contains(t.name) ? damaged : upgrade)
                << QStringLiteral("a(z) %1 tábla").arg(t.name);
            continue;
        }
        // Another spelling of the name: the earlier program's, which the upgrade renames.
        if (it->spellings.size() > 1 || (lowerCaseNames == 0 && it->spellings.first() != t.name))
            upgrade << QStringLiteral("a(z) %1 tábla neve (%2)")
                           .arg(t.name, it->spellings.join(QStringLiteral(", ")));
        // A missing column is a loss even if the table itself awaits renaming, so such books end
        // as Damaged.
        for (const QString& c : t.columns)
            if (!it->columns.contains(c.toLower()))
                damaged << QStringLiteral("a(z) %1.%2 oszlop").arg(t.name, c);
        // These columns only set a flag. One that stood in t.columns as well would be reported as
        // damage above, so a newly introduced column belongs in laterColumns alone.
        for (const QString& c : t.laterColumns) later = later || !it->columns.contains(c.toLower());
    }
    if (!damaged.isEmpty()) return {State::Damaged, damaged};
    if (!upgrade.isEmpty()) return {State::Earlier, upgrade};
    // The counter row: books that lost it would number their charges from 1 again.
    if (!data.run(QStringLiteral("SELECT 1 FROM sorszam LIMIT 1")).next())
        return {State::Damaged, {QStringLiteral("a(z) sorszam tábla számlálósora")}};
    // Reached only when tables, names, required columns and the counter row are all in order, so
    // Later means that nothing but added columns is lacking.
    return {later ? State::Later : State::Whole, {}};
}

// Each other character becomes one underscore: lirabo-2 gives lirabo_2. The stem therefore has no
// hyphen, and the first hyphen in a backup's name ends it.
QString automaticBackupStem(const QString& database) {
    QString stem = database;
    stem.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    return stem;
}

// Anchored at both ends, so a backup of lirabo2 does not match for lirabo. Group 1 is the whole
// time, 8, 6 and 3 digits with their hyphens. The reason may consist of lower-case letters only,
// unless case is ignored; a name with a digit or hyphen there is passed over.
QRegularExpression automaticBackupPattern(const QString& database, bool caseInsensitive) {
    return QRegularExpression(QStringLiteral("^%1-(\\d{8}-\\d{6}-\\d{3})-[a-z]+\\.sql$")
                                  .arg(QRegularExpression::escape(automaticBackupStem(database))),
                              caseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                              : QRegularExpression::NoPatternOption);
}

// Goes by the time in the name, not the file's own, which copying may change. A folder that does
// not exist lists no files and gives an empty result.
QString newestAutomaticBackup(const QString& dir, const QString& database, bool caseInsensitive) {
    const QRegularExpression pattern = automaticBackupPattern(database, caseInsensitive);
    QString newest, newestTime;
    for (const QString& name : QDir(dir).entryList(QDir::Files)) {
        const QRegularExpressionMatch m = pattern.match(name);
        // Plain text comparison orders the times correctly because every part has a fixed width
        // and the largest unit comes first. The empty starting value is smaller than any captured
        // time, so the first match is always taken.
        if (m.hasMatch() && m.captured(1) > newestTime) {
            newestTime = m.captured(1);
            newest = QDir(dir).filePath(name);
        }
    }
    return newest;
}

QString upgradeText() {
    return QStringLiteral(
        "A könyvek szerkezete eltér a programétól: ezeket a könyveket a korábbi program vezette, "
        "vagy egy korábbi változat hozta létre.\n"
        "Futtassa a parancssorból ezt a parancsot, ugyanazokkal a beállításokkal (--config, "
        "--server-dir), amelyekkel ezt a programot indította:\n"
        "vaduzivevudo-cli db upgrade\n"
        "A frissítés előbb mentést készít a könyvekről. Utána indítsa újra a programot.");
}

// Queries the server for its handling of name case, so the connection must still be open when this
// text is built.
QString damagedText(TData& data, const QStringList& missing) {
    const QString backupDir = paths::automaticBackupDir();
    const QString newestBackup =
        newestAutomaticBackup(backupDir, data.databaseName(), schema::caseInsensitiveNames(data));
    QString text =
        QStringLiteral(
            "A könyvek hiányosak, hiányzik belőlük %1. Ez adatvesztés (például egy félbeszakadt "
            "visszatöltés nyoma): a program nem dolgozik ezeken a könyveken, és a hiányzót sem "
            "pótolja üresen.\n")
            .arg(missing.join(QStringLiteral(", ")));
    // Without a backup the text names the folder that was searched and leaves FÁJL for the user to
    // fill in.
    if (newestBackup.isEmpty())
        return text + QStringLiteral(
                          "Automatikus mentés nem található (%1). Töltse vissza a könyvek egy "
                          "mentését a parancssorból, ugyanazokkal a beállításokkal (--config, "
                          "--server-dir), amelyekkel ezt a programot indította:\n"
                          "vaduzivevudo-cli db restore FÁJL --replace\n"
                          "vagy a programban az „Adatok / Visszatöltés” menüponttal.")
                          .arg(QDir::toNativeSeparators(backupDir));
    // The one argument replaces both places marked %1, so the file named in the sentence is also
    // the one in the command.
    return text + QStringLiteral(
                      "A legutóbbi automatikus mentés: %1\n"
                      "Töltse vissza a parancssorból, ugyanazokkal a beállításokkal (--config, "
                      "--server-dir), amelyekkel ezt a programot indította:\n"
                      "vaduzivevudo-cli db restore %1 --replace\n"
                      "vagy a programban az „Adatok / Visszatöltés” menüponttal.")
                      .arg(QDir::toNativeSeparators(newestBackup));
}

QString emptyText(const QString& database) {
    return QStringLiteral(
               "Az adatbázisban (%1) még nincsenek meg a program táblái. Hozza létre őket a "
               "parancssorból, ugyanazokkal a beállításokkal (--config):\n"
               "vaduzivevudo-cli db init\n"
               "vagy töltse vissza a könyvek egy mentését (db restore FÁJL --replace).")
        .arg(database);
}

BooksHeld::BooksHeld() : AppError(TData::lockRefusalText()) {}

}  // namespace books
