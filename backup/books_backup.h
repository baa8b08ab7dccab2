// Backups of the books: one consistent snapshot of every table into a file, restoring one in
// place of the books, and the automatic backups kept before every change that cannot be undone.
#pragma once

#include "backup/backup_file.h"
#include "db/connection_settings.h"
#include "patterns/refusal.h"

#include <QString>

class TData;
class UserMessages;

namespace backup {

// How many automatic backups of one database are kept; older ones are removed.
inline constexpr int kAutomaticBackupsKept = 10;

// The connection's server, user and database, for the client programs.
ConnectionSettings settingsOf(const TData& data);

// Writes a backup of every table of the database the settings reach (the year openings' kept
// tables too), as one snapshot (mariadb-dump --single-transaction), into file: a temporary file
// beside it, renamed over it when whole and readable by the user only. Throws AppError with the
// message (a stopped server, a full disk, a missing folder or client program); the earlier file
// is then unchanged.
BackupHeader writeBackup(const ConnectionSettings& settings, const QString& file);
// The same of the books the connection works on. On a cluster node the connection's own causal read
// comes first (mariadb-dump cannot be asked for one): the node has then applied everything the
// cluster committed before, and the dump's snapshot, taken after on the same node, holds it.
BackupHeader writeBackup(TData& data, const QString& file);

// An automatic backup of the books into their data folder (paths::automaticBackupDir(), made for
// the user only), named by database, time and the reason ("nyitas", "visszatoltes",
// "frissites"); only the last kAutomaticBackupsKept are kept. Returns the file's path. Throws
// AppError: the change it was taken for must not go on then.
QString writeAutomaticBackup(TData& data, const QString& reason);

// The automatic backups of the books, oldest first.
QStringList automaticBackups(TData& data);

// Replaces the books by the backup in file. Anything but a regular file is refused unopened; the
// file is read and checked whole first (its frame, then every statement): a foreign, cut,
// changed or forged file is refused with nothing changed, as is a restore without room for it
// on the server's data disk. Then the user is asked, naming the backup's date; an automatic
// backup is written; the backup is loaded beside the books and swapped in at once, so a failure
// or a kill before the swap leaves the books as they were. The books are opened again after (the
// tables proved, the named queries given back their statements). Every message is told.
Refusal restoreBackup(TData& data, UserMessages& messages, const QString& file);

QString restoreQuestion(const BackupHeader& header);

// The refusal of a path that exists but is neither a file nor a folder (a pipe, a device, a
// socket), which is never opened; empty for any other.
QString notAFileText(const QString& path);
// The refusal of a file holding a statement that no backup holds, at that line.
QString notABackupText(const QString& path, qint64 line);

}  // namespace backup
