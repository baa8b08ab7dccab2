// The upgrade of books kept by the earlier program.
#include "db/schema_upgrade.h"

#include "db/db_error.h"
#include "db/schema.h"
#include "db/tdata.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace schema {

namespace {

// Closes each obstacle message: the messages end in a comma and a space, so this clause starts in
// lower case and carries the full stop.
const QString kRerun = QStringLiteral("majd futtassa újra a frissítést (db upgrade).");

// A schema table and where the books hold it.
struct Pair {
    // Copied from referenceShapes(), so a Pair stays usable after the list it came from is gone.
    TableShape reference;
    QString found;  // the books' spelling; empty when missing
    // Left as an empty shape while found is empty, so callers test found before they use it.
    TableShape actual;
};

// Matches the schema's tables to the books' own, in the schema's order. A missing table still gets
// a Pair, with found empty. A table with several spellings gets none, only a message, and that
// only when obstacles is not null.
QList<Pair> pairTables(TData& data, QStringList* obstacles) {
    QList<Pair> out;
    const QStringList tables = tableNames(data);
    for (const TableShape& reference : referenceShapes(data)) {
        Pair p{reference, QString(), TableShape()};
        const QStringList found = spellingsOf(tables, reference.name);
        if (found.size() > 1) {
            if (obstacles)
                *obstacles
                    << QStringLiteral(
                           "A(z) %1 tábla több írásmóddal is megvan (%2), a program nem "
                           "tudja, melyik az igazi. Nevezze át vagy törölje a fölöslegeset, ")
                               .arg(reference.name, found.join(QStringLiteral(", "))) +
                           kRerun;
            continue;
        }
        if (found.size() == 1) {
            p.found = found.first();
            p.actual = readShape(data, p.found);
        }
        out << p;
    }
    return out;
}

bool isLatin1(const ColumnShape& c) {
    // The server's collation names begin with their character set, so the prefix alone tells the
    // set.
    return c.collation.startsWith(QLatin1String("latin1_"));
}

// A text column's values as latin2 text; latin1 columns hold the earlier program's latin2 bytes.
QString asLatin2(const ColumnShape& c) {
    // The cast to BINARY drops the latin1 label, so the bytes are read again as latin2 and not
    // converted letter by letter. The byte F5 is "õ" under latin1 and comes out as "ő".
    if (isLatin1(c))
        return QStringLiteral("CONVERT(CAST(%1 AS BINARY) USING latin2)").arg(quoted(c.name));
    // Here the label is right, so this is a true conversion. A letter latin2 lacks turns into "?",
    // which columnObstacles() relies on to find such rows.
    return QStringLiteral("CONVERT(%1 USING latin2)").arg(quoted(c.name));
}

// The value as the finished key will compare it.
QString keyValue(const ColumnShape& have, const ColumnShape& want) {
    // A wanted column without a collation holds no text, so its values are compared as they stand.
    // For text the schema's collation decides what counts as equal: under one that ignores case,
    // "a1" and "A1" collide although the books may now keep them apart. The server accepts the
    // COLLATE only if it belongs to latin2.
    if (want.collation.isEmpty()) return quoted(have.name);
    return asLatin2(have) + QStringLiteral(" COLLATE ") + want.collation;
}

// The key column whose values name the rows in a message ("pID: 5, 17"); empty without one.
QString rowKey(const Pair& p) {
    // Only a primary key of one column will do, and the books must have that column too, since the
    // name goes into queries on their table.
    for (const IndexShape& i : p.reference.indexes)
        if (i.primary && i.columns.size() == 1 && p.actual.column(i.columns.first()))
            return i.columns.first();
    return {};
}

// An aggregate giving the first ten keys in order: of twelve matching rows, ten are named while
// the count still says 12. Without a key it is an empty literal, so the queries keep the same
// number of result columns.
QString idList(const QString& key) {
    return key.isEmpty()
               ? QStringLiteral("''")
               : QStringLiteral(
                     "SUBSTRING_INDEX(GROUP_CONCAT(%1 ORDER BY %1 SEPARATOR ', '), ', ', 10)")
                     .arg(quoted(key));
}

QString rowsText(const QString& key, const QString& ids) {
    return key.isEmpty() || ids.isEmpty() ? QString() : QStringLiteral(" (%1: %2)").arg(key, ids);
}

// The rows of the table matching a condition: their count and the first keys.
std::pair<qint64, QString> matching(TData& data, const Pair& p, const QString& condition) {
    // An aggregate without GROUP BY returns one row even when nothing matches: the count is then 0
    // and the key list NULL, which reads as an empty string.
    QSqlQuery q = data.run(QStringLiteral("SELECT COUNT(*), %1 FROM %2 WHERE %3")
                               .arg(idList(rowKey(p)), quoted(p.found), condition));
    if (!q.next()) return {0, {}};
    return {q.value(0).toLongLong(), q.value(1).toString()};
}

// Gives the word the messages use for a code column. Other names come back unchanged, and so does
// a key of several columns, which arrives here as one joined string.
QString codeWord(const QString& column) {
    const QString c = column.toLower();
    if (c == QLatin1String("fbszam")) return QStringLiteral("bizonylatszám");
    if (c == QLatin1String("pkod")) return QStringLiteral("partnerkód");
    if (c == QLatin1String("okod")) return QStringLiteral("oszlopkód");
    return column;
}

// "decimal(18,4)" gives {18, 4}, and any other type gives {0, 0}. Callers take a precision of 0 to
// mean "not a decimal".
std::pair<int, int> decimalSize(const QString& type) {
    static const QRegularExpression re(QStringLiteral("^decimal\\((\\d+),(\\d+)\\)"));
    const QRegularExpressionMatch m = re.match(type);
    return m.hasMatch() ? std::pair{m.captured(1).toInt(), m.captured(2).toInt()} : std::pair{0, 0};
}

// "varchar(45)" and "char(45)" both give 45. Types without a stated width, such as "text", give 0,
// which callers treat as no limit to check.
int textWidth(const QString& type) {
    static const QRegularExpression re(QStringLiteral("^(?:var)?char\\((\\d+)\\)"));
    const QRegularExpressionMatch m = re.match(type);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool isTextType(const QString& type) {
    return type.contains(QLatin1String("char")) || type.contains(QLatin1String("text"));
}

// Looks for values that would make adding a unique key fail. Rows are grouped by the value as it
// will be after conversion, because two values that differ today can become equal under the
// schema's collation.
void duplicateObstacles(TData& data, const Pair& p, QStringList& out) {
    const QString key = rowKey(p);
    for (const IndexShape& index : p.reference.indexes) {
        // A key the table already has is not added by alterTable(), so it needs no search here.
        if (!index.unique || hasIndex(p.actual, index)) continue;
        QStringList values;
        bool complete = true;
        for (const QString& c : index.columns) {
            const ColumnShape* have = p.actual.column(c);
            const ColumnShape* want = p.reference.column(c);
            if (!have || !want)
                complete = false;
            else
                values << keyValue(*have, *want);
        }
        // A column the books lack cannot be named in the query, so a key that uses one is passed
        // over.
        if (!complete) continue;
        // A key of several columns is grouped as one string: the values "A" and "7" become "A|7".
        const QString k =
            values.size() == 1
                ? values.first()
                : QStringLiteral("CONCAT_WS('|', %1)").arg(values.join(QStringLiteral(", ")));
        // A unique key accepts any number of NULLs, so they are not counted as duplicates here;
        // columnObstacles() reports them for text keys. At most 50 values are listed for each
        // index.
        QSqlQuery q = data.run(
            QStringLiteral("SELECT %1 AS k, COUNT(*), %2 FROM %3 GROUP BY k HAVING COUNT(*) > 1 "
                           "AND k IS NOT NULL ORDER BY k LIMIT 50")
                .arg(k, idList(key), quoted(p.found)));
        while (q.next())
            out << QStringLiteral(
                       "A(z) %1 táblában a(z) „%2” %3 %4 sorban szerepel%5, pedig "
                       "egyedinek kell lennie. Adjon az egyik sornak (a hozzá tartozó "
                       "tételekkel együtt) új értéket, vagy törölje a fölöslegeset, ")
                           .arg(p.reference.name, q.value(0).toString(),
                                codeWord(index.columns.join(QStringLiteral(", "))),
                                q.value(1).toString(), rowsText(key, q.value(2).toString())) +
                       kRerun;
    }
}

// Checks the rows against each wanted column that the books already have. One column can give
// several messages, since the checks for empty values, width, letters and amounts run one after
// the other.
void columnObstacles(TData& data, const Pair& p, QStringList& out) {
    const QString key = rowKey(p);
    QStringList uniqueText;
    for (const IndexShape& i : p.reference.indexes)
        if (i.unique)
            for (const QString& c : i.columns)
                if (!p.reference.column(c)->collation.isEmpty()) uniqueText << c.toLower();
    for (const ColumnShape& want : p.reference.columns) {
        const ColumnShape* have = p.actual.column(want.name);
        if (!have) continue;
        const QString col = quoted(have->name);
        const QString where = p.reference.name + QLatin1Char('.') + want.name;
        const auto report = [&](const QString& condition, const QString& what,
                                const QString& todo) {
            const auto [n, ids] = matching(data, p, condition);
            if (n > 0)
                out << QStringLiteral("A(z) %1 %2 sorban %3%4. %5, ")
                               .arg(where, QString::number(n), what, rowsText(key, ids), todo) +
                           kRerun;
        };
        // Text in a unique key must be filled in even where the schema would allow NULL. This
        // condition covers NULL as well, so the plain NULL check is only the other branch.
        if (uniqueText.contains(want.name.toLower()))
            report(QStringLiteral("%1 IS NULL OR TRIM(%1) = ''").arg(col),
                   QStringLiteral("üres a(z) %1").arg(codeWord(want.name)),
                   QStringLiteral("Adjon nekik kódot, vagy törölje őket"));
        else if (!want.nullable && want.defaultValue.isNull() && have->nullable)
            report(QStringLiteral("%1 IS NULL").arg(col), QStringLiteral("üres (NULL)"),
                   QStringLiteral("Adjon nekik értéket, vagy törölje őket"));
        const bool text = isTextType(have->type);
        // The length is counted in characters of the latin2 text, so a two-byte UTF-8 letter
        // counts as one, as it will in the finished column.
        if (const int width = textWidth(want.type); width > 0 && text)
            report(QStringLiteral("CHAR_LENGTH(%1) > %2").arg(asLatin2(*have)).arg(width),
                   QStringLiteral("hosszabb %1 karakternél").arg(width),
                   QStringLiteral("Rövidítse le ezeket a szövegeket"));
        // latin1 columns are left out because their bytes are taken over as they are, and latin2
        // ones because they need no conversion. What remains, UTF-8 for example, can hold letters
        // that latin2 has no place for.
        if (!want.collation.isEmpty() && text && !have->collation.isEmpty() && !isLatin1(*have) &&
            !have->collation.startsWith(QLatin1String("latin2_")))
            report(
                QStringLiteral(
                    "BINARY CONVERT(%1 USING utf8mb4) <> BINARY CONVERT(%2 USING utf8mb4)")
                    .arg(asLatin2(*have), col),
                QStringLiteral("olyan betűt tartalmaz, amelyet a könyvek latin2 betűkészlete nem "
                               "tud tárolni"),
                QStringLiteral("Cserélje le ezeket a betűket"));
        // A text column must hold plain numbers: "12.50" and "-3." pass, while "12,50", "1e3" and
        // an empty string are reported. A numeric column is checked for size after rounding,
        // because rounding can add a digit: for decimal(5,2) the limit is 10^3, and 999.996
        // becomes 1000.00, which no longer fits.
        if (const auto [precision, scale] = decimalSize(want.type); precision > 0) {
            if (text)
                report(QStringLiteral("%1 IS NOT NULL AND TRIM(%1) NOT REGEXP "
                                      "'^[-+]?[0-9]+([.][0-9]*)?$'")
                           .arg(col),
                       QStringLiteral("nem szám áll"),
                       QStringLiteral("Javítsa ezeket az összegeket"));
            else
                report(QStringLiteral("ROUND(ABS(%1), %2) >= POW(10, %3)")
                           .arg(col)
                           .arg(scale)
                           .arg(precision - scale),
                       QStringLiteral("nagyobb az összeg, mint amit a program tárol (legfeljebb %1 "
                                      "egész jegy)")
                           .arg(precision - scale),
                       QStringLiteral("Javítsa ezeket az összegeket"));
        }
    }
}

// Amounts that become exact decimals and change by more than 0.00005 (the server's own cast is
// the conversion the ALTER makes).
QStringList changedAmounts(TData& data, const QList<Pair>& pairs) {
    // Must run before the ALTER, while the old values can still be read. With four decimals,
    // rounding alone moves a value by no more than 0.00005 and is not listed; with two, 12.346
    // becomes 12.35 and is.
    QStringList out;
    for (const Pair& p : pairs) {
        if (p.found.isEmpty()) continue;
        const QString key = rowKey(p);
        for (const ColumnShape& want : p.reference.columns) {
            const ColumnShape* have = p.actual.column(want.name);
            if (!have || have->type == want.type || decimalSize(want.type).first == 0) continue;
            const QString exact =
                QStringLiteral("CAST(%1 AS %2)").arg(quoted(have->name), want.type);
            const QString old = QStringLiteral("CAST(%1 AS DOUBLE)").arg(quoted(have->name));
            QSqlQuery q =
                data.run(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE ABS(%2 - %3) > 0.00005")
                             .arg(key.isEmpty() ? QStringLiteral("''") : quoted(key), old, exact,
                                  quoted(p.found)));
            // The old value is printed with 17 significant digits, enough to tell any two doubles
            // apart, so a small change does not appear as two equal numbers.
            while (q.next())
                out << QStringLiteral("%1.%2%3: %4 helyett %5")
                           .arg(p.reference.name, want.name,
                                key.isEmpty()
                                    ? QString()
                                    : QStringLiteral(" (%1 %2)").arg(key, q.value(0).toString()),
                                QString::number(q.value(1).toDouble(), 'g', 17),
                                q.value(2).toString());
        }
    }
    return out;
}

// The binary type that holds the same bytes. latin1 uses one byte per character, so varchar(45)
// fits varbinary(45), and "mediumtext" becomes "mediumblob". char also goes to varbinary, since a
// fixed binary column would pad the values with zero bytes.
QString binaryType(const QString& type) {
    if (type.startsWith(QLatin1String("varchar")) || type.startsWith(QLatin1String("char")))
        return QStringLiteral("varbinary(%1)").arg(qMax(textWidth(type), 1));
    QString t = type;
    return t.replace(QLatin1String("text"), QLatin1String("blob"));
}

// The table brought to its reference: latin1 columns first through their bytes, then one ALTER.
void alterTable(TData& data, const Pair& p) {
    // The schema's name is right here, not p.found: upgrade() has renamed the tables before it
    // calls this.
    const QString t = quoted(p.reference.name);
    QStringList bytes;
    for (const ColumnShape& want : p.reference.columns) {
        const ColumnShape* have = p.actual.column(want.name);
        if (!have) continue;
        // Changing latin1 straight to latin2 would convert the letters, and "õ" would be lost as
        // "?". Through a binary type the bytes stay and only get a new label. The bare type also
        // drops NOT NULL and the default, which the second ALTER puts back.
        if (isLatin1(*have) && !want.collation.isEmpty())
            bytes << QStringLiteral("MODIFY %1 %2").arg(quoted(have->name), binaryType(have->type));
        // Must come before the column turns NOT NULL, since strict mode stops the ALTER at a NULL.
        if (!want.nullable && !want.defaultValue.isNull() && have->nullable)
            // A scratch row's empty amount or mark takes the column's default.
            data.run(
                QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NULL").arg(t, quoted(have->name)),
                QVariantList{want.defaultValue});
    }
    if (!bytes.isEmpty())
        data.execute(QStringLiteral("ALTER TABLE %1 ").arg(t) + bytes.join(QStringLiteral(", ")));
    // After the byte step the columns are binary on the server. The shape read earlier would still
    // show them as text, and the comparison below could miss the change back.
    const TableShape actual = bytes.isEmpty() ? p.actual : readShape(data, p.reference.name);
    QStringList parts;
    if (actual.engine.compare(p.reference.engine, Qt::CaseInsensitive) != 0)
        parts << QStringLiteral("ENGINE=") + p.reference.engine;
    // The character set is the part before the first underscore: "latin2_hungarian_ci" gives
    // "latin2". This sets only the default for new columns; existing ones change through their own
    // MODIFY.
    if (actual.collation != p.reference.collation)
        parts << QStringLiteral("DEFAULT CHARSET=%1 COLLATE=%2")
                     .arg(p.reference.collation.section(QLatin1Char('_'), 0, 0),
                          p.reference.collation);
    const QList<Difference> columns = compareTable(actual, p.reference);
    for (const ColumnShape& want : p.reference.columns) {
        const ColumnShape* have = actual.column(want.name);
        if (!have) {
            parts << QStringLiteral("ADD COLUMN %1 %2")
                         .arg(quoted(want.name), columnDefinition(want));
            continue;
        }
        // Differences are tied to columns by their text, so this must match the "table.column:"
        // opening that compareTable() writes; if the two part, the MODIFY is silently left out.
        // The colon keeps a name from matching a longer one that begins with it.
        const QString prefix = p.reference.name + QLatin1Char('.') + want.name + QLatin1Char(':');
        for (const Difference& d : columns)
            if (d.text.startsWith(prefix, Qt::CaseInsensitive)) {
                parts << QStringLiteral("MODIFY COLUMN %1 %2")
                             .arg(quoted(have->name), columnDefinition(want));
                // One MODIFY carries the whole definition, so a column with two differences must
                // not be listed twice.
                break;
            }
    }
    QStringList names;
    // Kept in lower case because the server compares index names without regard to case.
    for (const IndexShape& i : actual.indexes) names << i.name.toLower();
    for (const IndexShape& want : p.reference.indexes) {
        if (hasIndex(actual, want)) continue;
        QStringList cols;
        for (const QString& c : want.columns) cols << quoted(c);
        if (want.primary) {
            // A table can have only one primary key, so one on other columns has to go first.
            // Dropping and adding in the same statement also keeps an auto-increment column keyed,
            // which the server insists on.
            for (const IndexShape& i : actual.indexes)
                if (i.primary) parts << QStringLiteral("DROP PRIMARY KEY");
            parts << QStringLiteral("ADD PRIMARY KEY (%1)").arg(cols.join(QStringLiteral(", ")));
            continue;
        }
        QString name = want.name;
        // The name may already belong to an index on other columns, which stays. If "x" is taken,
        // "x_2" is tried, then "x_3".
        for (int n = 2; names.contains(name.toLower()); ++n)
            name = want.name + QStringLiteral("_%1").arg(n);
        names << name.toLower();
        parts << QStringLiteral("ADD %1 %2 (%3)")
                     .arg(want.unique ? QStringLiteral("UNIQUE KEY") : QStringLiteral("KEY"),
                          quoted(name), cols.join(QStringLiteral(", ")));
    }
    // An ALTER without parts would be pointless, so a table that already matches is left alone.
    if (!parts.isEmpty())
        data.execute(QStringLiteral("ALTER TABLE %1 ").arg(t) + parts.join(QStringLiteral(", ")));
}

}  // namespace

// Only reads the books, so it can be run at any time before the upgrade. Messages about tables
// with several spellings come first, then those of each table; a missing table has no rows to
// check.
QStringList upgradeObstacles(TData& data) {
    const ScratchAside books(data);
    QStringList out;
    for (const Pair& p : pairTables(data, &out)) {
        if (p.found.isEmpty()) continue;
        duplicateObstacles(data, p, out);
        columnObstacles(data, p, out);
    }
    return out;
}

UpgradeResult upgrade(TData& data, const BackupStep& backup) {
    const ScratchAside books(data);
    UpgradeResult result;
    // Books that already match return here as Current, without a backup.
    if (compare(data).isEmpty()) return result;
    result.obstacles = upgradeObstacles(data);
    if (!result.obstacles.isEmpty()) {
        result.outcome = UpgradeResult::Outcome::Refused;
        return result;
    }
    // Every table has its Pair here: several spellings of one would already have led to a refusal.
    const QList<Pair> pairs = pairTables(data, nullptr);
    result.changedAmounts = changedAmounts(data, pairs);
    // The last step before anything changes. If it throws, the books and the session's mode are
    // still as they were.
    result.backupPath = backup();
    result.outcome = UpgradeResult::Outcome::Upgraded;
    QString mode;
    {
        QSqlQuery q = data.run(QStringLiteral("SELECT @@SESSION.sql_mode"));
        if (q.next()) mode = q.value(0).toString();
    }
    const auto restoreMode = [&] {
        data.run(QStringLiteral("SET SESSION sql_mode = ?"), QVariantList{mode});
    };
    try {
        // Anything that would not convert whole stops the statement instead of being cut; the
        // earlier books' zero dates stay as they are.
        data.execute(
            QStringLiteral("SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION'"));
        // Compared with regard to case, so a table that differs only in case is renamed too. All
        // renames go in one statement, and they must precede alterTable(), which uses the schema's
        // names.
        QStringList renames;
        for (const Pair& p : pairs)
            if (!p.found.isEmpty() && p.found != p.reference.name)
                renames
                    << QStringLiteral("%1 TO %2").arg(quoted(p.found), quoted(p.reference.name));
        if (!renames.isEmpty())
            data.execute(QStringLiteral("RENAME TABLE ") + renames.join(QStringLiteral(", ")));
        for (const Pair& p : pairs)
            if (!p.found.isEmpty()) alterTable(data, p);
        install(data);
        restoreMode();
    } catch (const DbError& e) {
        // On a lost connection there is no session left to restore. Otherwise the mode is put
        // back, since the caller goes on using this connection.
        try {
            if (!e.connectionLost()) restoreMode();
        } catch (const DbError&) {
            // The connection ends with the run; the upgrade's own failure is the one to tell.
        }
        // The server commits each ALTER by itself, so tables finished before the failure stay
        // changed. That is why the message names the backup; the code and detail of the first
        // error are kept.
        throw DbError(QStringLiteral("A frissítés félbeszakadt: %1\nA frissítés előtti állapot "
                                     "mentése: %2")
                          .arg(e.text(), result.backupPath),
                      e.code(), e.detail());
    }
    // Read from the server again, so it shows what the tables became and not what was asked for.
    result.remaining = compare(data);
    return result;
}

}  // namespace schema
