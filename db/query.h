// A named, reusable statement slot of the data module: replace its text, bind parameters by name,
// open it (a buffered result set with a current row) or execute it.
#pragma once

#include "values/entered_date.h"
#include "values/money.h"

#include <QDate>
#include <QObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

class TData;

// A list read by its key (openKeyed): the parts of its statement.
struct KeyedSource {
    QString key;     // the key column, qualified ("eloiras.eID"); its values are integers
    QString select;  // the select list ("*")
    QString from;    // FROM ... JOIN ..., without a WHERE and without parameters
    // The ORDER BY terms, each an expression with " DESC" at its end when downwards; the last
    // is the key, so that the order is total.
    QStringList order;
    // A list whose order no index serves is sorted whole by the server each time: then its keys
    // are read in one statement instead of in chunks.
    bool keysAtOnce = false;
};

// An ORDER BY expression that lists codes and numbers by value (2 before 10): right-aligned,
// so that a shorter number comes first; letters follow digits among codes of one length.
QString valueOrder(const QString& column);

class Query : public QObject {
    Q_OBJECT
  public:
    Query(TData& data, const QString& name, const QString& stored = {},
          const QStringList& declaredFields = {});

    const QString& name() const { return name_; }
    TData& data() const { return data_; }

    // Statement text; replacing it forgets the bound parameters.
    void close();
    void clearSql();
    void addSql(const QString& line);
    void setSql(const QString& text);
    QString sql() const { return sql_; }
    // Back to the statement stored with the query, closed and without parameters.
    void restoreStored();

    // Parameters are written ":name" in the text; names compare without regard to case.
    void bindText(const QString& param, const QString& value);
    void bindFloat(const QString& param, double value);
    // Exact: an amount goes to the server as decimal text, never through binary floating point.
    void bindMoney(const QString& param, const Money& value);
    void bindInt(const QString& param, qint64 value);
    void bindDate(const QString& param, const QDate& value);
    // The date where the text names one, else the text as typed: the server then compares the
    // column with the text, as the books have always been read for such a box.
    void bindEntered(const QString& param, const EnteredDate& value);
    void bindNull(const QString& param);

    // Runs the statement and keeps its rows; the first row becomes current. Throws DbError.
    void open();
    // Opens a list of any size: its keys are read in order, a chunk at a time, each chunk
    // sought after the last key read along the order's index, and rows are read in pages as they
    // are asked for, a few pages kept. The statement text becomes the whole statement (for sql()
    // and refresh()); setSql() ends the keyed reading.
    void openKeyed(const KeyedSource& source);
    // Runs a statement without a result set; returns the rows it affected. Throws DbError.
    qint64 exec();
    // Runs the open statement again with its current parameters.
    void refresh();

    bool isOpen() const { return open_; }
    // Every row: a keyed list reads the rest of its keys first.
    int rowCount() const;
    // The rows read so far, and reading on: what a grid shows as it is scrolled.
    int rowsRead() const;
    bool canReadMore() const;
    void readMore();
    bool isEmpty() const { return rowsRead() == 0; }
    int row() const { return row_; }  // -1 when there is no current row
    void setRow(int row);
    void first();
    void prior();
    void next();
    void last();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }

    // Makes the first row whose field, as text, begins with prefix (without regard to case)
    // current; the empty text matches the first row. Without a match the current row stays.
    // A keyed list reads on as far as the row found.
    bool locate(const QString& field, const QString& prefix);

    // Fields of the current row by name without regard to case; a null reads as "" or 0.
    QString text(const QString& field) const;
    qint64 integer(const QString& field) const;
    double number(const QString& field) const;
    // A DECIMAL read exactly from the server's text (places beyond the fourth round half away
    // from zero); a null reads as 0. Throws when the field holds no number.
    Money money(const QString& field) const;
    QDate date(const QString& field) const;
    QVariant value(const QString& field) const;
    bool isNull(const QString& field) const;

    // The same for any row, for grids and reports.
    QVariant valueAt(int row, int column) const;
    QString textAt(int row, const QString& field) const;
    Money moneyAt(int row, int column) const;
    int fieldIndex(const QString& field) const;  // -1 when absent or not declared
    // The key of a row of a keyed list, without reading the row; -1 for other statements.
    qint64 keyAt(int row) const;
    // Makes the row of a keyed list with this key current, reading on as far as it; false when
    // the list does not hold it (or is not keyed).
    bool locateKey(qint64 key);
    QStringList fieldNames() const { return fields_; }
    const QStringList& declaredFields() const { return declared_; }

  Q_SIGNALS:
    // The rows were replaced (open, refresh, close).
    void reset();
    void rowChanged(int row);
    // A keyed list read on: rows first..last are about to be added, then were added.
    void rowsAboutToBeAdded(int first, int last);
    void rowsAdded();

  private:
    struct Prepared {
        QString text;
        QStringList order;  // parameter names in position order, lower case
    };
    Prepared prepare() const;
    QSqlQuery run(bool forwardOnly) const;
    QVariant boundValue(const QString& lowerName) const;
    void bind(const QString& param, const QVariant& value);
    int requireField(const QString& field) const;
    QVariant cell(int row, int column) const;
    const QVector<QVariant>& rowValues(int row) const;
    void takeFields(const QSqlRecord& record, int count);
    void startAtFirstRow();
    bool locateKeyed(int column, const QString& prefix);
    bool placeKey(qint64 key, const QVariantList& values);
    const QVector<QVariant>& keyedRow(int row) const;
    void readKeysUntil(int row) const;
    void readAllKeys() const;
    int extend(int stretch, bool forward) const;
    void insertKeys(int stretch, bool front, const QVector<qint64>& keys) const;
    void requestFill(qint64 key, bool forward) const;
    void fillAt(qint64 key, bool forward);
    void lastKeyed();
    void nextKeyed();
    void priorKeyed();
    void refreshBeyondGap();
    void moveTo(int row);

    TData& data_;
    QString name_;
    QString sql_;
    QString stored_;
    QStringList declared_;
    QVector<QPair<QString, QVariant>> params_;
    bool open_ = false;
    QStringList fields_;
    // Columns the server sends as decimals: kept as its exact text, read as a double by value().
    QVector<bool> decimal_;
    QVector<QVector<QVariant>> rows_;
    struct Keyed;
    std::shared_ptr<Keyed> keyed_;  // set while the list is read by its key
    int row_ = -1;
    bool eof_ = true;
    bool bof_ = true;
};
