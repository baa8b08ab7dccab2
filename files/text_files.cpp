// Settings-file reading and Windows-1250 conversion through iconv.
#include "files/text_files.h"

#include "files/atomic_file.h"

#include <iconv.h>
#include <QStringDecoder>
#include <cerrno>

namespace textfiles {

namespace {

// Converts with iconv; nothing when a character cannot be converted.
std::optional<QByteArray> convert(const char* to, const char* from, const QByteArray& in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // Room for the longest result: a Windows-1250 character takes at most three bytes in UTF-8,
    // and the other direction never grows. Three input bytes get 3 * 4 + 16 = 28, so a single
    // iconv call is enough.
    QByteArray out(in.size() * 4 + 16, '\0');
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Closed before the result is checked, so that neither return below leaves the descriptor
    // open.
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return std::nullopt;
    out.truncate(out.size() - static_cast<qsizetype>(outLeft));
    return out;
}

}  // namespace

QString decodeSettingsBytes(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode returns a proxy that converts only when assigned to a QString; with auto here,
    // hasError would be asked before anything was decoded.
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        return text;
    }
    // One malformed sequence sends the whole text here, not just the part around it. UTF-8 must be
    // tried first, since Windows-1250 would accept nearly all UTF-8 bytes and show wrong letters.
    return fromWindows1250(bytes);
}

// Blank lines keep their place, which matters to callers that find a value by its line number:
// "a", LF, LF, "b", LF gives "a", an empty line and "b". An empty text gives no lines.
QStringList splitLines(const QString& text) {
    QStringList lines;
    QString current;
    bool pending = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            lines.append(current);
            current.clear();
            pending = false;
        } else {
            current += c;
            pending = true;
        }
    }
    if (pending) lines.append(current);
    return lines;
}

std::optional<QStringList> readLines(const QString& path) {
    const std::optional<QByteArray> bytes =
        files::readWholeFile(path, nullptr, files::kSettingsFileLimit);
    if (!bytes) return std::nullopt;
    return splitLines(decodeSettingsBytes(*bytes));
}

bool hasControlCharacter(const QString& text) {
    // A tab is in this category too, so a line with a tab counts as holding a control character.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

QString controlCharacterText(const QString& fileName, int line) {
    return QStringLiteral(
               "A \"%1\" %2. sorában vezérlőkarakter (például NUL bájt) áll, ezért a "
               "sor nem használható. Javítsa ki a fájlt!")
        .arg(fileName)
        .arg(line);
}

QString fromWindows1250(const QByteArray& bytes) {
    // Windows-1250 leaves five byte values unassigned; map them to U+FFFD rather than failing.
    QByteArray clean = bytes;
    for (char& c : clean) {
        const auto u = static_cast<unsigned char>(c);
        if (u == 0x81 || u == 0x83 || u == 0x88 || u == 0x90 || u == 0x98) c = '?';
    }
    const auto out = convert("UTF-8", "WINDOWS-1250", clean);
    return out ? QString::fromUtf8(*out) : QString::fromLatin1(bytes);
}

std::optional<QByteArray> toWindows1250(const QString& text) {
    return convert("WINDOWS-1250", "UTF-8", text.toUtf8());
}

}  // namespace textfiles
