// Loading a dump beside the books and swapping it in.
#include "backup/restore_tables.h"

#include "backup/dump_statements.h"
#include "backup/table_swap.h"
#include "db/db_error.h"
#include "db/tdata.h"

#include <QSet>
#include <QSqlQuery>

namespace backup {

namespace {

// What both side prefixes begin with.
QString sidePrefix() {
    return QStringLiteral("visszatoltes_");
}

QString quotedName(QString name) {
    return QLatin1Char('`') + name.replace(QLatin1Char('`'), QStringLiteral("``")) +
           QLatin1Char('`');
}

// The base tables of the database: the side tables, or the books' own ones.
QStringList tablesOf(TData& data, bool sideTables) {
    QSqlQuery q = data.run(QStringLiteral(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE() "
        "AND table_type = 'BASE TABLE' ORDER BY table_name"));
    QStringList names;
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (name.startsWith(sidePrefix(), Qt::CaseInsensitive) == sideTables) names << name;
    }
    return names;
}

}  // namespace

QString loadedPrefix() {
    return sidePrefix() + QStringLiteral("uj_");
}

QString replacedPrefix() {
    return sidePrefix() + QStringLiteral("regi_");
}

DumpLoad loadBeside(QIODevice& source, TData* loader) {
    DumpLoad out;
    dump::StatementReader reader(source);
    dump::Statement statement;
    QSet<QString> created;
    while (reader.next(statement)) {
        const dump::Checked c = dump::check(statement.text, loadedPrefix());
        // A backup taken before a killed restore's leftovers were removed holds them too; they
        // are no part of the books.
        if (c.kind != dump::Kind::Refused && c.table.startsWith(sidePrefix())) continue;
        const bool known = c.kind != dump::Kind::Insert || created.contains(c.table);
        if (c.kind == dump::Kind::Refused || !known) {
            out.refusedLine = statement.line;
            return out;
        }
        if (c.kind == dump::Kind::Create) {
            if (!created.contains(c.table)) out.tables << c.table;
            created.insert(c.table);
        }
        if (loader && c.kind != dump::Kind::Skipped) loader->execute(QString::fromUtf8(c.sql));
    }
    out.refusedLine = reader.refusedLine();
    out.readFailed = reader.readFailed();
    return out;
}

void swapIn(TData& data, const QStringList& loaded) {
    const ScratchAside books(data);
    QStringList renames;
    QStringList made;
    QStringList gone;
    const QStringList replaced = tablesOf(data, false);
    for (const QString& t : replaced) {
        renames << quotedName(t) + QStringLiteral(" TO ") + quotedName(replacedPrefix() + t);
        made << replacedPrefix() + t;
    }
    for (const QString& t : loaded) {
        renames << quotedName(loadedPrefix() + t) + QStringLiteral(" TO ") + quotedName(t);
        gone << loadedPrefix() + t;
    }
    if (renames.isEmpty()) return;
    tables::swap(data, renames.join(QStringLiteral(", ")), made, gone);
    dropSideTables(data);
}

void dropSideTables(TData& data) {
    try {
        QStringList names;
        for (const QString& t : tablesOf(data, true)) names << quotedName(t);
        if (!names.isEmpty())
            data.execute(QStringLiteral("DROP TABLE IF EXISTS ") +
                         names.join(QStringLiteral(", ")));
    } catch (const DbError&) {
        // Harmless beside the books: the next start removes them.
    }
}

QString loaderLockName(TData& loader) {
    return loader.lockName() + QStringLiteral(":visszatoltes");
}

void removeInterruptedRestore(TData& data) {
    try {
        if (tablesOf(data, true).isEmpty()) return;
        // A side table made by a statement still running would outlive a drop done now.
        const QVariantList name{loaderLockName(data)};
        QSqlQuery q = data.run(QStringLiteral("SELECT GET_LOCK(?, 30)"), name);
        const bool waited = q.next() && q.value(0).toInt() == 1;
        dropSideTables(data);
        if (waited) data.run(QStringLiteral("SELECT RELEASE_LOCK(?)"), name);
    } catch (const DbError&) {
        // Harmless beside the books: the next start removes them.
    }
}

}  // namespace backup
