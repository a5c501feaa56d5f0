#pragma once

#include <QAbstractProxyModel>
#include <QColor>
#include <QFont>
#include <functional>
#include <optional>
#include <vector>

namespace parvex::ui::grid {

/// How a highlighted row is drawn.
struct RowStyle {
  QColor background;
  QColor foreground;
  std::optional<QFont> font;
};

/// Presents the columns a grid shows over a flat table model: each grid column shows one field
/// of the source (with its own caption and read-only flag) or is unbound (field -1, such as a
/// button column).
class GridColumnProxy : public QAbstractProxyModel {
  Q_OBJECT

 public:
  struct Column {
    int field = -1;
    QString caption;
    bool read_only = false;
  };

  explicit GridColumnProxy(QObject* parent = nullptr);

  void setSourceModel(QAbstractItemModel* source) override;
  void setColumns(std::vector<Column> columns);
  /// Adds a column at the right; views keep the state of the columns they have.
  void appendColumn(Column column);
  const std::vector<Column>& columns() const { return columns_; }
  int fieldOf(int column) const;
  /// Rows for which `when` (given the source row) holds are drawn with `style`.
  void setRowStyle(std::function<bool(int source_row)> when, RowStyle style);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QModelIndex mapToSource(const QModelIndex& proxy) const override;
  QModelIndex mapFromSource(const QModelIndex& source) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
  QModelIndex buddy(const QModelIndex& index) const override { return index; }
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 private:
  void onLayoutAboutToBeChanged();
  void onLayoutChanged();

  std::vector<Column> columns_;
  std::vector<QMetaObject::Connection> connections_;
  std::vector<std::pair<QPersistentModelIndex, QPersistentModelIndex>> saved_;
  std::function<bool(int)> style_when_;
  RowStyle style_;
};

}  // namespace parvex::ui::grid
