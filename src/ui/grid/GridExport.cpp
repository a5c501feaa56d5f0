/*
 * Exports the rows of a grid to a semicolon-separated UTF-8 file. The function first checks that a
 * grid, a model, an exportable column and, for a detail grid, a master row exist. It then fetches
 * every source row, writes a caption line and then one line per grid row, and commits the file in
 * a single step.
 */
#include "ui/grid/GridExport.h"

#include "ui/grid/GridFilterProxy.h"

#include <QSaveFile>

#include "ui/grid/GridError.h"
#include "ui/grid/GridText.h"
#include "ui/grid/GridView.h"

namespace parvex::ui::grid {
namespace {

// Quotes a field only when it holds the separator, a quote or a line break, and doubles inner
// quotes. For example, a"b becomes "a""b".
QString CsvField(const QString& text) {
  if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') &&
      !text.contains(u'\r')) {
    return text;
  }
  return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

}  // namespace

void ExportGridToCsv(const GridView* grid, const QString& path) {
  if (!grid) throw GridError(GridString(GridText::GridDoesNotExist));
  if (!grid->model()) {
    throw GridError(
        GridString(GridText::MissingIntermediary).replace(QStringLiteral("%s"), "data model"));
  }
  std::vector<int> columns;
  for (const int column : grid->visualColumns()) {
    // Only bound (field ≥ 0), visible columns are exported, in screen order. Unbound columns such
    // as button columns are left out.
    if (grid->columnField(column) >= 0 && grid->isColumnVisible(column)) columns.push_back(column);
  }
  if (columns.empty()) throw GridError(GridString(GridText::ViewDoesNotExist));
  if (grid->master() && grid->master()->currentRow() < 0) {
    throw GridError(GridString(GridText::ActiveLevelDoesNotExist));
  }

  grid->filterModel()->fetchAllSourceRows();  // every row, not only those read so far
  QStringList lines;
  QStringList fields;
  for (const int column : columns) fields << CsvField(grid->columnCaption(column));
  lines << fields.join(u';');
  for (int row = 0; row < grid->rowCount(); ++row) {
    fields.clear();
    for (const int column : columns) fields << CsvField(grid->cellText(row, column));
    lines << fields.join(u';');
  }
  QSaveFile file(path);
  // The content starts with the UTF-8 byte-order mark and uses CRLF after every line, the last one
  // included.
  const QByteArray content = "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
  // QSaveFile replaces the target only on commit(), so a failed open, short write or failed commit
  // leaves any existing file as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
    throw GridError(GridString(GridText::CantCreateExportFile) + QStringLiteral(": ") + path);
  }
}

}  // namespace parvex::ui::grid
