// The ranges a partner's code lies outside.
#include "registers/partner_ranges.h"

#include "collection/otp_settings.h"
#include "files/text_files.h"
#include "statements/stairwell_ranges.h"

#include <QDir>
#include <QStringList>

namespace partners {

namespace {

// Codes compare as the runs' statements compare them: as texts, both ends included.
bool inRange(const QString& code, const QString& from, const QString& to) {
    // Text order, not value: with the range "1" to "10" the code "9" is outside, as '9' sorts
    // after '1', while "100" lies inside "10" to "20".
    return code.compare(from, Qt::CaseInsensitive) >= 0 &&
           code.compare(to, Qt::CaseInsensitive) <= 0;
}

// False only when the file has ranges and none holds the code.
bool inSomeStairwell(const QString& workDir, const QString& code) {
    const auto lines =
        statements::readStairwellRanges(QDir(workDir).filePath(statements::stairwellFileName()));
    if (!lines) return true;
    bool anyRange = false;
    for (const QString& line : *lines) {
        const statements::PartnerRange r = statements::rangeOfLine(line);
        // A line lacking either end is passed over before anyRange is set. An empty from sorts
        // before every code, so such a line would otherwise take in all codes up to its end.
        if (r.from.isEmpty() || r.to.isEmpty()) continue;
        anyRange = true;
        if (inRange(code, r.from, r.to)) return true;
    }
    // Reached with no match: a file without one complete range gives true, and so no warning.
    return !anyRange;
}

}  // namespace

QString outsideRangesText(const QString& workDir, const QString& code, const QString& collect) {
    QStringList missed;
    if (!inSomeStairwell(workDir, code))
        missed
            << QStringLiteral(
                   "- egyik lépcsőház tartományában sincs (%1): kimarad a tömb folyószámlából, a "
                   "felszólításokból és a szavazólistából")
                   .arg(statements::stairwellFileName());
    if (collect.compare(QLatin1String("x"), Qt::CaseInsensitive) == 0) {
        const auto otp = textfiles::readLines(QDir(workDir).filePath(collection::otpFileName()));
        // Both ends are needed; a shorter file leaves the collection range unchecked.
        if (otp && otp->size() >= 2) {
            const QString from = collection::otpLine(*otp, 1), to = collection::otpLine(*otp, 2);
            if (!inRange(code, from, to))
                missed << QStringLiteral(
                              "- a csoportos beszedés tartományán (%1: %2-%3) kívül "
                              "esik: kimarad a beszedési listából")
                              .arg(collection::otpFileName(), from, to);
        }
    }
    if (missed.isEmpty()) return {};
    // The code is put into the first literal only, before the joining, so a percent sign in a
    // range read from the file is not taken for a place marker. Each missed range is its own line,
    // ended by \r.
    return QStringLiteral("A(z) %1 partner letárolva, de a kódja\r").arg(code) +
           missed.join(QLatin1Char('\r')) +
           QStringLiteral("\rHa a partnernek ott a helye, bővítse a tartományt a fájlban!");
}

}  // namespace partners
