// DBGrid: a read-only grid over a query whose selected row and the query's current row move
// together, both ways.
#pragma once

#include "query_model.h"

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

    // The column widths the user left are kept per user, by the names of the window and the grid
    // and by each column's field; a grid or window without a name keeps none.
    void saveColumnWidths() const;
    void restoreColumnWidths();

  Q_SIGNALS:
    // A click on a column title (the dialogs that sort by title listen).
    void titleClicked(int column, const QString& field);
    void rowDoubleClicked(int row);

  private:
    void followQuery();
    void followGrid(const QModelIndex& current);
    QString widthsGroup() const;

    Query* query_ = nullptr;
    QueryModel* model_ = nullptr;
    bool syncing_ = false;
};
