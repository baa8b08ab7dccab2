// Plain settings files and 8-bit text: UTF-8 or Windows-1250 in, any line ending.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace textfiles {

// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark is dropped), else Windows-1250.
QString decodeSettingsBytes(const QByteArray& bytes);
// Splits on CR LF, LF or CR; a break after the last line adds no line.
QStringList splitLines(const QString& text);
// The lines of a settings file, or nothing when it is missing or unreadable, no regular file
// (a FIFO, a device) or larger than files::kSettingsFileLimit.
std::optional<QStringList> readLines(const QString& path);

// Whether text holds a control character (a NUL or another byte of a damaged file): no line of a
// settings file that becomes a stored or printed text may carry one.
bool hasControlCharacter(const QString& text);
// The message for line n (from 1) of a settings file that holds one: the line is not used.
QString controlCharacterText(const QString& fileName, int line);

QString fromWindows1250(const QByteArray& bytes);
// Nothing when a character has no Windows-1250 form.
std::optional<QByteArray> toWindows1250(const QString& text);

}  // namespace textfiles
