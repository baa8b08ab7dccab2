// Names, addresses and accounts for the demo cooperative.
#include "demo/demo_people.h"

namespace demo {

// Each call adds a fixed constant to the state and scrambles a copy, so the nth number depends
// only on the seed and n. Adding, dropping or reordering a single draw anywhere therefore changes
// what every later caller of the same Rng receives.
quint64 Rng::next() {
    // Unsigned 64-bit sums and products wrap by definition, which the algorithm relies on.
    quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// The high half of the 128-bit product is floor(draw * bound / 2^64), which stays below bound:
// with bound 10, a draw of 2^63 gives 5. One draw is used per call, with no retries, so the
// sequence stays easy to follow.
int Rng::below(int bound) {
    // Multiply-shift: no modulo bias worth speaking of for the small bounds used here.
    return static_cast<int>(
        (static_cast<unsigned __int128>(next()) * static_cast<quint64>(bound)) >> 64);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The largest
// result is just under 1, so chance(1.0) always holds and chance(0.0) never does.
double Rng::unit() {
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

namespace {

// The list is split once, on the first call, and the reference stays valid afterwards. The
// adjacent literals are joined, so each piece but the last must end in a space, or two names would
// merge. Inserting or moving a name changes the people a given seed produces.
const QStringList& familyNames() {
    static const QStringList n = QStringLiteral(
                                     "Nagy Kovács Tóth Szabó Horváth Varga Kiss Molnár Németh "
                                     "Farkas Balogh Papp Takács Juhász "
                                     "Lakatos Mészáros Oláh Simon Rácz Fekete Szilágyi Török Fehér "
                                     "Balázs Gál Kis Szűcs Kocsis "
                                     "Pintér Fodor Szalai Sipos Magyar Lukács Gulyás Biró Király "
                                     "Katona László Jakab Bogdán Sándor "
                                     "Boros Fazekas Kelemen Antal Orosz Somogyi Fülöp Veres Budai "
                                     "Vincze Hegedűs Deák Bálint Illés "
                                     "Pál Vass Szőke Fábián Vörös Lengyel Bognár Bodnár Jónás "
                                     "Hajdu Halász Máté Székely Gáspár "
                                     "Kozma Pásztor Bakos Dudás Major Virág Orbán Barna Novák Soós "
                                     "Tamás Nemes Pataki Balla Faragó "
                                     "Kerekes Borbély Barta Péter Szekeres Csonka Mezei Márton "
                                     "Bartos Erdős Hollósi Ács Szénási")
                                     .split(QLatin1Char(' '));
    return n;
}

// Also supplies the husband's given name for the "-né" form in makePerson.
const QStringList& maleNames() {
    static const QStringList n =
        QStringLiteral(
            "László István József János Zoltán Sándor Gábor Ferenc Attila Péter Tamás Zsolt Tibor "
            "András "
            "Csaba Imre Lajos György Balázs Gyula Mihály Róbert Károly Norbert Dávid Ákos Béla "
            "Miklós "
            "Dániel Krisztián Levente Bence Márton Ádám Géza Ernő Dezső Kálmán")
            .split(QLatin1Char(' '));
    return n;
}

const QStringList& femaleNames() {
    static const QStringList n =
        QStringLiteral(
            "Mária Erzsébet Katalin Éva Ilona Anna Zsuzsanna Margit Judit Ágnes Andrea Erika "
            "Krisztina "
            "Ildikó Julianna Irén Eszter Mónika Gabriella Edit Szilvia Anita Piroska Magdolna "
            "Csilla Tímea "
            "Veronika Nóra Rita Beáta Klára Viktória Dóra Orsolya Réka Henrietta")
            .split(QLatin1Char(' '));
    return n;
}

// The weight is a relative share, used by makeBankAccount.
struct Bank {
    const char* prefix;
    const char* name;
    int weight;
};

// The weights add up to 100 and so read as percentages, but makeBankAccount sums them itself, so a
// bank can be added without rebalancing the rest.
const Bank kBanks[] = {{"117", "OTP Bank", 40},      {"104", "K&H Bank", 12},
                       {"116", "Erste Bank", 12},    {"120", "Raiffeisen Bank", 8},
                       {"109", "UniCredit Bank", 8}, {"107", "CIB Bank", 8},
                       {"501", "MBH Bank", 12}};

// Hungarian account groups carry a check digit: weights 9, 7, 3, 1 repeated, sum divisible by 10.
QString withCheckDigit(const QString& digits) {
    static const int weights[] = {9, 7, 3, 1};
    int sum = 0;
    // For "1177301" the sum is 9+7+21+7+27+0+3 = 74, so the check digit is 6 and the group becomes
    // 11773016. The appended digit itself falls on weight 1 only when the length leaves 3 on
    // division by 4, as the 7 and 15 digits passed in this code do.
    for (int i = 0; i < digits.size(); ++i) sum += (digits[i].unicode() - '0') * weights[i % 4];
    // The outer remainder turns 10 into 0 when the sum already ends in 0; otherwise the result
    // would not be a single digit.
    const int check = (10 - sum % 10) % 10;
    return digits + QChar(QLatin1Char(static_cast<char>('0' + check)));
}

// Built as text, not as a number, so leading zeros survive and the length is exactly count.
QString randomDigits(Rng& rng, int count) {
    QString s;
    for (int i = 0; i < count; ++i) s += QChar(QLatin1Char(static_cast<char>('0' + rng.below(10))));
    return s;
}

}  // namespace

QString asciiFold(const QString& text) {
    QString out;
    // The two strings are matched by position: a letter added to one needs its partner at the same
    // index in the other.
    const QString from = QStringLiteral("áéíóöőúüűÁÉÍÓÖŐÚÜŰ");
    const QString to = QStringLiteral("aeiooouuuaeiooouuu");
    for (const QChar c : text) {
        const qsizetype i = from.indexOf(c);
        const QChar d = i >= 0 ? to[i] : c;
        // Spaces, dots and hyphens drop out here, so "Szűcs" gives "szucs" and "Kis-Tóth" gives
        // "kistoth". An accented letter outside the table passes through with its accent.
        if (d.isLetterOrNumber()) out += d.toLower();
    }
    return out;
}

Person makePerson(Rng& rng) {
    Person p;
    const QString family = rng.pick(familyNames());
    // Of 100 values, 42 give a man's name, 42 a woman's, 10 a married "-né" name and 6 a "dr."
    // name.
    const int kind = rng.below(100);
    // Kept apart from p.name so that the e-mail address is made without title or suffix: "Kovács
    // Jánosné" becomes janos.kovacs.
    QString given;
    if (kind < 42) {
        given = rng.pick(maleNames());
        p.name = family + QLatin1Char(' ') + given;
    } else if (kind < 84) {
        given = rng.pick(femaleNames());
        p.name = family + QLatin1Char(' ') + given;
    } else if (kind < 94) {
        // A married name: the husband's full name with "-né".
        given = rng.pick(maleNames());
        p.name = family + QLatin1Char(' ') + given + QStringLiteral("né");
    } else {
        given = rng.pick(rng.chance(0.5) ? maleNames() : femaleNames());
        p.name = QStringLiteral("dr. ") + family + QLatin1Char(' ') + given;
    }
    // Seven in ten people get a mobile number, the others a Budapest land line (area code 1).
    const int area = rng.below(10);
    if (area < 7) {
        static const char* mobile[] = {"20", "30", "70"};
        // The last group is padded to four digits, so 42 is written 0042.
        p.phone = QStringLiteral("06-%1-%2-%3")
                      .arg(QLatin1String(mobile[rng.below(3)]))
                      .arg(rng.between(100, 999))
                      .arg(rng.between(0, 9999), 4, 10, QLatin1Char('0'));
    } else {
        p.phone = QStringLiteral("06-1-%1-%2")
                      .arg(rng.between(200, 499))
                      .arg(rng.between(0, 9999), 4, 10, QLatin1Char('0'));
    }
    // One person in five keeps an empty e-mail, so users of Person must cope with that.
    if (rng.chance(0.8)) {
        static const QStringList domains{QStringLiteral("gmail.com"), QStringLiteral("freemail.hu"),
                                         QStringLiteral("citromail.hu"),
                                         QStringLiteral("t-online.hu"),
                                         QStringLiteral("outlook.hu")};
        QString local = asciiFold(given) + QLatin1Char('.') + asciiFold(family);
        // A number makes clashes between namesakes rarer but does not rule them out; addresses are
        // not unique.
        if (rng.chance(0.4)) local += QString::number(rng.between(1, 99));
        p.email = local + QLatin1Char('@') + rng.pick(domains);
    }
    return p;
}

// Two check digits are computed separately: one closes the first eight digits, the other covers
// the remaining sixteen as a whole. The middle group therefore has no check digit of its own.
QString accountNumber(Rng& rng, const QString& bankPrefix) {
    const QString first = withCheckDigit(bankPrefix + randomDigits(rng, 4));
    const QString rest = withCheckDigit(randomDigits(rng, 15));
    return first + QLatin1Char('-') + rest.left(8) + QLatin1Char('-') + rest.mid(8);
}

BankAccount makeBankAccount(Rng& rng) {
    int total = 0;
    for (const Bank& b : kBanks) total += b.weight;
    // The roll walks down the table, losing each weight it passes: 45 is not below 40, becomes 5,
    // and 5 is below 12, so the second bank is chosen.
    int roll = rng.below(total);
    // The roll is below the total, so the loop finds a bank; this start value only keeps the
    // pointer from being null.
    const Bank* bank = &kBanks[0];
    for (const Bank& b : kBanks) {
        if (roll < b.weight) {
            bank = &b;
            break;
        }
        roll -= b.weight;
    }
    BankAccount a;
    a.bank = QString::fromUtf8(bank->name);
    const QString first = withCheckDigit(QString::fromLatin1(bank->prefix) + randomDigits(rng, 4));
    // Six in ten accounts have the short form of two groups, where the second group carries its
    // own check digit; the others have three groups, as in accountNumber.
    if (rng.chance(0.6)) {
        a.number = first + QLatin1Char('-') + withCheckDigit(randomDigits(rng, 7));
    } else {
        const QString rest = withCheckDigit(randomDigits(rng, 15));
        a.number = first + QLatin1Char('-') + rest.left(8) + QLatin1Char('-') + rest.mid(8);
    }
    return a;
}

// Post code and city must be changed together: the middle two digits of a Budapest post code are
// the district, as 1134 is district XIII.
const QList<District>& districts() {
    static const QList<District> d{
        {QStringLiteral("1039"), QStringLiteral("Budapest III. kerület")},
        {QStringLiteral("1047"), QStringLiteral("Budapest IV. kerület")},
        {QStringLiteral("1106"), QStringLiteral("Budapest X. kerület")},
        {QStringLiteral("1119"), QStringLiteral("Budapest XI. kerület")},
        {QStringLiteral("1134"), QStringLiteral("Budapest XIII. kerület")},
        {QStringLiteral("1149"), QStringLiteral("Budapest XIV. kerület")},
        {QStringLiteral("1157"), QStringLiteral("Budapest XV. kerület")},
        {QStringLiteral("1181"), QStringLiteral("Budapest XVIII. kerület")},
    };
    return d;
}

const QStringList& streets() {
    static const QStringList s{
        QStringLiteral("Kossuth Lajos utca"),   QStringLiteral("Petőfi Sándor utca"),
        QStringLiteral("Rákóczi Ferenc út"),    QStringLiteral("Arany János utca"),
        QStringLiteral("Jókai Mór utca"),       QStringLiteral("Bartók Béla út"),
        QStringLiteral("Dózsa György út"),      QStringLiteral("Hunyadi János utca"),
        QStringLiteral("Ady Endre utca"),       QStringLiteral("Bem József utca"),
        QStringLiteral("Damjanich utca"),       QStringLiteral("Vörösmarty Mihály utca"),
        QStringLiteral("Zrínyi Miklós utca"),   QStringLiteral("Liszt Ferenc utca"),
        QStringLiteral("Toldi Miklós utca"),    QStringLiteral("Munkácsy Mihály utca"),
        QStringLiteral("Széchenyi István tér"), QStringLiteral("Béke tér"),
        QStringLiteral("Madách Imre utca"),     QStringLiteral("Kodály Zoltán utca"),
        QStringLiteral("Szent László út"),      QStringLiteral("Erkel Ferenc utca"),
        QStringLiteral("Gyöngyvirág utca"),     QStringLiteral("Fenyves sor"),
        QStringLiteral("Tavasz utca"),          QStringLiteral("Pacsirta köz"),
        QStringLiteral("Sződliget utca"),       QStringLiteral("Újpalotai út"),
    };
    return s;
}

const QStringList& cooperativeNames() {
    static const QStringList n{
        QStringLiteral("Napsugár Lakásszövetkezet"),
        QStringLiteral("Gyöngyvirág Lakásszövetkezet"),
        QStringLiteral("Petőfi Lakásszövetkezet"),
        QStringLiteral("Őszirózsa Lakásszövetkezet"),
        QStringLiteral("Fenyves Lakásszövetkezet"),
        QStringLiteral("Dunapart Lakásszövetkezet"),
        QStringLiteral("Béke téri Lakásszövetkezet"),
        QStringLiteral("Tavaszmező Lakásszövetkezet"),
    };
    return n;
}

}  // namespace demo
