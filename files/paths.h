// Where the program keeps things: the private server's folder, the settings file, the working
// folder, and the shipped site files.
#pragma once

#include <QString>

namespace paths {

// $XDG_DATA_HOME/vaduzivevudo (default ~/.local/share/vaduzivevudo).
QString defaultServerDir();
// $XDG_CONFIG_HOME/vaduzivevudo/vaduzivevudo.conf (default under ~/.config).
QString defaultConfigFile();
// ~/Vaduzivevudo: the settings files and report templates the bookkeeper edits.
QString defaultWorkDir();
// The shipped templates and sample settings files.
QString siteDir();

// Where the automatic backups of the books go: beside the private server's data, or in the
// per-user data folder for an external server. Set when the books are opened; until then the
// per-user one.
void setAutomaticBackupDir(const QString& dir);
QString automaticBackupDir();

// Creates the working folder and copies every shipped site file that is not there yet, and every
// shipped template over an unedited copy of an earlier shipped version; the user's own edits are
// never overwritten. Returns an error text, empty on success.
QString prepareWorkDir(const QString& dir, const QString& fromSiteDir = siteDir());

}  // namespace paths
