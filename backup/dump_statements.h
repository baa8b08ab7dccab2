// The statements of a backup's dump read one at a time, and the few a backup may hold. A file
// that holds anything else (a client command, a trigger, another database's table) is refused
// before any of it runs: the dump is loaded by the program, never by a client program.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace backup::dump {

// One statement as the file holds it, the ";" that ends it left out.
struct Statement {
    qint64 line = 0;  // the file's line where it begins, from 1
    QByteArray text;
};

// Reads the statements of a dump from its first line on: a statement ends with a ";" at a line's
// end outside strings and quoted names; comment lines and empty lines between them are skipped.
class StatementReader {
  public:
    explicit StatementReader(QIODevice& in) : in_(in) {}
    // False at the end of the file, or when the rest is no statement: then refusedLine() names
    // where it begins (0 for a failed read, whose reason readFailed() says).
    bool next(Statement& statement);
    qint64 refusedLine() const { return refusedLine_; }
    bool readFailed() const { return readFailed_; }

  private:
    QIODevice& in_;
    qint64 line_ = 0;
    qint64 refusedLine_ = 0;
    bool readFailed_ = false;
};

// What a statement of a backup does when it is loaded.
enum class Kind {
    Refused,  // not part of a backup
    Skipped,  // a lock or key hint the load does without
    Session,  // a SET of the dump's own session variables, run as it is
    Drop,     // DROP TABLE IF EXISTS of a table
    Create,   // CREATE TABLE of a table
    Insert,   // INSERT INTO a table of plain values
};

struct Checked {
    Kind kind = Kind::Refused;
    QString table;   // the table it names (lower case), for Drop, Create and Insert
    QByteArray sql;  // what runs: the table renamed to the side name given
};

// Classifies a statement; the table it names is replaced by sideName(table) in what runs.
Checked check(const QByteArray& statement, const QString& sidePrefix);

// Whether a name can be a table of the books: letters, digits and "_" only.
bool plainTableName(const QString& name);

}  // namespace backup::dump
