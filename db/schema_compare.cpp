// Comparing the books' tables with schema.sql.
#include "db/schema_compare.h"

#include "db/schema.h"
#include "db/tdata.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace schema {

namespace {

// The reference copies are named apart from every table of the books.
const QString kReferencePrefix = QStringLiteral("vzref_");

QString lower(const QString& s) {
    return s.toLower();
}

// NULL equals only NULL, not an empty string. Two texts that both read as numbers are compared by
// value, so 0 and 0.00 are the same default; anything else must match exactly, case included.
bool sameDefault(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    bool okA = false, okB = false;
    const double x = a.toString().toDouble(&okA);
    const double y = b.toString().toDouble(&okB);
    if (okA && okB) return x == y;
    return a.toString() == b.toString();
}

// The quotes let an empty string, shown as '', be told from no default.
QString defaultText(const QVariant& v) {
    return v.isNull() ? QStringLiteral("nincs (NULL)")
                      : QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
}

// Cuts at the first bracket, then at the first space: "int(10) unsigned" and "INT(11)" both give
// "int".
QString baseType(const QString& type) {
    return lower(type.section(QLatin1Char('('), 0, 0).section(QLatin1Char(' '), 0, 0));
}

QString keyText(const IndexShape& index) {
    // Primary is tested first because a primary key is marked unique as well.
    if (index.primary) return QStringLiteral("az elsődleges kulcs");
    return index.unique ? QStringLiteral("az egyedi kulcs") : QStringLiteral("az index");
}

// The statements of schema.sql that make tables, aimed at the reference copies.
QStringList referenceStatements() {
    static const QRegularExpression table(
        QStringLiteral("^(CREATE TABLE IF NOT EXISTS|ALTER TABLE)\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString& s : statements()) {
        const QRegularExpressionMatch m = table.match(s);
        if (!m.hasMatch()) continue;  // the counter row is data, not shape
        QString text = s;
        const QString head = m.captured(1).startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive)
                                 ? QStringLiteral("CREATE TEMPORARY TABLE ")
                                 : QStringLiteral("ALTER TABLE ");
        // The match starts at 0, so its length covers the whole head up to the end of the table
        // name, and what follows stays untouched. "CREATE TABLE IF NOT EXISTS t (" becomes "CREATE
        // TEMPORARY TABLE vzref_t (", and "ALTER TABLE t ADD" becomes "ALTER TABLE vzref_t ADD".
        // The new head is in capitals with single spaces whatever the source had, which
        // referenceShapes() counts on.
        text.replace(0, m.capturedLength(), head + kReferencePrefix + m.captured(2));
        out << text;
    }
    return out;
}

}  // namespace

// The pointer leads into this shape's own list: it holds as long as the shape lives and its
// columns aren't changed. Null means there is no such column.
const ColumnShape* TableShape::column(const QString& name) const {
    for (const ColumnShape& c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

QString quoted(const QString& identifier) {
    QString s = identifier;
    return QLatin1Char('`') + s.replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
}

// Serves both sides of the comparison, the books' tables and the temporary copies, so both are
// described in the server's own words. The SHOW statements used here read temporary tables too.
TableShape readShape(TData& data, const QString& table) {
    TableShape shape;
    shape.name = table;
    {
        QSqlQuery q = data.run(QStringLiteral("SHOW CREATE TABLE ") + quoted(table));
        if (q.next()) {
            // SHOW CREATE TABLE answers with the table's name in column 0 and the statement in
            // column 1.
            const QString text = q.value(1).toString();
            shape.engine =
                QRegularExpression(QStringLiteral("ENGINE=(\\w+)")).match(text).captured(1);
            shape.collation =
                QRegularExpression(QStringLiteral("COLLATE=(\\w+)")).match(text).captured(1);
            if (shape.collation.isEmpty()) {
                // The charset's own default collation is not spelled out.
                const QString charset =
                    QRegularExpression(QStringLiteral("CHARSET=(\\w+)")).match(text).captured(1);
                // A table shown with just CHARSET=latin2, say, gets the collation the server lists
                // as the default of latin2. Without this lookup it would differ from a table that
                // spells the same collation out.
                QSqlQuery c = data.run(
                    QStringLiteral(
                        "SELECT DEFAULT_COLLATE_NAME FROM information_schema.CHARACTER_SETS "
                        "WHERE CHARACTER_SET_NAME = ?"),
                    QVariantList{charset});
                if (c.next()) shape.collation = c.value(0).toString();
            }
        }
    }
    {
        QSqlQuery q = data.run(QStringLiteral("SHOW FULL COLUMNS FROM ") + quoted(table));
        while (q.next()) {
            ColumnShape c;
            c.name = q.value(QStringLiteral("Field")).toString();
            // Types are lowered here so that compareTable() can compare them with a plain ==.
            c.type = lower(q.value(QStringLiteral("Type")).toString());
            // Columns without text have a NULL collation, which becomes an empty string;
            // compareTable() shows it as "nincs" and columnDefinition() then writes no character
            // set.
            c.collation = q.value(QStringLiteral("Collation")).toString();
            c.nullable = q.value(QStringLiteral("Null")).toString() == QLatin1String("YES");
            c.defaultValue = q.value(QStringLiteral("Default"));
            // A null from the driver can still carry a type; it is replaced by a plain empty
            // variant, so that no default has one form.
            if (c.defaultValue.isNull()) c.defaultValue = QVariant();
            c.autoIncrement = q.value(QStringLiteral("Extra"))
                                  .toString()
                                  .contains(QLatin1String("auto_increment"), Qt::CaseInsensitive);
            shape.columns << c;
        }
    }
    {
        QSqlQuery q = data.run(QStringLiteral("SHOW INDEX FROM ") + quoted(table));
        while (q.next()) {
            const QString name = q.value(QStringLiteral("Key_name")).toString();
            // SHOW INDEX gives one row for each column of an index, the rows of an index together
            // and in key order. A change of name therefore starts a new index: rows PRIMARY a,
            // PRIMARY b, ix c make two indexes, the first with columns a and b.
            if (shape.indexes.isEmpty() || shape.indexes.last().name != name) {
                IndexShape index;
                index.name = name;
                index.primary = name == QLatin1String("PRIMARY");
                // The server reports the opposite: 0 in Non_unique means the values must be
                // unique.
                index.unique = q.value(QStringLiteral("Non_unique")).toInt() == 0;
                shape.indexes << index;
            }
            shape.indexes.last().columns << q.value(QStringLiteral("Column_name")).toString();
        }
    }
    return shape;
}

// Has the server build the tables of schema.sql as temporary copies and reads them back. Types,
// defaults and collations thus arrive in the form this server gives them, which the raw text of
// schema.sql might not match.
QList<TableShape> referenceShapes(TData& data) {
    QList<TableShape> out;
    QStringList made;
    // Runs after success and after failure alike. IF EXISTS is needed because a name is noted
    // before its table is made, so a failed CREATE leaves a name without a table.
    const auto dropAll = [&] {
        for (const QString& t : made)
            data.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + quoted(t));
    };
    try {
        for (const QString& s : referenceStatements()) {
            if (s.startsWith(QLatin1String("CREATE"))) {
                // Word 3, counted from 0, of "CREATE TEMPORARY TABLE vzref_t (" is the name. This
                // needs a space after the table name in schema.sql; a bracket right behind it
                // would be taken as part of the name.
                const QString name = s.section(QLatin1Char(' '), 3, 3);
                // Temporary tables last as long as the connection, so a copy left from an earlier
                // run would make the CREATE fail. With TEMPORARY the statement can't drop an
                // ordinary table.
                data.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + quoted(name));
                made << name;
            }
            data.execute(s);
        }
        // The shapes are read after all statements have run, so that columns added by ALTER TABLE
        // are in them.
        for (const QString& t : made) {
            TableShape shape = readShape(data, t);
            // The prefix is taken off again, so that the shape bears the name used in schema.sql
            // and in the messages.
            shape.name = t.mid(kReferencePrefix.size());
            out << shape;
        }
    } catch (...) {
        dropAll();
        throw;
    }
    dropAll();
    return out;
}

QStringList tableNames(TData& data) {
    QStringList out;
    QSqlQuery q = data.run(QStringLiteral("SHOW TABLES"));
    while (q.next()) out << q.value(0).toString();
    return out;
}

// 0 means the server tells table names apart by case; with the other settings it doesn't. If no
// row comes back, the answer is false, as for a server that heeds case.
bool caseInsensitiveNames(TData& data) {
    QSqlQuery q = data.run(QStringLiteral("SELECT @@lower_case_table_names"));
    return q.next() && q.value(0).toInt() != 0;
}

// More than one result is possible only where the server heeds case, for example with both Tetel
// and tetel present.
QStringList spellingsOf(const QStringList& tables, const QString& name) {
    QStringList out;
    for (const QString& t : tables)
        if (t.compare(name, Qt::CaseInsensitive) == 0) out << t;
    return out;
}

// Indexes are matched by their columns and their order, never by name: (a, b) is met neither by
// (b, a) nor by (a, b, c). A stricter index meets a weaker wish, so a primary key on the same
// columns serves for a unique or plain index, but a plain index doesn't serve for a unique one.
bool hasIndex(const TableShape& actual, const IndexShape& wanted) {
    const auto sameColumns = [&](const IndexShape& i) {
        if (i.columns.size() != wanted.columns.size()) return false;
        for (int k = 0; k < i.columns.size(); ++k)
            if (i.columns[k].compare(wanted.columns[k], Qt::CaseInsensitive) != 0) return false;
        return true;
    };
    for (const IndexShape& i : actual.indexes) {
        if (!sameColumns(i)) continue;
        if (wanted.primary && !i.primary) continue;
        if (wanted.unique && !i.unique) continue;
        return true;
    }
    return false;
}

// Writes a column's shape as the part of an SQL column definition that follows the name. The parts
// keep the order MySQL expects, with the character set directly after the type.
QString columnDefinition(const ColumnShape& c) {
    QString d = c.type;
    // The character set is the collation's name up to the first underscore: latin2_hungarian_ci
    // gives latin2.
    if (!c.collation.isEmpty())
        d += QStringLiteral(" CHARACTER SET %1 COLLATE %2")
                 .arg(c.collation.section(QLatin1Char('_'), 0, 0), c.collation);
    d += c.nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    // Numbers are quoted too, as in DEFAULT '0'; the server converts them to the column's type.
    // Backslashes and quotes are doubled to keep the literal whole.
    if (!c.defaultValue.isNull()) {
        QString v = c.defaultValue.toString();
        v.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('\''), QLatin1String("''"));
        d += QStringLiteral(" DEFAULT '") + v + QLatin1Char('\'');
    } else if (c.nullable && !c.type.contains(QLatin1String("text")) &&
               !c.type.contains(QLatin1String("blob"))) {
        // Reached only by nullable columns that aren't text or blob. A NOT NULL column without a
        // default gets no DEFAULT clause, as NULL would contradict it.
        d += QStringLiteral(" DEFAULT NULL");
    }
    if (c.autoIncrement) d += QStringLiteral(" AUTO_INCREMENT");
    return d;
}

// The reference leads: each of its columns and indexes is looked for in the actual table, while
// extra columns or indexes there go unreported. Differences are collected, not stopped at the
// first, so one column can give several.
QList<Difference> compareTable(const TableShape& actual, const TableShape& reference) {
    QList<Difference> out;
    const QString t = reference.name;
    const auto add = [&](const QString& text) {
        out << Difference{t, t + QStringLiteral(": ") + text};
    };
    if (actual.engine.compare(reference.engine, Qt::CaseInsensitive) != 0)
        add(QStringLiteral("%1 tábla; a program %2 táblát vár")
                .arg(actual.engine, reference.engine));
    if (actual.collation != reference.collation)
        add(QStringLiteral("a tábla illesztése %1, a programé %2")
                .arg(actual.collation, reference.collation));
    for (const ColumnShape& want : reference.columns) {
        const auto addColumn = [&](const QString& text) {
            out << Difference{t, t + QLatin1Char('.') + want.name + QStringLiteral(": ") + text};
        };
        const ColumnShape* have = actual.column(want.name);
        if (!have) {
            addColumn(QStringLiteral("az oszlop hiányzik"));
            // Without this, have would be used as a null pointer below; a missing column gives
            // this one difference.
            continue;
        }
        const bool sameType = have->type == want.type;
        // Differing types are split in two by their first word: varchar(30) against char(30) is
        // reported as a type, varchar(30) against varchar(40) as a width.
        if (!sameType && baseType(have->type) != baseType(want.type))
            addColumn(QStringLiteral("típusa %1, a programé %2").arg(have->type, want.type));
        else if (!sameType)
            addColumn(QStringLiteral("szélessége %1, a programé %2").arg(have->type, want.type));
        if (have->collation != want.collation)
            addColumn(
                QStringLiteral("illesztése %1, a programé %2")
                    .arg(have->collation.isEmpty() ? QStringLiteral("nincs") : have->collation,
                         want.collation.isEmpty() ? QStringLiteral("nincs") : want.collation));
        if (have->nullable != want.nullable)
            addColumn(have->nullable
                          ? QStringLiteral("üres (NULL) értéket is elfogad, a programé nem")
                          : QStringLiteral("üres (NULL) értéket nem fogad el, a programé igen"));
        // A changed type shows its default in the type's own form: only a kept type compares it.
        if (sameType && !sameDefault(have->defaultValue, want.defaultValue))
            addColumn(QStringLiteral("alapértéke %1, a programé %2")
                          .arg(defaultText(have->defaultValue), defaultText(want.defaultValue)));
        if (have->autoIncrement != want.autoIncrement)
            addColumn(want.autoIncrement
                          ? QStringLiteral("nem sorszámozza a kiszolgáló, a programé igen")
                          : QStringLiteral("a kiszolgáló sorszámozza, a programé nem"));
    }
    for (const IndexShape& index : reference.indexes)
        if (!hasIndex(actual, index))
            add(QStringLiteral("hiányzik %1 (%2)")
                    .arg(keyText(index), index.columns.join(QStringLiteral(", "))));
    return out;
}

QList<Difference> compare(TData& data) {
    // Held in a local, so it stays in place until the function returns, also when a query throws.
    const ScratchAside books(data);
    QList<Difference> out;
    const QStringList tables = tableNames(data);
    const bool folded = caseInsensitiveNames(data);
    for (const TableShape& reference : referenceShapes(data)) {
        const QString t = reference.name;
        const QStringList found = spellingsOf(tables, t);
        if (found.isEmpty()) {
            out << Difference{t, t + QStringLiteral(": a tábla hiányzik")};
            continue;
        }
        // With several spellings present it is undecided which table holds the books, so none of
        // them is compared further.
        if (found.size() > 1) {
            out << Difference{t, t + QStringLiteral(": a tábla több írásmóddal is megvan (%1)")
                                         .arg(found.join(QStringLiteral(", ")))};
            continue;
        }
        // Where the server ignores case, a different spelling still reaches the table and isn't
        // reported. Where it heeds case, the spelling is reported and the table's shape is
        // compared all the same.
        if (!folded && found.first() != t)
            out << Difference{t,
                              t + QStringLiteral(": a tábla neve %1; a program %2 néven éri el, a "
                                                 "kiszolgáló pedig megkülönbözteti a kis- és "
                                                 "nagybetűket (lower_case_table_names=0)")
                                      .arg(found.first(), t)};
        // The table is read by the spelling found, since the name in schema.sql might not reach it
        // on this server.
        out << compareTable(readShape(data, found.first()), reference);
    }
    return out;
}

}  // namespace schema
