// The system's date and number forms.
#include "values/formats.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace fmt {

// Converts dates and numbers between their values and the Hungarian written forms. The parsers
// give nullopt for a text that does not fit, and the looser number parser only rewrites its input
// before it calls the strict one. Amounts with grouped thousands come from one shared rounding
// helper, while ungrouped numbers start from the CSV form and get a decimal comma for display. The
// default locale set here is process-wide, but the functions below build their texts without it.
void applyFormats() {
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
}

std::optional<QDate> parseDate(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d{4})\\.(\\d{1,2})\\.(\\d{1,2})$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const int y = m.captured(1).toInt();
    const int mo = m.captured(2).toInt();
    const int d = m.captured(3).toInt();
    // The database keeps years 1000 to 9999 only.
    if (y < 1000) return std::nullopt;
    // The pattern lets 2010.02.31 through; QDate finds it invalid.
    const QDate date(y, mo, d);
    if (!date.isValid()) return std::nullopt;
    return date;
}

bool isDate(const QString& text) {
    return parseDate(text).has_value();
}

QString formatDate(const QDate& date) {
    if (!date.isValid()) return {};
    return date.toString(QStringLiteral("yyyy.MM.dd"));
}

QString today() {
    return formatDate(QDate::currentDate());
}

int compareDateTexts(const QString& a, const QString& b) {
    const auto da = parseDate(a), db = parseDate(b);
    // As dates 2010.1.5 comes before 2010.01.31; as texts the order would be the reverse.
    if (da && db) return *da < *db ? -1 : (*db < *da ? 1 : 0);
    return QString::compare(a, b);
}

// Takes one optional sign, at least one digit and at most one separator, which may also stand
// first or last: ",5" and "5," pass, "-" and "," do not.
static bool numberShape(const QString& text, QChar sep) {
    if (text.isEmpty()) return false;
    int i = 0;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) i = 1;
    int digits = 0, seps = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // isDigit() is also true for the digits of other scripts, so the code is limited to ASCII.
        if (c.isDigit() && c.unicode() < 128)
            ++digits;
        else if (c == sep)
            ++seps;
        else
            return false;
    }
    return digits > 0 && seps <= 1;
}

bool isNumberText(const QString& text) {
    return numberShape(text, QLatin1Char(','));
}

std::optional<double> parseNumber(const QString& text) {
    if (!isNumberText(text)) return std::nullopt;
    bool ok = false;
    QString c = text;
    const double v = c.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // The shape is right by now, but a number too large for a double still fails here.
    if (!ok) return std::nullopt;
    return v;
}

// Works on the text and not on the parsed double, so no digit is lost to rounding. "+,5" becomes
// "0.5", "-,5" becomes "-0.5" and "12," becomes "12".
QString numberToDecimalText(const QString& text) {
    if (!parseNumber(text)) return {};
    QString c = text;
    c.replace(QLatin1Char(','), QLatin1Char('.'));
    // The plus has to go first, or the next line would not see the leading point of "+.5".
    if (c.startsWith(QLatin1Char('+'))) c.remove(0, 1);
    if (c.startsWith(QLatin1Char('.'))) c.prepend(QLatin1Char('0'));
    if (c.startsWith(QLatin1String("-."))) c.insert(1, QLatin1Char('0'));
    if (c.endsWith(QLatin1Char('.'))) c.chop(1);
    return c;
}

std::optional<double> parseNumberLoose(const QString& text) {
    QString c = text.trimmed();
    // Only a text with the point as its sole separator is rewritten: "1.5" becomes "1,5", while
    // "1.000,5" stays as it is and is then refused.
    if (numberShape(c, QLatin1Char('.'))) c.replace(QLatin1Char('.'), QLatin1Char(','));
    return parseNumber(c);
}

// first holds the items to be named and total counts them all: two names out of 1202 end in "és
// további 1 200".
QString shortList(const QStringList& first, qint64 total) {
    QString out = first.join(QStringLiteral(", "));
    if (total > first.size())
        out += QStringLiteral(" és további %1").arg(whole(double(total - first.size())));
    return out;
}

double roundWhole(double value) {
    return std::round(value);
}

QString groupThousands(const QString& digits) {
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // A space goes in where the digits left are a multiple of three, so 1234567 becomes "1 234
        // 567". The digits must come without a sign.
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(' ');
        out += digits[i];
    }
    return out;
}

static QString grouped(double value, int decimals) {
    // Round in decimal text first so 0.125 -> "0,13" the way a bookkeeper expects.
    const double scale = std::pow(10.0, decimals);
    // The small addend lifts halves that binary fractions store slightly too low: 1.005 * 100 is
    // just under 100.5 and would otherwise give 1,00 and not 1,01. Working on the absolute value
    // rounds both signs alike.
    double r = std::round(std::abs(value) * scale + 1e-9 * scale) / scale;
    QString s = QString::number(r, 'f', decimals);
    QString intPart = s.section(QLatin1Char('.'), 0, 0);
    QString frac = decimals > 0 ? s.section(QLatin1Char('.'), 1, 1) : QString();
    // An amount that rounds to zero loses its sign: -0.004 gives "0,00".
    const bool negative = value < 0 && r != 0.0;
    QString out = groupThousands(intPart);
    if (decimals > 0) out += QLatin1Char(',') + frac;
    return negative ? QLatin1Char('-') + out : out;
}

QString money2(double value) {
    return grouped(value, 2);
}
QString whole(double value) {
    return grouped(value, 0);
}

QString csvNumber(double value) {
    // Negative zero equals 0.0 too, so it is written without a sign.
    if (value == 0.0) return QStringLiteral("0");
    // 15 significant digits hold every decimal a double can carry; the 16th and 17th are the
    // noise of binary fractions (0.1 + 0.2), dropped before the shortest exact form is written.
    const double carried = QString::number(value, 'g', 15).toDouble();
    return QString::number(carried, 'f', QLocale::FloatingPointShortest);
}

QString plain(double value) {
    QString s = csvNumber(value);
    // Zeros are cut only behind a decimal point, so 100 stays "100".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString displayText(const QVariant& value) {
    if (value.isNull()) return {};
    switch (value.typeId()) {
        case QMetaType::QDate:
            return formatDate(value.toDate());
        case QMetaType::QDateTime:
            // The time of day is dropped.
            return formatDate(value.toDateTime().date());
        case QMetaType::Double:
        case QMetaType::Float:
            return plain(value.toDouble());
        default:
            return value.toString();
    }
}

}  // namespace fmt
