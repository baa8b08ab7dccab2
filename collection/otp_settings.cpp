// Reading otp.txt.
#include "collection/otp_settings.h"

#include "files/text_files.h"
#include "patterns/user_messages.h"

#include <QDir>

namespace collection {

// Turns the settings file into a list of lines and reads single lines back by number, so a missing
// or short file costs a message, not a failure.
QString otpFileName() {
    return QStringLiteral("otp.txt");
}

QStringList readOtpSettings(const QString& workDir, int needed, UserMessages& messages) {
    const auto lines = textfiles::readLines(QDir(workDir).filePath(otpFileName()));
    if (!lines) {
        messages.message(QStringLiteral(
            "Az \"otp.txt\" nem olvasható! A mezők az alapértelmezett értékeket mutatják."));
        // With an empty list, otpLine gives its fallback for every number.
        return {};
    }
    if (lines->size() < needed)
        messages.message(QStringLiteral("Az \"otp.txt\" csak %1 sorból áll a %2 helyett! "
                                        "A hiányzó sorok helyén az alapértelmezések állnak.")
                             .arg(lines->size())
                             .arg(needed));
    return *lines;
}

int otpControlLine(const QStringList& lines, const QList<int>& numbers, UserMessages& messages) {
    // Checked in the caller's order, so the number returned is the first hit in that order, not
    // necessarily the lowest.
    for (const int n : numbers)
        if (textfiles::hasControlCharacter(otpLine(lines, n))) {
            messages.message(textfiles::controlCharacterText(otpFileName(), n));
            return n;
        }
    return 0;
}

QString otpLine(const QStringList& lines, int n, const QString& fallback) {
    // With five lines, n = 5 reads index 4, while 0 and 6 give the fallback; a line that exists
    // but is empty comes back empty.
    return n >= 1 && n <= lines.size() ? lines.at(n - 1) : fallback;
}

}  // namespace collection
