// Lists read by their key: the keys in chunks along the order, the rows in pages by key.
#include "query_keyed.h"
#include "db_error.h"
#include "query.h"
#include "tdata.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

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
        readChunk(false);
    } catch (...) {
        keyed_.reset();
        fields_.clear();
        decimal_.clear();
        throw;
    }
    startAtFirstRow();
}

// Reads the next chunk of keys; false at the end. A grid showing the list is told of the rows
// it gains, unless the list is being opened.
bool Query::readChunk(bool tell) const {
    Keyed& k = *keyed_;
    if (k.done) return false;
    QVector<Term> terms;
    for (const QString& t : k.source.order) terms << parseTerm(t);
    QStringList columns{k.source.key};
    for (const Term& t : terms) columns << t.expression;
    QString order;
    for (const Term& t : terms)
        order += (order.isEmpty() ? QString() : QStringLiteral(", ")) + t.expression +
                 (t.descending ? QStringLiteral(" DESC") : QString());
    QVariantList binds;
    const QString where =
        k.keys.isEmpty() ? QString()
                         : QStringLiteral(" WHERE ") + seekCondition(terms, k.lastValues, binds);
    if (k.source.keysAtOnce) k.nextChunk = std::numeric_limits<int>::max();
    QString text = QStringLiteral("SELECT %1 %2%3 ORDER BY %4")
                       .arg(columns.join(QStringLiteral(", ")), k.source.from, where, order);
    if (!k.source.keysAtOnce) text += QStringLiteral(" LIMIT %1").arg(k.nextChunk);
    QSqlQuery q =
        binds.isEmpty() ? data_.run(text, std::nullopt, true) : data_.run(text, binds, true);
    QVector<qint64> keys;
    QVariantList last;
    while (q.next()) {
        keys.append(q.value(0).toLongLong());
        if (keys.size() == k.nextChunk) {
            for (int i = 0; i < terms.size(); ++i) last << q.value(i + 1);
        }
    }
    if (q.lastError().isValid()) throw data_.statementFailed(q.lastError(), sql_);
    if (keys.size() < k.nextChunk) {
        k.done = true;
    } else {
        k.lastValues = last;
        k.nextChunk = std::min(k.nextChunk * 4, Keyed::kLargestChunk);
    }
    if (keys.isEmpty()) return false;
    const int first = static_cast<int>(k.keys.size());
    auto* self = const_cast<Query*>(this);
    if (tell) Q_EMIT self->rowsAboutToBeAdded(first, first + static_cast<int>(keys.size()) - 1);
    k.keys += keys;
    if (tell) Q_EMIT self->rowsAdded();
    return true;
}

void Query::readKeysUntil(int row) const {
    while (keyed_ && row >= keyed_->keys.size() && readChunk(true)) {
    }
}

bool Query::canReadMore() const {
    return keyed_ && !keyed_->done;
}

void Query::readMore() {
    if (keyed_) readChunk(true);
}

// The row of a keyed list: its page is read when it is not kept, by the keys of the page.
const QVector<QVariant>& Query::keyedRow(int row) const {
    Keyed& k = *keyed_;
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
        const int last = std::min(static_cast<int>(k.keys.size()), first + Keyed::kPageRows);
        QStringList list;
        for (int r = first; r < last; ++r) list << QString::number(k.keys[r]);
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
            rows.append(byKey.value(k.keys[r], QVector<QVariant>(cols)));
        if (k.recent.size() >= Keyed::kPagesKept) k.pages.remove(k.recent.takeFirst());
        found = k.pages.insert(page, std::move(rows));
    }
    k.recent.removeOne(page);
    k.recent.append(page);
    return found.value()[row - page * Keyed::kPageRows];
}

qint64 Query::keyAt(int row) const {
    if (!keyed_ || row < 0 || row >= rowsRead()) return -1;
    return keyed_->keys[row];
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
    // The server's collation compares without regard to case, as the buffered search does.
    QSqlQuery q = data_.run(QStringLiteral("SELECT %1 %2 WHERE `%3` LIKE ? ORDER BY %4 LIMIT 1")
                                .arg(s.key, s.from, field, s.order.join(QStringLiteral(", "))),
                            QVariantList{pattern + QLatin1Char('%')}, true);
    if (!q.next()) return false;
    return locateKey(q.value(0).toLongLong());
}

bool Query::locateKey(qint64 key) {
    if (!keyed_) return false;
    // Read on until the row is among the keys read.
    int from = 0;
    for (;;) {
        const auto& keys = keyed_->keys;
        const auto at = std::find(keys.cbegin() + from, keys.cend(), key);
        if (at != keys.cend()) {
            setRow(static_cast<int>(at - keys.cbegin()));
            return true;
        }
        from = static_cast<int>(keys.size());
        if (!readChunk(true)) return false;
    }
}
