// Statement slots: parameter parsing and binding, buffered rows, navigation, field reading.
#include "query.h"

#include "db_error.h"
#include "formats.h"
#include "tdata.h"

#include <QHash>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

// The keys of a keyed list in order, and the pages of rows read so far (the most recent kept).
struct Query::Keyed {
    static constexpr int kPageRows = 200;
    // At 200 rows a page and 20 pages, at most 4000 rows of values stay in memory, whatever the
    // number of keys.
    static constexpr int kPagesKept = 20;
    KeyedSource source;
    QVector<qint64> keys;
    QHash<int, QVector<QVector<QVariant>>> pages;
    QVector<int> recent;  // page numbers, the most recently used last
};

Query::Query(TData& data, const QString& name, const QString& stored,
             const QStringList& declaredFields)
    : QObject(nullptr),
      data_(data),
      name_(name),
      sql_(stored),
      stored_(stored),
      declared_(declaredFields) {}

void Query::restoreStored() {
    close();
    keyed_.reset();
    sql_ = stored_;
    params_.clear();
}

void Query::close() {
    // With nothing to close, reset() is not emitted, so repeated exec() calls do not make the
    // views start over.
    if (!open_ && rows_.isEmpty() && !(keyed_ && !keyed_->keys.isEmpty())) return;
    open_ = false;
    rows_.clear();
    if (keyed_) {
        keyed_->keys.clear();
        keyed_->pages.clear();
        keyed_->recent.clear();
    }
    fields_.clear();
    decimal_.clear();
    row_ = -1;
    eof_ = bof_ = true;
    Q_EMIT reset();
}

// Every change of the text drops keyed_, since open() would otherwise repeat the keyed list
// instead of running the new text. Bound values go too, so bind after the text is complete.
void Query::clearSql() {
    keyed_.reset();
    sql_.clear();
    params_.clear();
}

void Query::addSql(const QString& line) {
    keyed_.reset();
    // Lines are joined with a line break and not a space, so that a "-- " comment ends with its
    // own line.
    if (!sql_.isEmpty()) sql_ += QLatin1Char('\n');
    sql_ += line;
    params_.clear();
}

void Query::setSql(const QString& text) {
    keyed_.reset();
    sql_ = text;
    params_.clear();
}

void Query::bind(const QString& param, const QVariant& value) {
    // Names are kept without the colon and in lower case, so ":Id" and "id" are one parameter and
    // a second bind replaces the first value.
    const QString key =
        param.startsWith(QLatin1Char(':')) ? param.mid(1).toLower() : param.toLower();
    for (auto& p : params_)
        if (p.first == key) {
            p.second = value;
            return;
        }
    params_.append({key, value});
}

void Query::bindText(const QString& param, const QString& value) {
    // A null QString would reach the server as NULL, so it is made non-null here; bindNull() is
    // the call for a NULL.
    bind(param, value.isNull() ? QString(QLatin1String("")) : value);
}
void Query::bindFloat(const QString& param, double value) {
    bind(param, value);
}
void Query::bindMoney(const QString& param, const Money& value) {
    bind(param, value.pointText());
}
void Query::bindInt(const QString& param, qint64 value) {
    bind(param, value);
}
void Query::bindDate(const QString& param, const QDate& value) {
    bind(param, value.isValid() ? QVariant(value) : QVariant(QMetaType(QMetaType::QDate)));
}
void Query::bindNull(const QString& param) {
    bind(param, QVariant());
}

QVariant Query::boundValue(const QString& lowerName) const {
    for (const auto& p : params_)
        if (p.first == lowerName) return p.second;
    return QVariant();  // an unbound parameter is sent as NULL
}

// Rewrites ":name" to "?" outside quotes and comments, remembering the order of the names.
Query::Prepared Query::prepare() const {
    Prepared out;
    const QString& s = sql_;
    const int n = s.size();
    auto identChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (int i = 0; i < n; ++i) {
        const QChar c = s[i];
        // A quoted stretch is copied whole, so the colon in '12:30' is not taken for a parameter.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            int j = i + 1;
            while (j < n) {
                if (s[j] == QLatin1Char('\\') && c != QLatin1Char('`')) {
                    j += 2;
                    continue;
                }
                if (s[j] == c) {
                    // A doubled quote, as in 'it''s', is one quote within the text and not its
                    // end.
                    if (j + 1 < n && s[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.text += s.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('-') && i + 2 < n && s[i + 1] == QLatin1Char('-') &&
                   s[i + 2].isSpace()) {
            // Two dashes open a comment only with white space after them, so 5--3 remains an
            // expression. Without a line break the comment runs to the end.
            int j = s.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n - 1;
            out.text += s.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            int j = s.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n - 1 : j + 1;
            out.text += s.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && identChar(s[i + 1]) &&
                   (i == 0 || !identChar(s[i - 1]))) {
            int j = i + 1;
            while (j < n && identChar(s[j])) ++j;
            // A name used twice is listed twice: "a = :Id OR b = :id" becomes "a = ? OR b = ?"
            // with the order id, id, and run() sends the one bound value for both.
            out.order.append(s.mid(i + 1, j - i - 1).toLower());
            out.text += QLatin1Char('?');
            i = j - 1;
        } else {
            out.text += c;
        }
    }
    return out;
}

// Runs the statement through the data module, which guards the connection.
QSqlQuery Query::run(bool forwardOnly) const {
    const Prepared p = prepare();
    if (p.order.isEmpty()) return data_.run(p.text, std::nullopt, forwardOnly);
    QVariantList values;
    for (const QString& name : p.order) values << boundValue(name);
    return data_.run(p.text, values, forwardOnly);
}

void Query::takeFields(const QSqlRecord& rec, int count) {
    QStringList names;
    for (int i = 0; i < count; ++i) names.append(rec.fieldName(i));
    // Checked before fields_ is set: a declared field that the result lacks stops the opening,
    // while extra columns are let through.
    for (const QString& d : declared_) {
        bool found = false;
        for (const QString& f : names) found = found || f.compare(d, Qt::CaseInsensitive) == 0;
        if (!found) throw DbError(QStringLiteral("%1: Field '%2' not found").arg(name_, d));
    }
    fields_ = names;
    decimal_.fill(false, count);
    // Marks the columns the driver reports as Double; their values can still come as text, which
    // cell() turns into a number.
    for (int i = 0; i < count; ++i) decimal_[i] = rec.field(i).metaType().id() == QMetaType::Double;
}

// The state is complete before the signals go out, so a slot that reads the query sees the new
// rows. An empty result has row_ at -1 with bof_ and eof_ both true.
void Query::startAtFirstRow() {
    open_ = true;
    row_ = rowCount() == 0 ? -1 : 0;
    bof_ = true;
    eof_ = rowCount() == 0;
    Q_EMIT reset();
    Q_EMIT rowChanged(row_);
}

int Query::rowCount() const {
    return static_cast<int>(keyed_ ? keyed_->keys.size() : rows_.size());
}

void Query::openKeyed(const KeyedSource& source) {
    close();
    sql_ = QStringLiteral("SELECT %1 %2 ORDER BY %3").arg(source.select, source.from, source.order);
    params_.clear();
    auto keyed = std::make_shared<Keyed>();
    keyed->source = source;
    // The field names from an empty read of the same statement.
    QSqlQuery shape = data_.run(
        QStringLiteral("SELECT %1 %2 LIMIT 0").arg(source.select, source.from), std::nullopt, true);
    takeFields(shape.record(), shape.record().count());
    QSqlQuery q = data_.run(
        QStringLiteral("SELECT %1 %2 ORDER BY %3").arg(source.key, source.from, source.order),
        std::nullopt, true);
    while (q.next()) keyed->keys.append(q.value(0).toLongLong());
    // next() returns false at the end and also when the read breaks; lastError() tells the two
    // apart, so a broken read does not pass for a shorter list.
    if (q.lastError().isValid()) {
        fields_.clear();
        decimal_.clear();
        throw data_.statementFailed(q.lastError(), sql_);
    }
    keyed_ = std::move(keyed);
    startAtFirstRow();
}

// The row of a keyed list: its page is read when it is not kept, by the keys of the page.
const QVector<QVariant>& Query::rowValues(int row) const {
    // The row must be in range, as it is not checked here. The reference points into rows_ or a
    // kept page, so it must not be held across another call, which may drop that page.
    if (!keyed_) return rows_[row];
    Keyed& k = *keyed_;
    // With 450 keys, row 430 is on page 2, which covers rows 400 to 449 and holds it at position
    // 30. A page that is not kept costs a statement, so reading a field can throw.
    const int page = row / Keyed::kPageRows;
    auto found = k.pages.find(page);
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
        // IN gives the rows in no promised order, so they are gathered by key and then laid out in
        // the order of k.keys. The key is the extra column behind the fields, at index cols.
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
        // When 20 pages are kept, the one unused for longest goes before the new one is added.
        if (k.recent.size() >= Keyed::kPagesKept) k.pages.remove(k.recent.takeFirst());
        found = k.pages.insert(page, std::move(rows));
    }
    k.recent.removeOne(page);
    k.recent.append(page);
    return found.value()[row - page * Keyed::kPageRows];
}

qint64 Query::keyAt(int row) const {
    if (!keyed_ || row < 0 || row >= rowCount()) return -1;
    return keyed_->keys[row];
}

bool Query::locateKeyed(int column, const QString& prefix) {
    const KeyedSource& s = keyed_->source;
    QString pattern = prefix;
    // The prefix is matched literally: 50%_a becomes 50\%\_a before the closing % is added. The
    // backslash must be replaced first, or the ones added for % and _ would be doubled.
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    QString field = fields_[column];
    field.replace(QLatin1Char('`'), QLatin1String("``"));
    // The server's collation compares without regard to case, as the buffered search does.
    QSqlQuery q = data_.run(QStringLiteral("SELECT %1 %2 WHERE `%3` LIKE ? ORDER BY %4 LIMIT 1")
                                .arg(s.key, s.from, field, s.order),
                            QVariantList{pattern + QLatin1Char('%')}, true);
    if (!q.next()) return false;
    // The server searches the table as it is now, so it can find a row added after the list was
    // opened; that key is not in the list and the answer is false.
    const auto at = std::find(keyed_->keys.cbegin(), keyed_->keys.cend(), q.value(0).toLongLong());
    if (at == keyed_->keys.cend()) return false;
    setRow(static_cast<int>(at - keyed_->keys.cbegin()));
    return true;
}

void Query::open() {
    if (keyed_) {
        const KeyedSource source = keyed_->source;
        openKeyed(source);
        return;
    }
    close();
    QSqlQuery q = run(true);
    const QSqlRecord rec = q.record();
    takeFields(rec, rec.count());
    const int cols = static_cast<int>(fields_.size());
    while (q.next()) {
        QVector<QVariant> r(cols);
        for (int i = 0; i < cols; ++i) r[i] = q.value(i);
        rows_.append(std::move(r));
    }
    // Rows are fetched as they arrive: a connection that breaks meanwhile must not pass for the
    // end.
    if (q.lastError().isValid()) {
        rows_.clear();
        fields_.clear();
        decimal_.clear();
        throw data_.statementFailed(q.lastError(), sql_);
    }
    startAtFirstRow();
}

// Rows from an earlier open() are dropped first. The count is -1 where the driver cannot tell it.
qint64 Query::exec() {
    close();
    return run(false).numRowsAffected();
}

void Query::refresh() {
    // The row number is kept, not the record: with a row added above, the same position shows
    // another record. If the list is now too short, the first row stays current.
    const int keep = row_;
    open();
    if (keep >= 0 && keep < rowCount()) moveTo(keep);
}

void Query::moveTo(int row) {
    row_ = row;
    Q_EMIT rowChanged(row_);
}

void Query::setRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    bof_ = eof_ = false;
    moveTo(row);
}

void Query::first() {
    bof_ = true;
    eof_ = rowCount() == 0;
    moveTo(rowCount() == 0 ? -1 : 0);
}

void Query::last() {
    eof_ = true;
    bof_ = rowCount() == 0;
    moveTo(rowCount() - 1);
}

void Query::next() {
    // On the last row only eof_ changes: with 3 rows, next() on row 2 leaves row_ at 2 and emits
    // nothing. A loop that runs until eof_ thus handles the last row before it ends.
    if (row_ + 1 >= rowCount()) {
        eof_ = true;
        return;
    }
    bof_ = false;
    moveTo(row_ + 1);
}

void Query::prior() {
    if (row_ <= 0) {
        bof_ = true;
        return;
    }
    eof_ = false;
    moveTo(row_ - 1);
}

int Query::fieldIndex(const QString& field) const {
    // With a declared list, a column outside it counts as missing even if the result has it. Of
    // two columns with the same name the first is found.
    if (!declared_.isEmpty()) {
        bool declared = false;
        for (const QString& d : declared_)
            declared = declared || d.compare(field, Qt::CaseInsensitive) == 0;
        if (!declared) return -1;
    }
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int Query::requireField(const QString& field) const {
    const int i = fieldIndex(field);
    if (i < 0) throw DbError(QStringLiteral("%1: Field '%2' not found").arg(name_, field));
    return i;
}

QVariant Query::valueAt(int row, int column) const {
    // Out of range is not an error: on an empty result row_ is -1 and value() gives an invalid
    // QVariant, while an unknown field name still throws in requireField().
    if (row < 0 || row >= rowCount() || column < 0 || column >= fields_.size()) return {};
    return cell(row, column);
}

QVariant Query::cell(int row, int column) const {
    const QVariant& v = rowValues(row)[column];
    if (!decimal_[column] || v.isNull() || v.typeId() != QMetaType::QString) return v;
    return QVariant(v.toString().toDouble());
}

Money Query::moneyAt(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= fields_.size()) return {};
    // Reads the stored value and not cell(), so a decimal that came as text is parsed from that
    // text and does not pass through a double.
    const QVariant& v = rowValues(row)[column];
    if (v.isNull()) return {};
    // Integer columns hold whole forints, so 1500 is 1500 forints; other types go through their
    // text below.
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return Money::forints(v.toLongLong());
        default:
            break;
    }
    const QString text = v.toString();
    if (text.trimmed().isEmpty()) return {};
    const auto m = Money::parseLoose(text);
    if (!m) throw AppError(QStringLiteral("'%1' is not a valid amount").arg(text));
    return *m;
}

Money Query::money(const QString& field) const {
    return moneyAt(row_, requireField(field));
}

QVariant Query::value(const QString& field) const {
    return valueAt(row_, requireField(field));
}
bool Query::isNull(const QString& field) const {
    return value(field).isNull();
}

QString Query::text(const QString& field) const {
    return fmt::displayText(value(field));
}

QString Query::textAt(int row, const QString& field) const {
    return fmt::displayText(valueAt(row, requireField(field)));
}

qint64 Query::integer(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull()) return 0;
    bool ok = false;
    const qint64 i = v.toLongLong(&ok);
    if (ok) return i;
    const auto d = fmt::parseNumberLoose(v.toString());
    if (!d) throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
    // Reached by a value that toLongLong() refuses; the cast cuts the fraction toward zero, so a
    // parsed 2.9 gives 2.
    return static_cast<qint64>(*d);
}

double Query::number(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull()) return 0.0;
    // Text in a decimal column is already a number through cell(), so this serves the other
    // columns; blank text counts as 0, like NULL.
    if (v.typeId() == QMetaType::QString) {
        if (v.toString().trimmed().isEmpty()) return 0.0;
        const auto d = fmt::parseNumberLoose(v.toString());
        if (!d)
            throw AppError(
                QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        return *d;
    }
    return v.toDouble();
}

QDate Query::date(const QString& field) const {
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    // Text that is not a date gives an invalid QDate, where integer() and number() throw on text
    // they cannot read.
    return fmt::parseDate(v.toString()).value_or(QDate());
}

bool Query::locate(const QString& field, const QString& prefix) {
    const int col = requireField(field);
    if (keyed_) return locateKeyed(col, prefix);
    // The first match from the top wins, by the displayed text and without regard to case. Without
    // a match the current row stays.
    for (int r = 0; r < rowCount(); ++r) {
        if (fmt::displayText(cell(r, col)).startsWith(prefix, Qt::CaseInsensitive)) {
            setRow(r);
            return true;
        }
    }
    return false;
}
