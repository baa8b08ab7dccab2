// The stairwell range list "lepcsohazak.txt": reading it, the range of a line by position, and
// the order the check lists show it in. Shared by every statement, letter and rate dialog.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class UserMessages;

namespace statements {

// The file's bare name; it lies in the working folder.
QString stairwellFileName();

// A partner code range; codes compare as texts, both ends included.
struct PartnerRange {
    QString from;
    QString to;
};

// The lines of the file as they are (empty lines kept), or nothing when it is missing or
// unreadable.
std::optional<QStringList> readStairwellRanges(const QString& path);

// The range of a line by position: at most 6 characters from position 1, at most 6 from
// position 8; the separator at position 7 and the text after position 13 are not read.
PartnerRange rangeOfLine(const QString& line);

// How a check list shows the lines: sorted as texts (by from code) or in the file's order.
enum class ListOrder { Sorted, FileOrder };
QStringList orderForCheckList(QStringList lines, ListOrder order);

// The check list's contents from the file in folder workDir: a missing or unreadable file is
// announced once and gives an empty list.
QStringList loadStairwellList(const QString& workDir, ListOrder order, UserMessages& messages);

// The message for a missing or unreadable file.
QString stairwellFileMissingText();

}  // namespace statements
