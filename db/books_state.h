// Whether the books on the server may be worked on: empty, whole, kept by the earlier program, or
// damaged (a table or column of the program's is missing, or the counter row). Read at every
// start from one look at the server's column list, so that books wiped by a killed restore are
// never taken for new books and filled up with empty tables.
#pragma once

#include "db/db_error.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

class TData;

namespace books {

enum class State {
    Empty,    // none of the program's tables: new books, which the set-up makes
    Whole,    // every table and column of schema.sql and the counter row
    Later,    // whole but for the columns later versions added to a table (added at the start)
    Earlier,  // kept by the earlier program, or an upgrade that did not finish: db upgrade
    Damaged,  // a table, a column or the counter row is gone: data was lost
};

struct Inspection {
    State state = State::Whole;
    // Damaged: what is missing ("a(z) kontir tábla", "a(z) tetelek.tPkod oszlop"); Earlier:
    // what the upgrade will bring.
    QStringList missing;
};

// One query of the server's column list (and one of the counter row). Throws DbError.
Inspection inspect(TData& data);

// The automatic backups' names: "<stem>-<yyyyMMdd-HHmmss-zzz>-<reason>.sql", the stem the
// database's name with anything but letters, digits and "_" as "_"; the time is captured.
QString automaticBackupStem(const QString& database);
QRegularExpression automaticBackupPattern(const QString& database, bool caseInsensitive = false);

// The newest automatic backup of the database in dir (named "<database>-<yyyyMMdd-HHmmss-zzz>-
// <reason>.sql"); empty when there is none. caseInsensitive: the server folds database names.
QString newestAutomaticBackup(const QString& dir, const QString& database, bool caseInsensitive);

// Books kept by the earlier program: run the upgrade.
QString upgradeText();
// Damaged books: what is missing, the newest automatic backup of these books (in
// paths::automaticBackupDir()) and how to load it. Throws DbError.
QString damagedText(TData& data, const QStringList& missing);
// Empty books on an external server, reached by a command other than db init.
QString emptyText(const QString& database);

// The books were not opened because they are not whole: the message says what to do.
class BooksRefused : public AppError {
  public:
    BooksRefused(State state, const QString& text, const QStringList& missing)
        : AppError(text), state_(state), missing_(missing) {}
    State state() const { return state_; }
    const QStringList& missing() const { return missing_; }

  private:
    State state_;
    QStringList missing_;
};

// The books were not opened because another program holds them (TData::lockRefusalText()).
class BooksHeld : public AppError {
  public:
    BooksHeld();
};

}  // namespace books
