#pragma once

#include <QSortFilterProxyModel>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "ui/grid/GridFilter.h"

namespace parvex::ui::grid {

/// Filters and sorts the rows of a grid's bound model. The filter is one tree of conditions on
/// the bound model's fields; the filter drop-downs of the columns edit its top-level items.
/// A detail link keeps only the rows whose link field equals the master row's key.
///
/// A filter or a sort always acts on every row: rows the bound model still holds back
/// (`canFetchMore`) are fetched before the rows are filtered or sorted anew.
class GridFilterProxy : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit GridFilterProxy(QObject* parent = nullptr);
  ~GridFilterProxy() override;

  const FilterNode& filter() const { return filter_; }
  void setFilter(FilterNode filter);
  /// The filter applies only while enabled (the filter box's check box).
  bool filterEnabled() const { return enabled_; }
  void setFilterEnabled(bool enabled);
  /// The top-level filter items that concern only `field`, as one node; empty when none.
  std::optional<FilterNode> columnFilter(int field) const;
  /// Replaces the top-level items that concern only `field` by `filter` (none: removes them).
  void setColumnFilter(int field, std::optional<FilterNode> filter);

  /// Orders rows by these fields first (in this order), then by the sort column.
  void setGroupFields(std::vector<int> fields);
  const std::vector<int>& groupFields() const { return group_fields_; }

  /// Keeps only rows whose `field` equals `key`; `field` -1 drops the link.
  void setDetailLink(int field, const QVariant& key);

  /// Sorts by the values of `column` (after the group fields), read once for all rows.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  /// Fetches every row the bound model still holds back.
  void fetchAllSourceRows();

 signals:
  void filterChanged();

 protected:
  bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  class PassScope;
  struct SortKeys;

  /// Filters and sorts all rows anew, telling the views once rather than for every run of rows
  /// that comes or goes.
  void relayout();
  const SortKeys& sortKeys(int column) const;
  /// The day the date conditions count from, read again at most once a second.
  QDate Today() const;

  FilterNode filter_;
  bool enabled_ = true;
  std::vector<int> group_fields_;
  int link_field_ = -1;
  QVariant link_key_;
  FilterNode link_condition_;
  // While a whole pass over the rows runs (a sort, a new filter): the sort values of every row,
  // read at its first comparison.
  mutable bool in_pass_ = false;
  mutable QDate today_;
  mutable std::chrono::steady_clock::time_point today_read_;
  mutable std::unique_ptr<SortKeys> sort_keys_;
};

}  // namespace parvex::ui::grid
