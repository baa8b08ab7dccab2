// The start-up steps that need no window: the database block, the formats, the version caption,
// and the texts shown when start-up fails.
#pragma once

#include <QString>
#include <optional>

class DatabaseSession;
class TData;

namespace startup {

// The failure message of the database block: six lines.
QString failureText();
// Shown when another program already works on the same books.
QString lockRefusalText();

// Connects ZCon1 and closes and opens the eleven tables in order. Returns the error's own text
// on failure, the empty text on success.
QString openDatabase(DatabaseSession& session, TData& data);

// Removes what a run killed on its way left in the database (the year opening's scratch
// tables). Call only while holding the one-user hold; a failure here does not stop the start.
void removeLeftovers(TData& data);

// The decimal comma and the "." date separator for the whole program.
void applyFormats();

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

}  // namespace startup
