/*
 * Presents a chosen list of columns over a flat source model, where each proxy column shows the
 * source column named by its field and rows map one to one. Source signals are forwarded:
 * top-level row inserts and removals become matching proxy ones, while row moves, column changes
 * and resets become a full reset. Layout changes remap persistent indexes through pairs stored in
 * saved_ between the two layout signals. data can overlay a row style on background, foreground
 * and font, and sort is passed to the source using the column's field.
 */
#include "ui/grid/GridColumnProxy.h"

#include <QBrush>

namespace parvex::ui::grid {

GridColumnProxy::GridColumnProxy(QObject* parent) : QAbstractProxyModel(parent) {}

// The previous source's connections are dropped so it no longer drives this proxy, and the whole
// swap happens inside one reset.
void GridColumnProxy::setSourceModel(QAbstractItemModel* source) {
  beginResetModel();
  for (const auto& connection : connections_) disconnect(connection);
  connections_.clear();
  QAbstractProxyModel::setSourceModel(source);
  if (source) {
    auto& c = connections_;
    c.push_back(
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& tl, const QModelIndex& br, const QList<int>& roles) {
                  // A source change is widened to every proxy column of the affected rows, since
                  // any of them may show a changed field; e.g. source rows 3 to 5 become proxy
                  // (3,0) to (5,n-1).
                  if (columns_.empty()) return;
                  emit dataChanged(index(tl.row(), 0), index(br.row(), columnCount() - 1), roles);
                }));
    c.push_back(connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                        [this](const QModelIndex& p, int first, int last) {
                          // Only top-level rows are forwarded, because this proxy has no children.
                          if (!p.isValid()) beginInsertRows({}, first, last);
                        }));
    c.push_back(
        connect(source, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& p) {
          if (!p.isValid()) endInsertRows();
        }));
    c.push_back(connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                        [this](const QModelIndex& p, int first, int last) {
                          if (!p.isValid()) beginRemoveRows({}, first, last);
                        }));
    c.push_back(
        connect(source, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& p) {
          if (!p.isValid()) endRemoveRows();
        }));
    // Moves are not mapped one by one; views get a full reset instead.
    c.push_back(connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
                        [this] { beginResetModel(); }));
    c.push_back(connect(source, &QAbstractItemModel::rowsMoved, this, [this] { endResetModel(); }));
    c.push_back(connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this,
                        [this] { beginResetModel(); }));
    c.push_back(
        connect(source, &QAbstractItemModel::columnsInserted, this, [this] { endResetModel(); }));
    c.push_back(connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this,
                        [this] { beginResetModel(); }));
    c.push_back(
        connect(source, &QAbstractItemModel::columnsRemoved, this, [this] { endResetModel(); }));
    c.push_back(connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
                        [this] { beginResetModel(); }));
    c.push_back(
        connect(source, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); }));
    c.push_back(connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
                        [this] { onLayoutAboutToBeChanged(); }));
    c.push_back(
        connect(source, &QAbstractItemModel::layoutChanged, this, [this] { onLayoutChanged(); }));
    c.push_back(connect(source, &QAbstractItemModel::headerDataChanged, this,
                        &GridColumnProxy::headerDataChanged));
  }
  endResetModel();
}

void GridColumnProxy::setColumns(std::vector<Column> columns) {
  beginResetModel();
  columns_ = std::move(columns);
  endResetModel();
}

void GridColumnProxy::appendColumn(Column column) {
  const int at = columnCount();
  // The insert is announced at the current column count before the column is appended, so views
  // see the old count during the begin call.
  beginInsertColumns({}, at, at);
  columns_.push_back(std::move(column));
  endInsertColumns();
}

// Out-of-range columns give -1, the same as a column with no source field.
int GridColumnProxy::fieldOf(int column) const {
  return column >= 0 && column < static_cast<int>(columns_.size()) ? columns_[column].field : -1;
}

void GridColumnProxy::setRowStyle(std::function<bool(int)> when, RowStyle style) {
  style_when_ = std::move(when);
  style_ = std::move(style);
  // All cells are reported changed so views repaint with the new style; an empty model emits
  // nothing.
  if (rowCount() > 0 && columnCount() > 0) {
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }
}

QModelIndex GridColumnProxy::index(int row, int column, const QModelIndex& parent) const {
  // Only top-level, in-range indexes are created; everything else is invalid.
  if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) {
    return {};
  }
  return createIndex(row, column);
}

QModelIndex GridColumnProxy::parent(const QModelIndex&) const { return {}; }

// Every index shares the invalid parent, so the given index is not needed.
QModelIndex GridColumnProxy::sibling(int row, int column, const QModelIndex&) const {
  return index(row, column);
}

void GridColumnProxy::sort(int column, Qt::SortOrder order) {
  const int field = fieldOf(column);
  // A negative column passes -1 to the source; a valid column whose field is negative is not
  // sorted.
  if (sourceModel() && (field >= 0 || column < 0)) sourceModel()->sort(field, order);
}

int GridColumnProxy::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !sourceModel() ? 0 : sourceModel()->rowCount();
}

int GridColumnProxy::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// A column whose field is negative maps to an invalid index, so it shows no source data and gets
// only enabled and selectable flags.
QModelIndex GridColumnProxy::mapToSource(const QModelIndex& proxy) const {
  if (!proxy.isValid() || !sourceModel()) return {};
  const int field = fieldOf(proxy.column());
  return field < 0 ? QModelIndex() : sourceModel()->index(proxy.row(), field);
}

// Maps to the first proxy column showing the source column, or to column 0 of the same row when
// none does.
QModelIndex GridColumnProxy::mapFromSource(const QModelIndex& source) const {
  if (!source.isValid()) return {};
  for (size_t c = 0; c < columns_.size(); ++c) {
    if (columns_[c].field == source.column()) return index(source.row(), static_cast<int>(c));
  }
  return index(source.row(), 0);
}

QVariant GridColumnProxy::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (style_when_ &&
      (role == Qt::BackgroundRole || role == Qt::ForegroundRole || role == Qt::FontRole)) {
    // The style wins only for a part it sets; e.g. a style with only a background gives its brush
    // for BackgroundRole, while ForegroundRole still comes from the source.
    if (style_when_(index.row())) {
      if (role == Qt::BackgroundRole && style_.background.isValid()) {
        return QBrush(style_.background);
      }
      if (role == Qt::ForegroundRole && style_.foreground.isValid()) {
        return QBrush(style_.foreground);
      }
      if (role == Qt::FontRole && style_.font) return *style_.font;
    }
  }
  const QModelIndex source = mapToSource(index);
  return source.isValid() ? source.data(role) : QVariant();
}

bool GridColumnProxy::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Read-only columns refuse writes even when the source would accept them.
  if (!index.isValid() || columns_[index.column()].read_only) return false;
  const QModelIndex source = mapToSource(index);
  return source.isValid() && sourceModel()->setData(source, value, role);
}

Qt::ItemFlags GridColumnProxy::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const QModelIndex source = mapToSource(index);
  if (!source.isValid()) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  Qt::ItemFlags flags = source.flags();
  if (columns_[index.column()].read_only) flags &= ~Qt::ItemIsEditable;
  return flags;
}

// Horizontal headers give only the column caption for DisplayRole; vertical headers come from the
// source.
QVariant GridColumnProxy::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return columns_[section].caption;
    return {};
  }
  return sourceModel() ? sourceModel()->headerData(section, orientation, role) : QVariant();
}

// Pairs each persistent proxy index with a persistent source index on the same row, using column 0
// for columns without a field, so the source's own layout update shows where that row moved.
void GridColumnProxy::onLayoutAboutToBeChanged() {
  emit layoutAboutToBeChanged();
  saved_.clear();
  for (const QModelIndex& proxy : persistentIndexList()) {
    const int field = fieldOf(proxy.column());
    saved_.emplace_back(QPersistentModelIndex(proxy), QPersistentModelIndex(sourceModel()->index(
                                                          proxy.row(), field < 0 ? 0 : field)));
  }
}

void GridColumnProxy::onLayoutChanged() {
  // Each proxy index keeps its column and follows its source row; a row the source no longer has
  // becomes invalid.
  for (const auto& [proxy, source] : saved_) {
    changePersistentIndex(proxy,
                          source.isValid() ? index(source.row(), proxy.column()) : QModelIndex());
  }
  saved_.clear();
  emit layoutChanged();
}

}  // namespace parvex::ui::grid
