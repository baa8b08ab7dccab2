// The grids' export to Excel and CSV.
#include "widgets/grid_export.h"

#include "db/db_error.h"
#include "db/query.h"
#include "files/table_file.h"
#include "values/formats.h"
#include "widgets/db_grid.h"
#include "widgets/dialog_kit.h"
#include "widgets/gui_messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMessageBox>

namespace grid_export {

namespace {

// The name offered for the file: the window's title, without characters a file name cannot hold.
QString offeredName(const DBGrid& grid, Format format) {
    QString name = grid.window() ? grid.window()->windowTitle() : QString();
    // Characters are replaced one for one: the title "A/B: 2" is offered as "A-B- 2".
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    name = name.trimmed();
    // Tested after the trimming, so a title of spaces alone also becomes "lista". A leading dot is
    // turned away too, as it would hide the file on Unix systems.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) name = QStringLiteral("lista");
    return name + (format == Format::Xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv"));
}

void tell(DBGrid& grid, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, GuiMessages::title(), text, QMessageBox::Ok, grid.window());
    runModal(box);
}

// Qt keeps override cursors on a stack, so each set needs its restore. Doing that in the
// destructor covers an exception as well: when writeRows throws, the normal cursor is back before
// saveRows shows its message box.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

void addActions(DBGrid* grid) {
    auto* xlsx = new QAction(QStringLiteral("Mentés Excel-be…"), grid);
    xlsx->setObjectName(QStringLiteral("saveXlsx"));
    // The grid is both the action's parent and the connection's context, so the captured pointer
    // is not used after the grid is gone.
    QObject::connect(xlsx, &QAction::triggered, grid, [grid] { saveRows(*grid, Format::Xlsx); });
    auto* csv = new QAction(QStringLiteral("Mentés CSV-be…"), grid);
    csv->setObjectName(QStringLiteral("saveCsv"));
    QObject::connect(csv, &QAction::triggered, grid, [grid] { saveRows(*grid, Format::Csv); });
    grid->addAction(xlsx);
    grid->addAction(csv);
    // With this policy Qt builds the context menu from the widget's own actions; the two added
    // above show up there without any menu code.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
}

bool saveRows(DBGrid& grid, Format format) {
    // Without a query model there are neither columns nor rows to write, so it stops before asking
    // for a file and shows no message.
    if (!grid.queryModel()) return false;
    const bool xlsx = format == Format::Xlsx;
    const QString path = chooseFile(
        grid.window(),
        {xlsx ? QStringLiteral("Mentés Excel-be") : QStringLiteral("Mentés CSV-be"),
         QStringLiteral("gridSaveFile"),
         xlsx ? QStringLiteral("Excel-munkafüzet (*.xlsx)") : QStringLiteral("CSV-fájl (*.csv)"),
         xlsx ? QStringLiteral("xlsx") : QStringLiteral("csv"), QDir::currentPath(),
         offeredName(grid, format), true});
    // No path means no file was chosen: nothing is written and nothing is told.
    if (path.isEmpty()) return false;
    try {
        writeRows(grid, path, format);
    } catch (const DbError& e) {
        tell(grid, QMessageBox::Warning, e.text());
        return false;
    } catch (const AppError& e) {
        tell(grid, QMessageBox::Warning, e.text());
        return false;
    }
    // The path is put in last, so a "%1" within a file name is not mistaken for the row count's
    // place.
    tell(grid, QMessageBox::Information,
         QStringLiteral("A lista mentve (%1 sor): %2")
             .arg(fmt::groupThousands(QString::number(grid.query()->rowCount())))
             .arg(QDir::toNativeSeparators(path)));
    return true;
}

void writeRows(const DBGrid& grid, const QString& path, Format format) {
    const WaitCursor wait;
    // The columns as wide as the user has made them.
    QVector<ColumnSpec> columns = grid.queryModel()->columns();
    // columns is a copy, so the widths set here reach the file but leave the model's own columns
    // alone. Model column c is read as grid column c.
    for (int c = 0; c < columns.size(); ++c) columns[c].width = grid.columnWidth(c);
    const tables::Table table = tables::fromQuery(*grid.query(), columns);
    if (format == Format::Xlsx)
        tables::writeXlsx(path, table, grid.window() ? grid.window()->windowTitle() : QString());
    else
        tables::writeCsv(path, table);
}

}  // namespace grid_export
