// Lists read by their key: the keys in chunks along the order, the rows in pages by key.
#include "db/query_keyed.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/tdata.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <QMetaObject>

#include <algorithm>
#include <limits>

namespace {

struct Term {
    QString expression;
    bool descending = false;
};

Term parseTerm(const QString& term) {
    const QString t = term.trimmed();
    if (t.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive))
        return {t.left(t.size() - 5), true};
    if (t.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive))
        return {t.left(t.size() - 4), false};
    return {t, false};
}

// The rows that come after the row whose order values are given, in the server's own order
// (NULLs first upwards, last downwards), with the values to bind in the order of the "?"s. The
// first term is also bounded alone, so that the server reads its index from there on.
QString seekCondition(const QVector<Term>& terms, const QVariantList& values, QVariantList& binds) {
    auto equal = [&](int i, QVariantList& b) {
        if (values[i].isNull()) return terms[i].expression + QStringLiteral(" IS NULL");
        b << values[i];
        return terms[i].expression + QStringLiteral(" = ?");
    };
    // After the value in this term alone; empty when nothing can come after it.
    auto after = [&](int i, QVariantList& b) -> QString {
        const QString& e = terms[i].expression;
        if (!terms[i].descending) {
            if (values[i].isNull()) return e + QStringLiteral(" IS NOT NULL");
            b << values[i];
            return e + QStringLiteral(" > ?");
        }
        if (values[i].isNull()) return {};
        b << values[i];
        return QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(e);
    };
    QString bound;
    const QString& e0 = terms[0].expression;
    if (!terms[0].descending && !values[0].isNull()) {
        binds << values[0];
        bound = e0 + QStringLiteral(" >= ?");
    } else if (terms[0].descending && values[0].isNull()) {
        bound = e0 + QStringLiteral(" IS NULL");
    } else if (terms[0].descending) {
        binds << values[0];
        bound = QStringLiteral("(%1 <= ? OR %1 IS NULL)").arg(e0);
    }
    QStringList alternatives;
    for (int i = 0; i < terms.size(); ++i) {
        QVariantList afterBinds;
        const QString a = after(i, afterBinds);
        if (a.isEmpty()) continue;
        QStringList parts;
        for (int j = 0; j < i; ++j) parts << equal(j, binds);
        parts << a;
        binds += afterBinds;
        alternatives << QStringLiteral("(") + parts.join(QStringLiteral(" AND ")) +
                            QStringLiteral(")");
    }
    if (alternatives.isEmpty()) alternatives << QStringLiteral("FALSE");
    const QString any =
        QStringLiteral("(") + alternatives.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    return bound.isEmpty() ? any : bound + QStringLiteral(" AND ") + any;
}

QVector<Term> orderTerms(const KeyedSource& source) {
    QVector<Term> terms;
    for (const QString& t : source.order) terms << parseTerm(t);
    return terms;
}

// The same terms in the opposite direction: their order is the list's, read from its end.
QVector<Term> reversed(QVector<Term> terms) {
    for (Term& t : terms) t.descending = !t.descending;
    return terms;
}

QString orderText(const QVector<Term>& terms) {
    QStringList parts;
    for (const Term& t : terms)
        parts << t.expression + (t.descending ? QStringLiteral(" DESC") : QString());
    return parts.join(QStringLiteral(", "));
}

QString selectKeys(const KeyedSource& source, const QVector<Term>& terms) {
    QStringList columns{source.key};
    for (const Term& t : terms) columns << t.expression;
    return QStringLiteral("SELECT %1 %2").arg(columns.join(QStringLiteral(", ")), source.from);
}

}  // namespace

QString valueOrder(const QString& column) {
    return QStringLiteral("LPAD(TRIM(%1), 8, ' ')").arg(column);
}

void Query::openKeyed(const KeyedSource& source) {
    close();
    sql_ = QStringLiteral("SELECT %1 %2 ORDER BY %3")
               .arg(source.select, source.from, source.order.join(QStringLiteral(", ")));
    params_.clear();
    auto keyed = std::make_shared<Keyed>();
    keyed->source = source;
    // The field names from an empty read of the same statement.
    QSqlQuery shape = data_.run(
        QStringLiteral("SELECT %1 %2 LIMIT 0").arg(source.select, source.from), std::nullopt, true);
    takeFields(shape.record(), shape.record().count());
    keyed_ = std::move(keyed);
    try {
        keyed_->opening = true;
        extend(0, true);
        keyed_->opening = false;
    } catch (...) {
        keyed_.reset();
        fields_.clear();
        decimal_.clear();
        throw;
    }
    startAtFirstRow();
}

// Reads the next chunk of keys after a stretch (forward) or before it, as far as the stretch
// beside it; the two become one when nothing is left between them. Returns the keys read.
int Query::extend(int stretch, bool forward) const {
    Keyed& k = *keyed_;
    const QVector<Term> up = orderTerms(k.source);
    const QVector<Term> down = reversed(up);
    const bool all = k.source.keysAtOnce;
    QStringList conditions;
    QVariantList binds;
    {
        const Keyed::Stretch& s = k.stretches[stretch];
        if (forward) {
            if (!s.keys.isEmpty()) conditions << seekCondition(up, s.lastValues, binds);
            if (stretch + 1 < k.stretches.size())
                conditions << seekCondition(down, k.stretches[stretch + 1].firstValues, binds);
        } else {
            if (!s.keys.isEmpty()) conditions << seekCondition(down, s.firstValues, binds);
            if (stretch > 0)
                conditions << seekCondition(up, k.stretches[stretch - 1].lastValues, binds);
        }
    }
    int& chunkSize =
        forward ? k.stretches[stretch].forwardChunk : k.stretches[stretch].backwardChunk;
    const int chunk = all ? std::numeric_limits<int>::max() : chunkSize;
    QString text = selectKeys(k.source, up);
    if (!conditions.isEmpty())
        text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    text += QStringLiteral(" ORDER BY ") + orderText(forward ? up : down);
    if (!all) text += QStringLiteral(" LIMIT %1").arg(chunk);
    QSqlQuery q =
        binds.isEmpty() ? data_.run(text, std::nullopt, true) : data_.run(text, binds, true);
    QVector<qint64> keys;
    QVariantList last;
    while (q.next()) {
        keys.append(q.value(0).toLongLong());
        // Where the next chunk is sought matters only after a full chunk.
        if (keys.size() == chunk)
            for (int i = 0; i < up.size(); ++i) last << q.value(i + 1);
    }
    if (q.lastError().isValid()) throw data_.statementFailed(q.lastError(), sql_);
    const bool full = keys.size() == chunk;
    if (!all) chunkSize = std::min(chunkSize * 4, Keyed::kLargestChunk);
    if (!forward) std::reverse(keys.begin(), keys.end());
    insertKeys(stretch, !forward, keys);
    Keyed::Stretch& s = k.stretches[stretch];
    if (full) {
        (forward ? s.lastValues : s.firstValues) = last;
    } else if (forward && stretch + 1 < k.stretches.size()) {
        k.joinWithNext(stretch);
    } else if (forward) {
        s.atEnd = true;
    } else if (stretch > 0) {
        k.joinWithNext(stretch - 1);
    }
    return static_cast<int>(keys.size());
}

// Adds keys at the front or the back of a stretch; a grid showing the list is told of the rows
// it gains, and the current row stays on its row.
void Query::insertKeys(int stretch, bool front, const QVector<qint64>& keys) const {
    if (keys.isEmpty()) return;
    Keyed& k = *keyed_;
    const int n = static_cast<int>(keys.size());
    const int at =
        k.offset(stretch) + (front ? 0 : static_cast<int>(k.stretches[stretch].keys.size()));
    auto* self = const_cast<Query*>(this);
    const bool tell = !k.opening;
    if (tell) Q_EMIT self->rowsAboutToBeAdded(at, at + n - 1);
    QVector<qint64>& held = k.stretches[stretch].keys;
    if (front)
        held = keys + held;
    else
        held += keys;
    // Pages from the one holding the new rows on hold other rows now.
    if (at < k.rows) {
        for (auto it = k.pages.begin(); it != k.pages.end();) {
            if (it.key() >= at / Keyed::kPageRows) {
                k.recent.removeOne(it.key());
                it = k.pages.erase(it);
            } else {
                ++it;
            }
        }
    }
    k.rows += n;
    if (self->row_ >= at) self->row_ += n;
    if (tell) Q_EMIT self->rowsAdded();
}

void Query::readKeysUntil(int row) const {
    while (keyed_ && row >= keyed_->rows && !keyed_->stretches.last().atEnd)
        extend(static_cast<int>(keyed_->stretches.size()) - 1, true);
}

void Query::readAllKeys() const {
    while (keyed_ && !keyed_->complete()) extend(0, true);
}

bool Query::canReadMore() const {
    return keyed_ && !keyed_->stretches.last().atEnd;
}

void Query::readMore() {
    if (canReadMore()) extend(static_cast<int>(keyed_->stretches.size()) - 1, true);
}

// A grid came near a gap between two stretches: it is read once the event loop is back, not
// while the grid paints.
void Query::requestFill(qint64 key, bool forward) const {
    Keyed& k = *keyed_;
    if (k.opening || k.pendingFills.contains({key, forward})) return;
    k.pendingFills.insert({key, forward});
    auto* self = const_cast<Query*>(this);
    QMetaObject::invokeMethod(
        self, [self, key, forward] { self->fillAt(key, forward); }, Qt::QueuedConnection);
}

void Query::fillAt(qint64 key, bool forward) {
    if (!keyed_ || !keyed_->pendingFills.remove({key, forward})) return;
    const Keyed& k = *keyed_;
    for (int i = 0; i < k.stretches.size(); ++i) {
        const Keyed::Stretch& s = k.stretches[i];
        if (s.keys.isEmpty()) continue;
        if (forward && s.keys.last() == key && i + 1 < k.stretches.size()) {
            extend(i, true);
            return;
        }
        if (!forward && s.keys.first() == key && i > 0) {
            extend(i, false);
            return;
        }
    }
}

// A current row beyond a gap is found again by its key; when it is gone, by the nearest key after
// it, else before it.
void Query::refreshBeyondGap() {
    const auto [stretch, at] = keyed_->find(row_);
    const QVector<qint64>& keys = keyed_->stretches[stretch].keys;
    constexpr int kTried = 50;
    QVector<qint64> candidates = keys.mid(at, kTried);
    for (int i = at - 1; i >= 0 && i >= at - kTried; --i) candidates << keys[i];
    open();
    for (qint64 key : std::as_const(candidates))
        if (locateKey(key)) return;
}

// "Utolsó": the list's last keys are read from its end, not from where the reading stands.
void Query::lastKeyed() {
    Keyed& k = *keyed_;
    if (!k.stretches.last().atEnd) {
        Keyed::Stretch end;
        end.atEnd = true;
        k.stretches.append(end);
        extend(static_cast<int>(k.stretches.size()) - 1, false);
    }
    eof_ = true;
    bof_ = k.rows == 0;
    moveTo(k.rows - 1);
}

// The next row is the list's next row: a gap after the current row is read first.
void Query::nextKeyed() {
    const Keyed& k = *keyed_;
    if (row_ + 1 >= k.rows || row_ < 0) {
        readKeysUntil(row_ + 1);
    } else {
        const auto [stretch, at] = k.find(row_);
        if (at + 1 == k.stretches[stretch].keys.size()) extend(stretch, true);
    }
    if (row_ + 1 >= keyed_->rows) {
        eof_ = true;
        return;
    }
    bof_ = false;
    moveTo(row_ + 1);
}

void Query::priorKeyed() {
    if (row_ <= 0) {
        bof_ = true;
        return;
    }
    const auto [stretch, at] = keyed_->find(row_);
    if (at == 0 && stretch > 0) extend(stretch, false);  // moves the current row down
    eof_ = false;
    moveTo(row_ - 1);
}

// The row of a keyed list: its page is read when it is not kept, by the keys of the page.
const QVector<QVariant>& Query::keyedRow(int row) const {
    Keyed& k = *keyed_;
    {
        const auto [stretch, at] = k.find(row);
        const Keyed::Stretch& s = k.stretches[stretch];
        if (stretch + 1 < k.stretches.size() && s.keys.size() - at <= Keyed::kPageRows)
            requestFill(s.keys.last(), true);
        if (stretch > 0 && at < Keyed::kPageRows) requestFill(s.keys.first(), false);
    }
    const int page = row / Keyed::kPageRows;
    auto found = k.pages.find(page);
    // A page read at the end of the keys then read grows with them.
    if (found != k.pages.end() && row - page * Keyed::kPageRows >= found.value().size()) {
        k.pages.erase(found);
        k.recent.removeOne(page);
        found = k.pages.end();
    }
    if (found == k.pages.end()) {
        const int first = page * Keyed::kPageRows;
        const int last = std::min(k.rows, first + Keyed::kPageRows);
        QStringList list;
        for (int r = first; r < last; ++r) list << QString::number(keyAt(r));
        // The keys are the server's own integers, written as numbers.
        QSqlQuery q = data_.run(
            QStringLiteral("SELECT %1, %2 AS vz_row_key %3 WHERE %2 IN (%4)")
                .arg(k.source.select, k.source.key, k.source.from, list.join(QLatin1Char(','))),
            std::nullopt, true);
        const int cols = static_cast<int>(fields_.size());
        QHash<qint64, QVector<QVariant>> byKey;
        while (q.next()) {
            QVector<QVariant> values(cols);
            for (int i = 0; i < cols; ++i) values[i] = q.value(i);
            byKey.insert(q.value(cols).toLongLong(), std::move(values));
        }
        if (q.lastError().isValid()) throw data_.statementFailed(q.lastError(), sql_);
        QVector<QVector<QVariant>> rows;
        rows.reserve(last - first);
        // A row deleted since the list opened reads as empty fields.
        for (int r = first; r < last; ++r)
            rows.append(byKey.value(keyAt(r), QVector<QVariant>(cols)));
        if (k.recent.size() >= Keyed::kPagesKept) k.pages.remove(k.recent.takeFirst());
        found = k.pages.insert(page, std::move(rows));
    }
    k.recent.removeOne(page);
    k.recent.append(page);
    return found.value()[row - page * Keyed::kPageRows];
}

qint64 Query::keyAt(int row) const {
    if (!keyed_ || row < 0 || row >= rowsRead()) return -1;
    const auto [stretch, at] = keyed_->find(row);
    return keyed_->stretches[stretch].keys[at];
}

bool Query::locateKeyed(int column, const QString& prefix) {
    // The empty text matches the first row, whatever its field holds (also NULL).
    if (prefix.isEmpty()) {
        setRow(0);
        return rowsRead() > 0;
    }
    const KeyedSource& s = keyed_->source;
    QString pattern = prefix;
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    QString field = fields_[column];
    field.replace(QLatin1Char('`'), QLatin1String("``"));
    const QVector<Term> terms = orderTerms(s);
    // The server's collation compares without regard to case, as the buffered search does.
    QSqlQuery q = data_.run(QStringLiteral("%1 WHERE `%2` LIKE ? ORDER BY %3 LIMIT 1")
                                .arg(selectKeys(s, terms), field, orderText(terms)),
                            QVariantList{pattern + QLatin1Char('%')}, true);
    if (!q.next()) return false;
    QVariantList values;
    for (int i = 0; i < terms.size(); ++i) values << q.value(i + 1);
    return placeKey(q.value(0).toLongLong(), values);
}

bool Query::locateKey(qint64 key) {
    if (!keyed_) return false;
    const QVector<Term> terms = orderTerms(keyed_->source);
    QSqlQuery q = data_.run(QStringLiteral("%1 WHERE %2 = ?")
                                .arg(selectKeys(keyed_->source, terms), keyed_->source.key),
                            QVariantList{key}, true);
    if (!q.next()) return false;
    QVariantList values;
    for (int i = 0; i < terms.size(); ++i) values << q.value(i + 1);
    return placeKey(key, values);
}

// Makes the row with this key and these order values current: among the keys read, or in a
// stretch of its own read from it, placed by asking the server which stretch it comes before.
bool Query::placeKey(qint64 key, const QVariantList& values) {
    Keyed& k = *keyed_;
    if (const int row = k.rowOf(key); row >= 0) {
        setRow(row);
        return true;
    }
    const QVector<Term> down = reversed(orderTerms(k.source));
    // The first stretch always starts at the list's first row, so the row comes after it.
    int before = 1;
    for (; before < k.stretches.size(); ++before) {
        QVariantList binds{key};
        const QString earlier = seekCondition(down, k.stretches[before].firstValues, binds);
        QSqlQuery q = data_.run(QStringLiteral("SELECT 1 %1 WHERE %2 = ? AND %3")
                                    .arg(k.source.from, k.source.key, earlier),
                                binds, true);
        const bool found = q.next();
        if (q.lastError().isValid()) throw data_.statementFailed(q.lastError(), sql_);
        if (found) break;
    }
    // The row falls in the gap before that stretch; with no gap there, the list changed since
    // its keys were read.
    if (!k.gapAfter(before - 1)) return false;
    Keyed::Stretch own;
    own.firstValues = own.lastValues = values;
    own.backwardChunk = Keyed::kPageRows;
    k.stretches.insert(before, own);
    insertKeys(before, false, {key});
    extend(before, true);
    extend(before, false);  // a page of the rows before it, for the grid to show around it
    setRow(k.rowOf(key));
    return true;
}
