// The grid model over a query.
#include "db/query_model.h"

#include "db/query.h"
#include "values/formats.h"

// Presents a query's rows to Qt views while holding none of them: counts, cell values and further
// reads are asked of the query as a view needs them. The query is kept by reference and must
// outlive the model. Its signals become the model's reset and insert notices, so rows appear in a
// view when the query announces them, also after fetchMore has asked for more. A cell is found by
// its column's field name and shaped by that column's form.
QueryModel::QueryModel(Query& query, QVector<ColumnSpec> columns, QObject* parent)
    : QAbstractTableModel(parent), query_(query), columns_(std::move(columns)) {
    connect(&query_, &Query::reset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    // Qt wants the row count to change between beginInsertRows and endInsertRows, so the query's
    // two signals have to come as a pair around the growth of rowsRead(). Both row numbers are
    // inclusive: 200 rows added after the first 1000 are announced as 1000 to 1199.
    connect(&query_, &Query::rowsAboutToBeAdded, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&query_, &Query::rowsAdded, this, [this] { endInsertRows(); });
}

int QueryModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : query_.rowsRead();
}

bool QueryModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && query_.canReadMore();
}

void QueryModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid()) query_.readMore();
}

int QueryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QString QueryModel::cellText(int row, int column) const {
    if (column < 0 || column >= columns_.size()) return {};
    const ColumnSpec& c = columns_[column];
    const int field = query_.fieldIndex(c.field);
    const QVariant v = query_.valueAt(row, field);
    // Null is settled before the form is looked at, so an empty amount shows as blank and not as a
    // formatted zero.
    if (v.isNull()) return {};
    switch (c.form) {
        case ColumnSpec::Form::Money2:
            return query_.moneyAt(row, field).money2Text();
        case ColumnSpec::Form::Whole:
            return query_.moneyAt(row, field).wholeText();
        case ColumnSpec::Form::Date:
        case ColumnSpec::Form::Plain:
            return fmt::displayText(v);
        case ColumnSpec::Form::Text:
            return v.toString();
    }
    return {};
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        const auto form = columns_[index.column()].form;
        const QVariant v =
            query_.valueAt(index.row(), query_.fieldIndex(columns_[index.column()].field));
        // A Plain column has no fixed side: the integer 12 goes to the right, the string "12" to
        // the left. Date and Text go to the left whatever they hold.
        const bool numeric = form == ColumnSpec::Form::Money2 || form == ColumnSpec::Form::Whole ||
                             (form == ColumnSpec::Form::Plain &&
                              (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                               v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt ||
                               v.typeId() == QMetaType::ULongLong));
        return QVariant::fromValue(Qt::Alignment(numeric ? Qt::AlignRight | Qt::AlignVCenter
                                                         : Qt::AlignLeft | Qt::AlignVCenter));
    }
    return {};
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columns_.size())
        return columns_[section].title;
    // Row headers, other roles and sections out of range get Qt's own answer.
    return QAbstractTableModel::headerData(section, orientation, role);
}
