#pragma once

#include <QVariant>
#include <vector>

namespace parvex::ui::grid {

/// Three-way order of two values as a grid sorts them: blanks first, then as `CompareValues`.
int SortOrder(const QVariant& a, const QVariant& b);

/// Ranks rows by the values of several fields at once, so that a sort of hundreds of thousands
/// of rows compares integers instead of reading and comparing values each time. `fields` holds
/// one list of values per field (each with one value per row), the first field deciding first;
/// each field is ordered as `SortOrder` orders it. Rows whose values all compare equal share a
/// rank, so a stable sort by rank keeps their order.
///
/// Empty when a field holds values of different kinds (numbers with texts, dates): comparing
/// such values as `CompareValues` does is no ranking, and the caller compares the values.
std::vector<int> RankRows(const std::vector<std::vector<QVariant>>& fields);

}  // namespace parvex::ui::grid
