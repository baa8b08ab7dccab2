// A read-only table model over a query for the grids: chosen columns, titles, widths, and the
// system's display forms for numbers and dates.
#pragma once

#include <QAbstractTableModel>
#include <QVector>

class Query;

struct ColumnSpec {
    enum class Form { Plain, Money2, Whole, Date, Text };
    QString field;
    QString title;
    int width = 80;  // pixels
    Form form = Form::Plain;
};

class QueryModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    QueryModel(Query& query, QVector<ColumnSpec> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // A list read by its key grows as the grid is scrolled.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    Query& query() const { return query_; }
    const QVector<ColumnSpec>& columns() const { return columns_; }
    // The text a cell shows.
    QString cellText(int row, int column) const;

  private:
    Query& query_;
    QVector<ColumnSpec> columns_;
};
