// The start-up steps of the desktop program that need no window: the database block, the version
// caption, and the text shown when the database block fails.
#pragma once

#include <QString>
#include <optional>

class DatabaseSession;
class TData;

namespace startup {

// The failure message of the database block: six lines.
QString failureText();

// How the database block ended.
struct Opening {
    enum class Outcome {
        Opened,
        Failed,   // text: the error's own text, for the failure box's detail
        Held,     // another program works on the books
        Refused,  // books kept by the earlier program: text says to upgrade, detail what differs
        Damaged,  // a table, column or counter row lost: text names the backup to load
    };
    Outcome outcome = Outcome::Opened;
    QString text;
    QString detail;  // one line each
};

// Connects ZCon1 and takes the one-program hold, looks at the books, and closes and opens the
// eleven tables in order.
Opening openDatabase(DatabaseSession& session, TData& data);
// The same look at the books a restore has just replaced, on the open connection.
Opening settleAfterRestore(DatabaseSession& session, TData& data);

// Books kept by the earlier program: the text telling the user to run the upgrade, with the
// differences from the schema (one a line) in detail. Empty when the books match the schema.
QString upgradeNotice(TData& data, QString& detail);

struct VersionNumbers {
    int major = 0, minor = 0, release = 0, build = 0;
};
std::optional<VersionNumbers> programFileVersion();
std::optional<VersionNumbers> programProductVersion();

// The file version's major number, ".0", the product version's minor number (1.5 / 1.5 gives
// "1.05"); empty without version information.
QString versionText(const std::optional<VersionNumbers>& file,
                    const std::optional<VersionNumbers>& product);
// "Vaduzivevudo      Ver.: " + version text + "   2010".
QString mainCaption(const QString& versionText);

// Installs Qt's own Hungarian texts (the print, file and page set-up dialogs, standard buttons)
// from Qt's translations folder, or from dir when given. Returns whether they were found; without
// them those texts stay English and nothing else changes.
bool installQtTranslations(const QString& dir = {});

}  // namespace startup
