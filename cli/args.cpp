// Command option parsing.
#include "cli/args.h"

#include "values/formats.h"
#include "values/storable_text.h"

namespace {
// Free texts a value may clear; every other option given empty is a usage error, as a missing
// date, code or number must never be read as "not given".
bool mayBeEmpty(const QString& name) {
    // Names stand without their leading "--", as checkValue receives them.
    static const QStringList names = {
        QStringLiteral("owner-address"), QStringLiteral("phone"),     QStringLiteral("email"),
        QStringLiteral("collect"),       QStringLiteral("account"),   QStringLiteral("bank"),
        QStringLiteral("memo"),          QStringLiteral("reference"), QStringLiteral("file-no"),
        QStringLiteral("title"),         QStringLiteral("body")};
    return names.contains(name);
}

// Options naming files of this machine: any character a file name may have.
bool namesAFile(const QString& name) {
    return name == QLatin1String("pdf") || name == QLatin1String("xlsx");
}

void checkValue(const QString& name, const QString& value) {
    // Spaces alone count as empty: a date of " " is refused, while an empty memo passes.
    if (value.trimmed().isEmpty() && !mayBeEmpty(name))
        throw UsageError(QStringLiteral("Üres érték a(z) --%1 kapcsolónál.").arg(name));
    // Comes after the empty check, so a file option is still refused when blank and skips only the
    // character check.
    if (namesAFile(name)) return;
    const QString bad = storable::firstUnstorable(value);
    if (!bad.isEmpty())
        throw UsageError(
            QStringLiteral("A(z) --%1 értékében a(z) %2 karakter nem tárolható.").arg(name, bad));
}
}  // namespace

// Reads the words once from left to right and throws at the first fault, so a CommandArgs that
// exists has only known options with checked values. Words that don't begin with "--", such as
// "-5", are positional.
CommandArgs::CommandArgs(const QStringList& args, const QStringList& valueOptions,
                         const QStringList& flags) {
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // "--" ends the options: a voucher stored by an earlier version with a number that begins
        // with "--" can still be named after it.
        if (a == QLatin1String("--") && !optionsEnded) {
            // Only the first "--" is dropped: "-- --12 --" leaves the positional words "--12" and
            // "--".
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || !a.startsWith(QLatin1String("--"))) {
            if (a.trimmed().isEmpty())
                throw UsageError(QStringLiteral("Üres paraméter a parancssorban."));
            positional_ << a;
            continue;
        }
        QString name = a.mid(2);
        QString inlineValue;
        const bool hasInline = name.contains(QLatin1Char('='));
        if (hasInline) {
            // Taken before name is cut down on the next line. Everything after the first "=" is
            // kept, so "--memo=a=b" gives the name "memo" and the value "a=b".
            inlineValue = name.section(QLatin1Char('='), 1);
            name = name.section(QLatin1Char('='), 0, 0);
        }
        // A flag written with "=" fails this test and ends as an unknown option, unless it is also
        // a value option.
        if (flags.contains(name) && !hasInline) {
            flags_ << name;
        } else if (valueOptions.contains(name)) {
            if (hasInline) {
                values_[name] << inlineValue;
            } else {
                if (i + 1 >= args.size())
                    throw UsageError(QStringLiteral("Hiányzik a(z) --%1 értéke.").arg(name));
                // The next word is taken whatever it looks like, even one beginning with "--", and
                // the increment keeps it from being read again as an option.
                values_[name] << args[++i];
            }
            // Only the newest value needs checking, as earlier ones were checked when they were
            // added.
            checkValue(name, values_[name].last());
        } else {
            throw UsageError(QStringLiteral("Ismeretlen kapcsoló: --%1").arg(name));
        }
    }
}

QString CommandArgs::value(const QString& name, const QString& fallback) const {
    const QStringList v = values_.value(name);
    // The last of repeated values wins. An option given empty returns the empty text and not the
    // fallback, since its list has one entry.
    return v.isEmpty() ? fallback : v.last();
}

QString CommandArgs::required(const QString& name) const {
    if (!has(name)) throw UsageError(QStringLiteral("Hiányzik a(z) --%1 kapcsoló.").arg(name));
    return value(name);
}

QString CommandArgs::date(const QString& name, const QString& fallback) const {
    const QString v = value(name, fallback);
    // The fallback is checked like a typed date. An empty result passes and means that no date was
    // given.
    if (!v.isEmpty() && !fmt::isDate(v))
        throw UsageError(QStringLiteral("Hibás dátum a(z) --%1 kapcsolónál: %2").arg(name, v));
    return v;
}

std::optional<Money> CommandArgs::amount(const QString& name) const {
    // Nullopt means only that the option was not given; an unreadable amount throws, so callers
    // can tell both from a zero.
    if (!has(name)) return std::nullopt;
    const auto v = Money::parseLoose(value(name));
    if (!v)
        throw UsageError(
            QStringLiteral("Hibás szám a(z) --%1 kapcsolónál: %2").arg(name, value(name)));
    return v;
}

std::optional<double> CommandArgs::number(const QString& name) const {
    if (!has(name)) return std::nullopt;
    const auto v = fmt::parseNumberLoose(value(name));
    if (!v)
        throw UsageError(
            QStringLiteral("Hibás szám a(z) --%1 kapcsolónál: %2").arg(name, value(name)));
    return v;
}

QList<int> CommandArgs::integers(const QString& name) const {
    QList<int> out;
    // Takes every repeated value in the order typed, unlike value(). No option gives an empty
    // list, and a number beyond the range of int, such as 3000000000, throws.
    for (const QString& v : values(name)) {
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok)
            throw UsageError(
                QStringLiteral("Hibás egész szám a(z) --%1 kapcsolónál: %2").arg(name, v));
        out << n;
    }
    return out;
}

void CommandArgs::noPositional() const {
    // The constructor accepts positional words for every command, so a command that takes none has
    // to call this itself.
    if (!positional_.isEmpty())
        throw UsageError(
            QStringLiteral("Fölösleges paraméter: %1").arg(positional_.join(QLatin1Char(' '))));
}
