// How the books on the server differ from the program's schema (schema.sql). The schema is made
// as temporary tables on the same connection and both sides are read the same way, so schema.sql
// stays the one description of the tables.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TData;

namespace schema {

struct ColumnShape {
    QString name;
    QString type;       // as the server shows it: "varchar(45)", "decimal(18,4)", "float"
    QString collation;  // empty for columns without text
    bool nullable = true;
    QVariant defaultValue;  // null: no default
    bool autoIncrement = false;
};

struct IndexShape {
    QString name;
    bool primary = false;
    bool unique = false;
    QStringList columns;  // in key order
};

struct TableShape {
    QString name;  // as the server spells it
    QString engine;
    QString collation;  // the table's default
    QList<ColumnShape> columns;
    QList<IndexShape> indexes;

    const ColumnShape* column(const QString& name) const;  // without regard to case
};

// One difference, one line: "tetelek.tFosszeg: típusa float, a programé decimal(18,4)".
struct Difference {
    QString table;  // the schema's name of the table
    QString text;
};

// What schema.sql describes, read back from temporary copies. Throws DbError.
QList<TableShape> referenceShapes(TData& data);
// The table as the server holds it under exactly this name. Throws DbError.
TableShape readShape(TData& data, const QString& table);
// Every table name of the books' database.
QStringList tableNames(TData& data);
// Whether the server matches table names without regard to case (lower_case_table_names).
bool caseInsensitiveNames(TData& data);

// The differences of one table from its reference, in the reference's column and key order.
QList<Difference> compareTable(const TableShape& actual, const TableShape& reference);
// The differences of the whole database, table by table in the schema's order; empty when the
// books match the schema. Throws DbError.
QList<Difference> compare(TData& data);

// The real names of a schema table: none (missing), one, or several spellings of it.
QStringList spellingsOf(const QStringList& tables, const QString& name);
// Whether an index of the table serves the reference index (the same columns; a unique
// reference needs a unique or primary one, a primary reference the primary key).
bool hasIndex(const TableShape& actual, const IndexShape& wanted);
// The column definition of a reference column for ALTER TABLE.
QString columnDefinition(const ColumnShape& column);
QString quoted(const QString& identifier);

}  // namespace schema
