// One RENAME TABLE that puts tables built beside the books in place of theirs. The server runs it
// as a whole or not at all, so the books are either the old or the new ones, never a mix.
#pragma once

#include <QString>
#include <QStringList>

class TData;

namespace tables {

bool exists(TData& data, const QString& name);

// Runs "RENAME TABLE renames". An error can also be a lost answer to a RENAME that ran, so then
// the tables decide: the swap counts as done when every table of made exists and none of gone
// does. Otherwise the error is thrown (DbError).
void swap(TData& data, const QString& renames, const QStringList& made, const QStringList& gone);

}  // namespace tables
