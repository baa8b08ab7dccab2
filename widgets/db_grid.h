// DBGrid: a read-only grid over a query whose selected row and the query's current row move
// together, both ways.
#pragma once

#include "db/query_model.h"

#include <QTableView>

class Query;

class DBGrid : public QTableView {
    Q_OBJECT
  public:
    explicit DBGrid(QWidget* parent = nullptr);

    // Shows the query through a model with these columns (titles, widths, display forms); the
    // grid owns the model.
    void setQuery(Query& query, QVector<ColumnSpec> columns);
    Query* query() const { return query_; }
    QueryModel* queryModel() const { return model_; }

    // The text shown in a cell.
    QString cellText(int row, int column) const;

    // The list is sorted by this field (upwards or downwards): its title shows the sort mark, and
    // a second click on it asks for the other direction. An empty field clears the mark.
    void markSorted(const QString& field, bool downward = false);
    // The column widths the user left are kept per user, by the names of the window and the grid
    // and by each column's field; a grid or window without a name keeps none.
    void saveColumnWidths() const;
    void restoreColumnWidths();

  Q_SIGNALS:
    // A click on a column title (the dialogs that sort by title listen): downward when the list
    // is sorted upwards by this column already. A dialog that sorts calls markSorted().
    void titleClicked(int column, const QString& field, bool downward);
    void rowDoubleClicked(int row);

  private:
    void followQuery();
    void followGrid(const QModelIndex& current);
    void showSortMark();
    QString widthsGroup() const;

    Query* query_ = nullptr;
    QueryModel* model_ = nullptr;
    bool syncing_ = false;
    int sortedColumn_ = -1;
    bool sortedDownward_ = false;
    bool marked_ = false;
    bool insertAboveView_ = false;
};
