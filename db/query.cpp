// Statement slots: parameter parsing and binding, buffered rows, navigation, field reading.
#include "db/query.h"
#include "db/query_keyed.h"

#include "db/db_error.h"
#include "db/tdata.h"
#include "values/formats.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <limits>

// Turns the slot's SQL text and named parameters into a positional statement, runs it through
// TData and keeps the answer as buffered rows with a current row. A run goes from prepare()
// through run() to open(), which takes the field names, copies the rows and then places the
// cursor; the readers look a field up by name and take its value from the current row. While
// keyed_ is set, rows and navigation come from the keyed reading instead. Changing the text drops
// both keyed_ and the parameters, so set the text first, then bind, then open or execute.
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
    // With nothing held this returns without emitting reset(), so a slot used just for exec() does
    // not disturb its listeners.
    if (!open_ && rows_.isEmpty() && !(keyed_ && keyed_->rows > 0)) return;
    open_ = false;
    rows_.clear();
    if (keyed_) keyed_->clear();
    fields_.clear();
    decimal_.clear();
    // The cursor is put back before reset() goes out, because a listener may read the query from
    // inside the signal.
    row_ = -1;
    eof_ = bof_ = true;
    Q_EMIT reset();
}

void Query::clearSql() {
    keyed_.reset();
    sql_.clear();
    params_.clear();
}

void Query::addSql(const QString& line) {
    keyed_.reset();
    // The newline also ends a "-- " comment on the previous line, which would otherwise swallow
    // the added text.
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
    // The colon is dropped and the case folded, so ":Id" and "id" share one entry, and binding
    // again replaces its value. A name that does not occur in the text is stored but not sent.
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
    // Qt's SQL layer sends a null QString as NULL, so a null string is exchanged for a non-null
    // empty one.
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
    // An invalid date becomes a null that still carries the date type, and so reaches the server
    // as NULL.
    bind(param, value.isValid() ? QVariant(value) : QVariant(QMetaType(QMetaType::QDate)));
}
void Query::bindEntered(const QString& param, const EnteredDate& value) {
    if (value.date())
        bindDate(param, *value.date());
    else
        bindText(param, value.text());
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
    // A branch that copies a quoted part, a comment or a name leaves i on its last character, as
    // the loop's ++i then steps past it. "a = :Id AND b = ':x'" becomes "a = ? AND b = ':x'" with
    // the order ["id"].
    Prepared out;
    const QString& s = sql_;
    const int n = s.size();
    auto identChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (int i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            int j = i + 1;
            while (j < n) {
                // A backslash escapes the next character in '...' and "...", but is an ordinary
                // character between backticks. The jump may pass the end of the text; mid() cuts
                // the copy to what is there.
                if (s[j] == QLatin1Char('\\') && c != QLatin1Char('`')) {
                    j += 2;
                    continue;
                }
                if (s[j] == c) {
                    // A doubled quote stands for the quote itself, so 'a'':b' is one literal and
                    // holds no parameter.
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
            // "--" opens a comment just when white space follows, so "5--:n" still has its
            // parameter found. The newline is copied too, or the next line would join the comment.
            int j = s.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n - 1;
            out.text += s.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            int j = s.indexOf(QLatin1String("*/"), i + 2);
            // j must end on the closing slash, one past the star that was found; an unclosed
            // comment runs to the end of the text.
            j = j < 0 ? n - 1 : j + 1;
            out.text += s.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && identChar(s[i + 1]) &&
                   (i == 0 || !identChar(s[i - 1]))) {
            int j = i + 1;
            while (j < n && identChar(s[j])) ++j;
            // A name is recorded at each place it occurs: ":a OR :a" gives two "?" and the order
            // ["a", "a"], and run() then sends the value twice.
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
    // The declared fields are checked before fields_ is assigned, so a missing one throws without
    // leaving half-taken columns. Extra columns are accepted, though fieldIndex() hides them when
    // fields are declared.
    for (const QString& d : declared_) {
        bool found = false;
        for (const QString& f : names) found = found || f.compare(d, Qt::CaseInsensitive) == 0;
        if (!found) throw DbError(QStringLiteral("%1: Field '%2' not found").arg(name_, d));
    }
    fields_ = names;
    decimal_.fill(false, count);
    for (int i = 0; i < count; ++i) decimal_[i] = rec.field(i).metaType().id() == QMetaType::Double;
}

void Query::startAtFirstRow() {
    open_ = true;
    // An empty result has row -1 with both bof_ and eof_ set; otherwise eof_ stays false, even for
    // a single row, until next() tries to pass the last one.
    row_ = rowsRead() == 0 ? -1 : 0;
    bof_ = true;
    eof_ = rowsRead() == 0;
    Q_EMIT reset();
    Q_EMIT rowChanged(row_);
}

int Query::rowCount() const {
    // On a keyed list this fills the gaps between stretches, which shifts the rows behind them: a
    // row number taken before the call may mean another row afterwards.
    readAllKeys();
    return rowsRead();
}

int Query::rowsRead() const {
    return keyed_ ? keyed_->rows : static_cast<int>(rows_.size());
}

// The row is not range-checked here; callers do that first. For a keyed list the reference points
// into a cached page that reading another row may drop, so use it at once.
const QVector<QVariant>& Query::rowValues(int row) const {
    return keyed_ ? keyedRow(row) : rows_[row];
}

void Query::open() {
    if (keyed_) {
        // A copy, because openKeyed() replaces the object that holds the source while it works.
        const KeyedSource source = keyed_->source;
        openKeyed(source);
        return;
    }
    // Closing first means a statement that fails leaves the query closed and empty, not showing
    // its old rows. The parameters survive, which refresh() relies on.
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
        // open_ is still false here, so clearing these leaves the query as close() left it.
        rows_.clear();
        fields_.clear();
        decimal_.clear();
        throw data_.statementFailed(q.lastError(), sql_);
    }
    startAtFirstRow();
}

qint64 Query::exec() {
    close();
    return run(false).numRowsAffected();
}

void Query::refresh() {
    // The position is kept, not the row: if a row was inserted above, the same number now names
    // its neighbour.
    const int keep = row_;
    // A stretch index above 0 means unread keys lie before the current row, so its number is not
    // its place in the list and it must be found by key.
    if (keyed_ && keep >= 0 && keyed_->find(keep).first > 0) {
        refreshBeyondGap();
        return;
    }
    open();
    if (keep < 0) return;
    // Reopening reads just the first chunk of keys; without reading on, the clamp below would pull
    // the cursor back to the end of that chunk.
    if (keyed_) readKeysUntil(keep);
    // A deleted last row leaves the new last row current, not the first.
    if (rowsRead() > 0) moveTo(std::min(keep, rowsRead() - 1));
}

void Query::moveTo(int row) {
    // No range check and no change to the flags: setRow(), first(), last(), next() and prior() set
    // bof_ and eof_ beforehand, so that listeners to rowChanged() see them right.
    row_ = row;
    Q_EMIT rowChanged(row_);
}

void Query::setRow(int row) {
    if (row < 0) return;
    if (keyed_) readKeysUntil(row);
    // A row past the end is ignored, and the current row and flags stay as they were.
    if (row >= rowsRead()) return;
    bof_ = eof_ = false;
    moveTo(row);
}

void Query::first() {
    bof_ = true;
    eof_ = rowsRead() == 0;
    moveTo(rowsRead() == 0 ? -1 : 0);
}

void Query::last() {
    if (keyed_) {
        lastKeyed();
        return;
    }
    eof_ = true;
    bof_ = rowCount() == 0;
    moveTo(rowCount() - 1);
}

void Query::next() {
    if (keyed_) {
        nextKeyed();
        return;
    }
    // eof_ is set by the step past the last row, and the cursor stays there. With three rows, two
    // calls move from 0 to 2 and the third sets eof_, so a loop until eof() visits the last row
    // too.
    if (row_ + 1 >= rowsRead()) {
        eof_ = true;
        return;
    }
    bof_ = false;
    moveTo(row_ + 1);
}

void Query::prior() {
    if (keyed_) {
        priorKeyed();
        return;
    }
    if (row_ <= 0) {
        bof_ = true;
        return;
    }
    eof_ = false;
    moveTo(row_ - 1);
}

int Query::fieldIndex(const QString& field) const {
    // A column that the statement returns but the declaration omits counts as absent. Among
    // columns of the same name the first wins.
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
    // With no current row the index is -1 and the result is a null value, so the field readers
    // give their empty values instead of failing; an unknown field name still throws in
    // requireField().
    if (row < 0 || row >= rowsRead() || column < 0 || column >= fields_.size()) return {};
    return cell(row, column);
}

QVariant Query::cell(int row, int column) const {
    const QVariant& v = rowValues(row)[column];
    // Decimals that arrive as text are turned into doubles here, "12.50" into 12.5. Nulls must
    // leave first, or they would read as 0.
    if (!decimal_[column] || v.isNull() || v.typeId() != QMetaType::QString) return v;
    return QVariant(v.toString().toDouble());
}

Money Query::moneyAt(int row, int column) const {
    if (row < 0 || row >= rowsRead() || column < 0 || column >= fields_.size()) return {};
    // Reads the stored value and not cell(), which would pass a decimal through a double and lose
    // its exactness.
    const QVariant& v = rowValues(row)[column];
    if (v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            // Integer columns count whole forints: 1500 is 1500 forints.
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
    // The cast cuts toward zero: a parsed 12.7 gives 12 and -12.7 gives -12.
    return static_cast<qint64>(*d);
}

double Query::number(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull()) return 0.0;
    if (v.typeId() == QMetaType::QString) {
        // Blank text counts as 0, like a null; other text that does not parse throws.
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
    // Unlike the number readers this does not throw: text that is no date gives an invalid QDate.
    return fmt::parseDate(v.toString()).value_or(QDate());
}

bool Query::locate(const QString& field, const QString& prefix) {
    const int col = requireField(field);
    if (keyed_) return locateKeyed(col, prefix);
    for (int r = 0; r < rowCount(); ++r) {
        // Compares the text as displayed, not the raw value, so the prefix must be written the way
        // the user sees the field.
        if (fmt::displayText(cell(r, col)).startsWith(prefix, Qt::CaseInsensitive)) {
            setRow(r);
            return true;
        }
    }
    return false;
}
