#include "ui/grid/GridFilterProxy.h"

namespace parvex::ui::grid {

GridFilterProxy::GridFilterProxy(QObject* parent) : QSortFilterProxyModel(parent) {
  setSortRole(Qt::EditRole);
  setSortCaseSensitivity(Qt::CaseInsensitive);
}

void GridFilterProxy::setFilter(FilterNode filter) {
  if (!filter.is_group) filter = FilterNode::Group(GroupOperator::And, {std::move(filter)});
  filter_ = std::move(filter);
  invalidateRowsFilter();
  emit filterChanged();
}

void GridFilterProxy::setFilterEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  invalidateRowsFilter();
  emit filterChanged();
}

std::optional<FilterNode> GridFilterProxy::columnFilter(int field) const {
  std::vector<FilterNode> items;
  for (const FilterNode& item : filter_.items) {
    if (item.OnlyOnField(field)) items.push_back(item);
  }
  if (items.empty()) return std::nullopt;
  if (items.size() == 1 || filter_.group != GroupOperator::And) return items.front();
  return FilterNode::Group(GroupOperator::And, std::move(items));
}

void GridFilterProxy::setColumnFilter(int field, std::optional<FilterNode> filter) {
  FilterNode next = filter_;
  if (next.group != GroupOperator::And && !next.IsEmpty()) {
    next = FilterNode::Group(GroupOperator::And, {std::move(next)});
  }
  next.group = GroupOperator::And;
  std::erase_if(next.items, [field](const FilterNode& item) { return item.OnlyOnField(field); });
  if (filter && !filter->IsEmpty()) next.items.push_back(std::move(*filter));
  setFilter(std::move(next));
}

void GridFilterProxy::setGroupFields(std::vector<int> fields) {
  group_fields_ = std::move(fields);
  if (group_fields_.empty()) {
    invalidate();
    return;
  }
  sort(sortColumn() >= 0 ? sortColumn() : group_fields_.front(), sortOrder());
  invalidate();
}

bool GridFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const auto order = [](const QVariant& a, const QVariant& b) {
    if (IsBlank(a) || IsBlank(b)) return IsBlank(a) == IsBlank(b) ? 0 : (IsBlank(a) ? -1 : 1);
    return CompareValues(a, b).value_or(0);
  };
  const QAbstractItemModel* source = sourceModel();
  for (const int field : group_fields_) {
    const int c = order(source->index(left.row(), field).data(Qt::EditRole),
                        source->index(right.row(), field).data(Qt::EditRole));
    if (c != 0) return c < 0;
  }
  return order(left.data(Qt::EditRole), right.data(Qt::EditRole)) < 0;
}

void GridFilterProxy::setDetailLink(int field, const QVariant& key) {
  link_field_ = field;
  link_key_ = key;
  invalidateRowsFilter();
}

bool GridFilterProxy::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const {
  const QAbstractItemModel* source = sourceModel();
  const auto value = [&](int field) {
    return source->index(source_row, field, source_parent).data(Qt::EditRole);
  };
  if (link_field_ >= 0) {
    if (IsBlank(link_key_)) return false;
    if (!Matches(FilterNode::Condition(link_field_, FilterOperator::Equal, {link_key_}), value)) {
      return false;
    }
  }
  return !enabled_ || Matches(filter_, value);
}

}  // namespace parvex::ui::grid
