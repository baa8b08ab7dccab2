// "Mentés Excel-be…" and "Mentés CSV-be…" in every grid's context menu: all the grid's rows
// (also those a list read in pages has not shown yet) with its column titles, into a file the
// user picks.
#pragma once

#include <QString>

class DBGrid;

namespace grid_export {

enum class Format { Xlsx, Csv };

// Puts the two actions into the grid's context menu.
void addActions(DBGrid* grid);
// Asks for the file (a save dialog through the modal seam) and saves the rows; the outcome is
// told in a message box. Returns whether the file was written.
bool saveRows(DBGrid& grid, Format format);
// Saves the rows to path, a wait cursor meanwhile; throws AppError or DbError.
void writeRows(const DBGrid& grid, const QString& path, Format format);

}  // namespace grid_export
