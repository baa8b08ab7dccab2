// The stairwell range list.
#include "statements/stairwell_ranges.h"

#include "files/text_files.h"
#include "patterns/user_messages.h"

#include <QDir>
#include <algorithm>

namespace statements {

QString stairwellFileName() {
    return QStringLiteral("lepcsohazak.txt");
}

QString stairwellFileMissingText() {
    return QStringLiteral("A \"lepcsohazak.txt\" nem olvasható! A lépcsőházak listája üres.");
}

std::optional<QStringList> readStairwellRanges(const QString& path) {
    return textfiles::readLines(path);
}

// "100101-100199 A" gives "100101" and "100199". A short line is no error: mid returns what is
// there, so "1001" gives from "1001" and an empty to.
PartnerRange rangeOfLine(const QString& line) {
    return {line.mid(0, 6), line.mid(7, 6)};
}

// The comparison goes by character codes, not by number or locale: "10" comes before "9". The list
// is taken by value, so the caller's lines keep their order.
QStringList orderForCheckList(QStringList lines, ListOrder order) {
    // A sorted check list orders its items as plain texts, so the code in front decides.
    if (order == ListOrder::Sorted)
        std::stable_sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b) < 0;
        });
    return lines;
}

QStringList loadStairwellList(const QString& workDir, ListOrder order, UserMessages& messages) {
    const std::optional<QStringList> lines =
        readStairwellRanges(QDir(workDir).filePath(stairwellFileName()));
    // Only an unreadable file is announced; a file that was read but has no lines gives an empty
    // list silently.
    if (!lines) {
        messages.message(stairwellFileMissingText());
        return {};
    }
    return orderForCheckList(*lines, order);
}

}  // namespace statements
