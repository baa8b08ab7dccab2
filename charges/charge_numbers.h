// The one numbering of charges and template rows: the counter of the single sorszam row and the
// numbers already given, so that neither a hand entry nor the generation issues a number twice.
#pragma once

#include <QString>
#include <optional>

class Query;

namespace charges {

// The counter row of sorszam.
struct Counter {
    QString id;                   // sID; empty when sorszam has no row
    std::optional<qint64> value;  // empty when the counter is not a number
};

// Reads the counter on q, locked until the end of the transaction when lock is set, so that two
// saves, or a save and a generation, never take the same number.
Counter readCounter(Query& q, bool lock);

// The last number given: the greatest of the counter, every charge number and every template
// number, each by value (texts that are not all digits take no part). Books kept by the earlier
// program hold hand charges numbered past the counter, so the counter alone is not enough. The
// next number is this plus one. Runs on q.
qint64 lastNumberGiven(Query& q, const Counter& counter);

}  // namespace charges
