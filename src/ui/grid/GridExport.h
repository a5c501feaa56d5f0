#pragma once

#include <QString>

namespace parvex::ui::grid {

class GridView;

/// Writes the rows a grid shows, as it shows them (visible bound columns in screen order, lookup
/// texts, the filter applied), to a UTF-8 text file with ";" between fields, headed by the
/// column captions. Rows the model still holds back are fetched first.
/// \throws GridError when there is no grid, it has no data model or no bound column to show,
/// it is a detail grid without a master row, or the file cannot be written.
void ExportGridToCsv(const GridView* grid, const QString& path);

}  // namespace parvex::ui::grid
