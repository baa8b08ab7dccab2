// The table swaps of the year opening and of its undo. Deleting or copying a million charges row
// by row takes minutes, so both build the new charges table beside the old one and put it in
// place with one RENAME, which the server runs as a whole or not at all.
#pragma once

#include <QString>
#include <QStringList>

class TData;

namespace charges::openingtables {

// The charges as they stood when the opening with this key ran, kept for its undo.
QString snapshotTable(qint64 openingId);

// The scratch tables a killed opening or undo leaves behind.
QString leftovers();

bool tableExists(TData& data, const QString& name);
// Whether the record of the opening with this key is in nyitas.
bool recordExists(TData& data, qint64 openingId);

// tables::swap; when it fails, the leftovers are dropped (as far as the server answers) and the
// error is thrown.
void swap(TData& data, const QString& renames, const QStringList& made, const QStringList& gone);

// Drops the leftovers; a failure is left to the next start or run.
void dropLeftovers(TData& data);
// Whether any of the leftovers is there (a DROP is a commit and a metadata lock, which every
// start would pay for nothing).
bool anyLeftovers(TData& data);

}  // namespace charges::openingtables
