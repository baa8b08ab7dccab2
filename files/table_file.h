// Rows with typed columns written to a one-sheet Excel workbook or to CSV, whole or not at all:
// what a grid saves and what the command-line tool's --csv and --xlsx write.
#pragma once

#include "db/query_model.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class Query;

namespace files {
class AtomicFile;
}

namespace tables {

struct Column {
    QString title;
    // The Excel number format of the column's numbers ("#,##0.00"); empty: Excel's general one.
    QString numberFormat;
    // In characters; 0 leaves Excel's default.
    double width = 0;
};

// A cell's kind follows its value: Money and numbers are numbers, a QDate is a date, a null is an
// empty cell, anything else is text (codes such as "000123" stay texts).
struct Table {
    QVector<Column> columns;
    qsizetype rowCount = 0;
    // Rows are asked for in order, one at a time, so a long list is never held whole.
    std::function<QVariantList(qsizetype row)> row;
};

// The rows of a result printed by the command-line tool (the table keeps a reference to them).
Table fromRows(const QStringList& titles, const QVector<QVariantList>& rows);
// Every row of the query (also those a list read in pages has not read yet) in the grid's columns
// and titles; amounts exact, shown with the grid's places.
Table fromQuery(const Query& query, const QVector<ColumnSpec>& columns);

// The text of a value in a CSV field and in the tool's aligned table: numbers with "." as the
// point and no grouping, dates yyyy.mm.dd, a null empty.
QString cellText(const QVariant& value);
// One RFC 4180 record of such texts, without the line end.
QString csvRecord(const QStringList& texts);

// The Excel format of the date cells.
inline constexpr const char* kDateFormat = "yyyy\\.mm\\.dd";
// The most rows a sheet takes below its title row.
inline constexpr qsizetype kMaxSheetRows = 1048575;

// Write the table to path; on any failure they throw AppError naming the file and the reason, and
// the earlier file stays as it was.
void writeCsv(const QString& path, const Table& table);
void writeXlsx(const QString& path, const Table& table, const QString& sheetName);
// The same into a file opened already (its temporary is checked to be writable before a long
// run); commits it.
void writeXlsx(files::AtomicFile& file, const Table& table, const QString& sheetName);

}  // namespace tables
