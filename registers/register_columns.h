// A register's columns declared once: each column of its table with the editor's field it fills,
// how it is checked and stored, its title in the list's grid and its command-line option. The
// load, the checks, the save's statements, the grid and the CLI all read the same table, so a
// column is added in one row (and in the schema).
#pragma once

#include "db/db_error.h"
#include "db/query.h"
#include "db/query_model.h"
#include "patterns/refusal.h"
#include "values/money.h"
#include "values/storable_text.h"

#include <QStringList>
#include <QVector>
#include <span>

namespace registers {

enum class ColumnKind {
    Text,    // a latin2 text of at most width characters
    Memo,    // a text whose box has no limit; the column's width still holds
    Amount,  // a four-place decimal typed with "," or "."; never negative at the command line
    Count,   // a whole number typed, stored as a four-place decimal like an amount
    Key,     // the row's key, given by the books: read, shown, never written
};

template <class Fields>
struct Column {
    const char* name;         // the table's column ("pKod")
    QString Fields::*member;  // the editor's box as text
    const char* field;        // how a refusal names it: the member's name ("code")
    ColumnKind kind;
    int width;            // characters a text column holds
    const char* label;    // how a message names the box, with its article ("A kód")
    const char* missing;  // the refusal of an empty box; nullptr when it may be empty
    const char* title;    // the list's grid title; nullptr when the grid leaves it out
    int gridWidth;        // pixels
    const char* option;   // the command-line option; nullptr when there is none
    const char* pattern;  // what the option's value may hold, as the box's key filter ("")
    Money largest = {};   // the largest amount the books take
};

template <class Fields>
using Columns = std::span<const Column<Fields>>;

inline bool isText(ColumnKind kind) {
    return kind == ColumnKind::Text || kind == ColumnKind::Memo;
}
inline bool isNumber(ColumnKind kind) {
    return kind == ColumnKind::Amount || kind == ColumnKind::Count;
}

// The fields from the current row of q; a number the books hold as null reads as "0", as its box
// shows it. Throws when a column cannot be read.
template <class Fields>
Fields load(Columns<Fields> columns, const Query& q) {
    Fields f;
    for (const Column<Fields>& c : columns) {
        f.*c.member = q.text(QString::fromLatin1(c.name));
        if (isNumber(c.kind) && (f.*c.member).isEmpty()) f.*c.member = QStringLiteral("0");
    }
    return f;
}

// The checks every column makes, in this order: the boxes that must not be empty, then the texts
// the latin2 columns can hold, then the numbers and their size. The first failing one is told
// and names its field. mayBeEmpty is a member whose empty box another rule fills.
template <class Fields>
Refusal checkColumns(Columns<Fields> columns, const Fields& f, UserMessages& messages,
                     QString Fields::*mayBeEmpty = nullptr) {
    const auto refuse = [&](const Column<Fields>& c, const QString& text) {
        return Refusal::told(messages, QString::fromLatin1(c.field), text);
    };
    for (const Column<Fields>& c : columns) {
        if (c.missing == nullptr || c.member == mayBeEmpty) continue;
        if ((f.*c.member).trimmed().isEmpty()) return refuse(c, QString::fromUtf8(c.missing));
    }
    for (const Column<Fields>& c : columns) {
        if (!isText(c.kind)) continue;
        const QString bad = storable::refusal(QString::fromUtf8(c.label), f.*c.member, c.width);
        if (!bad.isEmpty()) return refuse(c, bad);
    }
    for (const Column<Fields>& c : columns) {
        if (!isNumber(c.kind)) continue;
        const QString what = QString::fromUtf8(c.label);
        QString bad = storable::numberRefusal(what, f.*c.member);
        if (bad.isEmpty()) bad = storable::amountRefusal(what, f.*c.member, c.largest);
        if (!bad.isEmpty()) return refuse(c, bad);
    }
    return {};
}

// The columns the save writes (all but the key), bound as :p1, :p2 ... in order.
template <class Fields>
QStringList writtenColumns(Columns<Fields> columns) {
    QStringList names;
    for (const Column<Fields>& c : columns)
        if (c.kind != ColumnKind::Key) names << QString::fromLatin1(c.name);
    return names;
}

// "INSERT INTO table (a, b) VALUES (:p1, :p2)"; table is the program's own name, never user text.
template <class Fields>
QString insertSql(const QString& table, Columns<Fields> columns) {
    const QStringList names = writtenColumns(columns);
    QStringList params;
    for (int i = 1; i <= names.size(); ++i) params << QStringLiteral(":p%1").arg(i);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

// "UPDATE table SET a = :p1, b = :p2 WHERE key = :p0".
template <class Fields>
QString updateSql(const QString& table, Columns<Fields> columns, const QString& key) {
    const QStringList names = writtenColumns(columns);
    QStringList sets;
    for (int i = 0; i < names.size(); ++i)
        sets << QStringLiteral("%1 = :p%2").arg(names[i]).arg(i + 1);
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :p0")
        .arg(table, sets.join(QStringLiteral(", ")), key);
}

// Binds the written columns of insertSql()/updateSql(): texts as typed, numbers exactly.
template <class Fields>
void bindColumns(Query& q, Columns<Fields> columns, const Fields& f) {
    int i = 0;
    for (const Column<Fields>& c : columns) {
        if (c.kind == ColumnKind::Key) continue;
        const QString param = QStringLiteral("p%1").arg(++i);
        const QString& text = f.*c.member;
        if (!isNumber(c.kind)) {
            q.bindText(param, text);
            continue;
        }
        const auto v = Money::parse(text);
        if (!v)
            throw AppError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        q.bindMoney(param, *v);
    }
}

// The columns a command's list prints (all but the memo and the key), in order.
template <class Fields>
QStringList listedColumns(Columns<Fields> columns) {
    QStringList names;
    for (const Column<Fields>& c : columns)
        if (c.kind != ColumnKind::Memo && c.kind != ColumnKind::Key)
            names << QString::fromLatin1(c.name);
    return names;
}

// The list's grid: the columns that have a title, in order.
template <class Fields>
QVector<ColumnSpec> gridColumns(Columns<Fields> columns) {
    QVector<ColumnSpec> specs;
    for (const Column<Fields>& c : columns)
        if (c.title != nullptr)
            specs.push_back({QString::fromLatin1(c.name), QString::fromUtf8(c.title), c.gridWidth});
    return specs;
}

}  // namespace registers
