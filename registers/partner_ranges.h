// Whether a partner's code lies in the ranges that the runs over groups of flats take: the
// stairwell lines of lepcsohazak.txt (block statement, dunning letters, voting, rates) and the
// collection range of otp.txt (the collection file). A flat outside them is left out of those
// runs, so saving one says so.
#pragma once

#include <QString>

namespace partners {

// The warning after saving the partner with this code, naming each range it lies outside: the
// stairwell lines, and for a partner marked for group collection (collect "x" or "X") the
// collection range. Empty when it lies inside them; a settings file that cannot be read names
// no range (the runs tell that file's absence themselves).
QString outsideRangesText(const QString& workDir, const QString& code, const QString& collect);

}  // namespace partners
