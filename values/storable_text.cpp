// Length and latin2 checks of texts before they reach a statement.
#include "values/storable_text.h"

#include "values/formats.h"

#include <QVector>

#include <iconv.h>

namespace storable {

namespace {
// ASCII passes without a lookup. Above it only the characters collected from 0xA0 to 0xFF pass, so
// the control codes 0x80 to 0x9F are refused.
bool latin2Has(char32_t c) {
    if (c < 0x80) return true;
    static const QVector<char32_t> upper = [] {
        // The printable upper half of ISO-8859-2, read once through iconv.
        QVector<char32_t> set;
        iconv_t cd = iconv_open("UTF-32LE", "ISO-8859-2");
        // Without a converter the set stays empty for the rest of the run, and only ASCII counts
        // as storable.
        if (cd == reinterpret_cast<iconv_t>(-1)) return set;
        for (int b = 0xA0; b <= 0xFF; ++b) {
            char in = static_cast<char>(b);
            char32_t out = 0;
            // iconv moves both pointers and lowers both counts, so they are set up anew for each
            // byte.
            char* inPtr = &in;
            char* outPtr = reinterpret_cast<char*>(&out);
            size_t inLeft = 1, outLeft = sizeof out;
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
                set.append(out);
        }
        iconv_close(cd);
        return set;
    }();
    return upper.contains(c);
}
}  // namespace

QString firstUnstorable(const QString& text) {
    // Walks whole code points, so an emoji is returned as one character and not as half of a
    // surrogate pair.
    for (const char32_t c : text.toUcs4())
        if (!latin2Has(c)) return QString::fromUcs4(&c, 1);
    return {};
}

QString refusal(const QString& what, const QString& text, int maxLength) {
    const QString bad = firstUnstorable(text);
    if (!bad.isEmpty()) return QStringLiteral("%1: a(z) %2 karakter nem tárolható.").arg(what, bad);
    // Length is counted in code points, as the check above does, and a text of exactly maxLength
    // passes.
    if (maxLength > 0 && text.toUcs4().size() > maxLength)
        return QStringLiteral("%1 legfeljebb %2 karakter lehet.").arg(what).arg(maxLength);
    return {};
}

bool canBeStored(const QString& text, int maxLength) {
    // Only whether there is a message matters here, so the box name can stay empty.
    return refusal(QString(), text, maxLength).isEmpty();
}

QString numberRefusal(const QString& what, const QString& typed) {
    if (typed.isEmpty() || fmt::isNumberText(typed)) return {};
    return QStringLiteral(
               "%1 nem szám: \"%2\". Számjegyeket és legfeljebb egy tizedesvesszőt "
               "írjon!")
        .arg(what, typed);
}

QString amountRefusal(const QString& what, const QString& typed, const Money& largest) {
    if (!fmt::isNumberText(typed)) return {};
    // A number too large for Money at all is above every limit.
    const auto value = Money::parse(typed);
    // The limit itself is allowed, and the size counts without its sign: "-1000000000" is refused
    // against kLargestAmount.
    if (value && value->abs() <= largest) return {};
    return QStringLiteral("%1 legfeljebb %2 lehet.").arg(what, largest.wholeText());
}

}  // namespace storable
