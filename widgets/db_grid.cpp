// The data grid and its row synchronisation with the query.
#include "widgets/db_grid.h"

#include "db/query.h"
#include "widgets/grid_export.h"
#include "widgets/window_geometry.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSettings>

// Keeps the grid's current row and the query's current row equal in both directions. A row change
// or model reset runs followQuery, a move in the grid runs followGrid, and both hold syncing_
// while they act so that one does not answer the other. A title click is only announced; the
// listener does the sorting and calls markSorted, whose state the sort mark is drawn from. Stored
// column widths are applied within setQuery, so the window and the grid need their object names
// before that call.
DBGrid::DBGrid(QWidget* parent) : QTableView(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the next control, as in every other box.
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (!model_ || section < 0 || section >= model_->columns().size()) return;
        // With column 2 sorted upwards, a click on 2 asks for downward and the next one for upward
        // again; a click on another column starts upward.
        const bool downward = section == sortedColumn_ && !sortedDownward_;
        // Cleared before the signal and set by markSorted, so a listener has to answer during the
        // emit; a queued answer comes after the test below.
        marked_ = false;
        Q_EMIT titleClicked(section, model_->columns()[section].field, downward);
        // The header turns its own mark on a click; a column that does not sort shows the old one.
        if (!marked_) showSortMark();
    });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { Q_EMIT rowDoubleClicked(index.row()); });
    grid_export::addActions(this);
}

void DBGrid::setQuery(Query& query, QVector<ColumnSpec> columns) {
    if (model_) {
        // Cuts the old query's signals to this grid; without it, setting the same query again
        // would run followQuery twice for a row change.
        disconnect(query_, nullptr, this, nullptr);
        // The view still uses the old model until setModel below, so its deletion waits for the
        // event loop.
        model_->deleteLater();
    }
    query_ = &query;
    model_ = new QueryModel(query, std::move(columns), this);
    setModel(model_);
    for (int c = 0; c < model_->columns().size(); ++c)
        setColumnWidth(c, model_->columns()[c].width);
    // Runs after the loop so that a stored width wins over the column's own.
    restoreColumnWidths();
    connect(model_, &QAbstractItemModel::modelReset, this, &DBGrid::followQuery);
    // Rows read into a gap above the rows in view push them down: the view moves with them, so
    // that what the user looks at stays in place.
    connect(model_, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int) {
                const int top = rowAt(0);
                // With row 40 at the top, rows inserted at 10 to 19 move the view by ten rows;
                // rows inserted at 41 leave it alone.
                insertAboveView_ = top >= 0 && first <= top;
            });
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                if (!insertAboveView_) return;
                insertAboveView_ = false;
                // The scroll bar's range must include the new rows first, or setValue would be cut
                // to the old maximum.
                updateGeometries();
                const int rows = last - first + 1;
                QScrollBar* bar = verticalScrollBar();
                bar->setValue(bar->value() + (verticalScrollMode() == ScrollPerItem
                                                  ? rows
                                                  : rows * verticalHeader()->defaultSectionSize()));
            });
    connect(&query, &Query::rowChanged, this, &DBGrid::followQuery);
    // setModel brings a new selection model, so this connection is made after it and anew for each
    // query.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { followGrid(current); });
    followQuery();
}

QString DBGrid::cellText(int row, int column) const {
    return model_ ? model_->cellText(row, column) : QString();
}

void DBGrid::markSorted(const QString& field, bool downward) {
    // A field that matches no column leaves -1, which hides the mark.
    sortedColumn_ = -1;
    for (int c = 0; model_ && c < model_->columns().size(); ++c)
        if (model_->columns()[c].field.compare(field, Qt::CaseInsensitive) == 0) sortedColumn_ = c;
    sortedDownward_ = downward;
    marked_ = true;
    showSortMark();
}

void DBGrid::showSortMark() {
    QHeaderView* header = horizontalHeader();
    header->setSortIndicatorShown(sortedColumn_ >= 0);
    header->setSortIndicator(sortedColumn_,
                             sortedDownward_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void DBGrid::followQuery() {
    if (!query_ || syncing_) return;
    const int row = query_->row();
    // setCurrentIndex emits currentRowChanged at once; the flag keeps followGrid from setting the
    // query's row in reply.
    syncing_ = true;
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clearCurrentIndex();
        clearSelection();
    } else if (currentIndex().row() != row) {
        // Keeps the current column, so that moving through the rows does not scroll the grid
        // sideways.
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex index = model_->index(row, column);
        selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    }
    syncing_ = false;
}

void DBGrid::followGrid(const QModelIndex& current) {
    // An invalid index, as after a cleared selection, leaves the query on its row.
    if (!query_ || syncing_ || !current.isValid()) return;
    syncing_ = true;
    if (query_->row() != current.row()) query_->setRow(current.row());
    syncing_ = false;
}

QString DBGrid::widthsGroup() const {
    const QString windowName = window() == this ? QString() : window()->objectName();
    if (windowName.isEmpty() || objectName().isEmpty()) return {};
    // Window "Partners" with grid "Grid1" gives "columns/Partners.Grid1".
    return QStringLiteral("columns/%1.%2").arg(windowName, objectName());
}

void DBGrid::saveColumnWidths() const {
    const QString group = widthsGroup();
    if (!model_ || group.isEmpty()) return;
    const auto s = windows::settings();
    s->beginGroup(group);
    // A hidden column reports width 0; skipping it keeps the width stored earlier.
    for (int c = 0; c < model_->columns().size(); ++c)
        if (columnWidth(c) > 0) s->setValue(model_->columns()[c].field, columnWidth(c));
    s->endGroup();
}

void DBGrid::restoreColumnWidths() {
    const QString group = widthsGroup();
    if (!model_ || group.isEmpty()) return;
    const auto s = windows::settings();
    s->beginGroup(group);
    for (int c = 0; c < model_->columns().size(); ++c) {
        const int width = s->value(model_->columns()[c].field).toInt();
        // A field with nothing stored reads as 0 and keeps the width it has.
        if (width > 0) setColumnWidth(c, width);
    }
    s->endGroup();
}
