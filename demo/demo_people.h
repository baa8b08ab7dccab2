// The demo cooperative's raw material: a seeded random source that gives the same numbers on
// every platform, Hungarian names, streets, companies, telephone numbers, e-mail addresses and
// bank accounts with valid check digits.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace demo {

// splitmix64: small, fast and fully specified, so a seed means the same books everywhere.
class Rng {
  public:
    explicit Rng(quint64 seed) : state_(seed) {}
    quint64 next();
    // 0 <= n < bound (bound > 0).
    int below(int bound);
    // lo <= n <= hi.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    double unit();  // [0, 1)
    bool chance(double p) { return unit() < p; }
    const QString& pick(const QStringList& list) {
        return list[below(static_cast<int>(list.size()))];
    }

  private:
    quint64 state_;
};

struct Person {
    QString name;   // "Kovács Jánosné", "dr. Nagy Péter"
    QString phone;  // "06-30-123-4567"
    QString email;  // may be empty
};
Person makePerson(Rng& rng);

struct BankAccount {
    QString number;  // "11773016-01234567-00000000" or two groups
    QString bank;    // "OTP Bank"
};
BankAccount makeBankAccount(Rng& rng);
// An account of the given bank prefix (three digits), three groups.
QString accountNumber(Rng& rng, const QString& bankPrefix);

struct District {
    QString postCode;  // "1134"
    QString city;      // "Budapest XIII. kerület"
};
const QList<District>& districts();
const QStringList& streets();
const QStringList& cooperativeNames();

// Letters without accents, lower case, for e-mail addresses.
QString asciiFold(const QString& text);

}  // namespace demo
