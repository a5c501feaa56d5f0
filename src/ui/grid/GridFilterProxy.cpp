/*
 * Filters and orders the rows of a bound model for a grid. A row passes when it matches the
 * optional detail link and, while the filter is enabled, the filter tree. Rows are ordered by the
 * group fields and then the sort column. Every sort and every relayout runs inside a PassScope.
 * While the scope is open, lessThan reads each row's sort values once through sortKeys and
 * compares the integer ranks that RankRows builds from them, or the values themselves when no
 * ranking is possible. The cached values are dropped when the outermost scope closes. Before any
 * pass that filters or orders rows, the bound model is made to hand over every row it still holds
 * back.
 */
#include "ui/grid/GridFilterProxy.h"

#include <chrono>

#include "ui/grid/GridSortKeys.h"

namespace parvex::ui::grid {

// Cached sort values for one sort column. `values` is indexed first by position in `fields`, then
// by source row. `rank` is indexed by source row. Once `rank` has been built, `values` is cleared
// and only the ranks are compared.
struct GridFilterProxy::SortKeys {
  int column = -1;
  std::vector<int> fields;  // the group fields, then the sort column
  std::vector<std::vector<QVariant>> values;
  std::vector<int> rank;  // empty when the values are compared one by one
};

// Keeps the sort values read for one whole pass over the rows; they are dropped when the pass
// ends, so that a later edit is never sorted by an old value.
class GridFilterProxy::PassScope {
 public:
  // Scopes nest. For example, setGroupFields opens one scope and then calls sort and relayout,
  // which open their own. `outer_` records whether a pass was already running, so only the
  // outermost destructor ends the pass and frees the keys.
  explicit PassScope(const GridFilterProxy& proxy) : proxy_(proxy), outer_(proxy.in_pass_) {
    proxy_.in_pass_ = true;
  }
  ~PassScope() {
    if (outer_) return;
    proxy_.in_pass_ = false;
    proxy_.sort_keys_.reset();
  }
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;

 private:
  const GridFilterProxy& proxy_;
  bool outer_;
};

// Sorting reads edit values, not display text. sortKeys uses this sort role, and the comparison
// outside a pass uses Qt::EditRole directly.
GridFilterProxy::GridFilterProxy(QObject* parent) : QSortFilterProxyModel(parent) {
  setSortRole(Qt::EditRole);
  setSortCaseSensitivity(Qt::CaseInsensitive);
}

GridFilterProxy::~GridFilterProxy() = default;

// Calls fetchMore for the root until the source reports nothing more to fetch. With no source
// model it does nothing.
void GridFilterProxy::fetchAllSourceRows() {
  QAbstractItemModel* source = sourceModel();
  while (source != nullptr && source->canFetchMore({})) source->fetchMore({});
}

// Fetching everything is needed only when a filter, a detail link, a sort or a grouping is active,
// because then late rows would land in the wrong place or escape the filter.
void GridFilterProxy::relayout() {
  // Rows that are neither filtered nor ordered may still come later, as they are.
  if ((enabled_ && !filter_.IsEmpty()) || link_field_ >= 0 || sortColumn() >= 0 ||
      !group_fields_.empty())
    fetchAllSourceRows();
  // The scope must be open before invalidate, so that every comparison made while the rows are
  // rebuilt shares one read of the sort values.
  const PassScope keys(*this);
  invalidate();
  rowCount();  // builds the new rows now, while the sort values are kept
}

// A column of -1 turns sorting off and restores source order, so nothing needs fetching first.
void GridFilterProxy::sort(int column, Qt::SortOrder order) {
  if (column >= 0) fetchAllSourceRows();
  const PassScope keys(*this);
  QSortFilterProxyModel::sort(column, order);
}

// Reuses the cache while the column is unchanged, and otherwise reads the sort-role value of every
// source row for each group field followed by the column. For example, group fields {2} and column
// 5 give fields {2, 5} and two vectors with one value per row. Row numbers are root-level source
// rows, as lessThan passes them.
const GridFilterProxy::SortKeys& GridFilterProxy::sortKeys(int column) const {
  if (sort_keys_ && sort_keys_->column == column) return *sort_keys_;
  auto keys = std::make_unique<SortKeys>();
  keys->column = column;
  keys->fields = group_fields_;
  keys->fields.push_back(column);
  const QAbstractItemModel* source = sourceModel();
  const int rows = source->rowCount();
  for (const int field : keys->fields) {
    std::vector<QVariant> values(rows);
    for (int row = 0; row < rows; ++row) values[row] = source->index(row, field).data(sortRole());
    keys->values.push_back(std::move(values));
  }
  keys->rank = RankRows(keys->values);
  // The ranks already encode the whole order, so the raw values are no longer needed.
  if (!keys->rank.empty()) keys->values.clear();
  sort_keys_ = std::move(keys);
  return *sort_keys_;
}

// A single condition is wrapped in an And group, so the top level is always a list of items.
// columnFilter and setColumnFilter depend on this.
void GridFilterProxy::setFilter(FilterNode filter) {
  if (!filter.is_group) filter = FilterNode::Group(GroupOperator::And, {std::move(filter)});
  filter_ = std::move(filter);
  relayout();
  emit filterChanged();
}

// An unchanged value returns early, so no relayout runs and no signal is sent.
void GridFilterProxy::setFilterEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  relayout();
  emit filterChanged();
}

// Under an And group, several items on the field combine into one And node. Under any other group,
// only the first matching item is returned, because joining them with And would change their
// meaning. For example, Or(a, b) with both on field 3 returns a.
std::optional<FilterNode> GridFilterProxy::columnFilter(int field) const {
  std::vector<FilterNode> items;
  for (const FilterNode& item : filter_.items) {
    if (item.OnlyOnField(field)) items.push_back(item);
  }
  if (items.empty()) return std::nullopt;
  if (items.size() == 1 || filter_.group != GroupOperator::And) return items.front();
  return FilterNode::Group(GroupOperator::And, std::move(items));
}

// A non-empty top group that is not an And is kept whole as a single item under a new And, so its
// meaning survives while column items are added beside it. For example, Or(x=1, y=2) plus z=3
// becomes And(Or(x=1, y=2), z=3).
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

// `sort_keys_` is reset because sortKeys checks only the column, so keys built for the old group
// fields could otherwise be reused.
void GridFilterProxy::setGroupFields(std::vector<int> fields) {
  const PassScope keys(*this);
  group_fields_ = std::move(fields);
  sort_keys_.reset();
  if (group_fields_.empty()) {
    relayout();
    return;
  }
  // Without a sort column, the rows are sorted by the first group field so that the grouping takes
  // effect at all.
  sort(sortColumn() >= 0 ? sortColumn() : group_fields_.front(), sortOrder());
  // The relayout that follows reads the values afresh instead of reusing the keys built during the
  // sort.
  sort_keys_.reset();
  relayout();
}

// During a pass, rows are compared through the cached keys, with left's column taken as the sort
// column. Outside a pass, for example when Qt re-sorts an edited row, the values are read at each
// comparison. Rows that compare equal return false in both cases.
bool GridFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  if (in_pass_) {
    const SortKeys& keys = sortKeys(left.column());
    const int l = left.row();
    const int r = right.row();
    // The rank already includes the group fields, so one integer comparison decides.
    if (!keys.rank.empty()) return keys.rank[l] < keys.rank[r];
    for (const auto& values : keys.values) {
      const int c = SortOrder(values[l], values[r]);
      if (c != 0) return c < 0;
    }
    return false;
  }
  const QAbstractItemModel* source = sourceModel();
  for (const int field : group_fields_) {
    const int c = SortOrder(source->index(left.row(), field).data(Qt::EditRole),
                            source->index(right.row(), field).data(Qt::EditRole));
    if (c != 0) return c < 0;
  }
  return SortOrder(left.data(Qt::EditRole), right.data(Qt::EditRole)) < 0;
}

// The Equal condition is built once here, not for every row. A field of -1 turns the link off.
void GridFilterProxy::setDetailLink(int field, const QVariant& key) {
  link_field_ = field;
  link_key_ = key;
  link_condition_ = FilterNode::Condition(field, FilterOperator::Equal, {key});
  relayout();
}

// Asking the system for the date reads the time zone each time, too slow to do for every row.
QDate GridFilterProxy::Today() const {
  const auto now = std::chrono::steady_clock::now();
  if (!today_.isValid() || now - today_read_ > std::chrono::seconds(1)) {
    today_ = QDate::currentDate();
    today_read_ = now;
  }
  return today_;
}

// The detail link applies even while the filter is disabled. A blank link key, as when the master
// has no current row, hides every row.
bool GridFilterProxy::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const {
  const QAbstractItemModel* source = sourceModel();
  const auto value = [&](int field) {
    return source->index(source_row, field, source_parent).data(Qt::EditRole);
  };
  const QDate today = Today();
  if (link_field_ >= 0) {
    if (IsBlank(link_key_)) return false;
    if (!Matches(link_condition_, value, today)) return false;
  }
  return !enabled_ || Matches(filter_, value, today);
}

}  // namespace parvex::ui::grid
