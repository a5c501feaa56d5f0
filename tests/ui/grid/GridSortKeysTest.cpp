/*
 * Checks that the precomputed row ranks used for sorting agree with the pairwise SortOrder
 * comparison, and that GridFilterProxy sorts as that comparison would. RankRows takes one vector
 * of values per sort field, all of the same length, and gives one rank per row, or an empty vector
 * when a field mixes kinds it does not rank. ExpectRanksFollowSortOrder checks every ordered pair
 * of rows against a field-by-field comparison. The proxy tests load a one-column
 * QStandardItemModel, sort it and read back the source row order, including after an edit and
 * after a filter.
 */
#include <gtest/gtest.h>

#include <QStandardItemModel>
#include <algorithm>
#include <memory>
#include <numeric>

#include "ui/grid/GridFilterProxy.h"
#include "ui/grid/GridSortKeys.h"

namespace parvex::ui::grid {
namespace {

// Reduces any difference to -1, 0 or 1 (a rank gap of 7 gives 1), so a rank gap of any size can be
// compared with SortOrder's result.
int Sign(int value) { return (value > 0) - (value < 0); }

// Ranks must order every pair of rows exactly as comparing their values field by field does.
void ExpectRanksFollowSortOrder(const std::vector<std::vector<QVariant>>& fields) {
  // fields.front() supplies the row count, so at least one field must be given, and each field
  // must hold one value per row.
  const std::vector<int> rank = RankRows(fields);
  ASSERT_EQ(rank.size(), fields.front().size());
  for (size_t a = 0; a < rank.size(); ++a) {
    for (size_t b = 0; b < rank.size(); ++b) {
      int expected = 0;
      // Compares field by field until one differs, so the first differing field decides; rows
      // equal in every field must get equal ranks.
      for (const auto& values : fields) {
        expected = SortOrder(values[a], values[b]);
        if (expected != 0) break;
      }
      EXPECT_EQ(Sign(rank[a] - rank[b]), expected)
          << "rows " << a << " and " << b << " of field values "
          << fields.back()[a].toString().toStdString() << ", "
          << fields.back()[b].toString().toStdString();
    }
  }
}

TEST(GridSortKeysTest, RanksOrderValuesAsTheGridComparesThem) {
  const struct {
    const char* name;
    std::vector<QVariant> values;
  } cases[] = {
      {"numbers of several types, blanks first",
       {QVariant(3), QVariant(2.5), QVariant(), QVariant(qlonglong(-7)), QVariant(true),
        QVariant(false), QVariant(3.0), QVariant(QString()), QVariant(-0.0), QVariant(0.0),
        QVariant(-1e300), QVariant(1e-300)}},
      {"ASCII texts ignore case, shorter first, digits as text",
       {QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("ab"),
        QStringLiteral("10/2"), QStringLiteral("9/1"), QString(), QStringLiteral("Ab"),
        QStringLiteral("abcdefgh"), QStringLiteral("abcdefghi"), QStringLiteral("ABCDEFGH"),
        QStringLiteral("_"), QStringLiteral("[")}},
      {"Turkish texts ignore case as the grid does",
       {QStringLiteral("Şahin"), QStringLiteral("şahin"), QStringLiteral("Sahin"),
        QStringLiteral("İnce"), QStringLiteral("ince"), QStringLiteral("Işık"),
        QStringLiteral("ılık"), QStringLiteral("Çelik"), QStringLiteral("celik"),
        QStringLiteral("Zeki"), QStringLiteral("")}},
  };
  for (const auto& c : cases) {
    // One helper runs every case, so SCOPED_TRACE names the case in a failure.
    SCOPED_TRACE(c.name);
    ExpectRanksFollowSortOrder({c.values});
  }
}

TEST(GridSortKeysTest, SeveralFieldsRankByTheFirstThenTheNext) {
  // The text "101" appears three times in the first field, so only the second field can separate
  // those rows, while the blank and "102" are placed by the first field alone.
  ExpectRanksFollowSortOrder({
      {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("101"), QVariant(),
       QStringLiteral("101")},
      {QVariant(2), QVariant(1), QVariant(1), QVariant(5), QVariant(2)},
  });
}

TEST(GridSortKeysTest, ValuesOfMixedKindsAreNotRanked) {
  // A number and a text compare as numbers or as texts depending on the text: no ranking.
  EXPECT_TRUE(RankRows({{QVariant(20), QStringLiteral("3"), QStringLiteral("100")}}).empty());
  // Dates get no ranking either, even though both values are of the same kind.
  EXPECT_TRUE(RankRows({{QVariant(QDate(2026, 1, 2)), QVariant(QDate(2025, 1, 2))}}).empty());
}

// One column, one item per value, stored under EditRole; the caller owns the model.
std::unique_ptr<QStandardItemModel> ModelOf(const std::vector<QVariant>& values) {
  auto model = std::make_unique<QStandardItemModel>(0, 1);
  for (const QVariant& value : values) {
    auto* item = new QStandardItem;
    item->setData(value, Qt::EditRole);
    model->appendRow(item);
  }
  return model;
}

std::vector<int> SortedRows(const GridFilterProxy& proxy) {
  std::vector<int> rows;
  for (int row = 0; row < proxy.rowCount(); ++row) {
    // Maps each proxy row back to its source row, giving the order the proxy shows.
    rows.push_back(proxy.mapToSource(proxy.index(row, 0)).row());
  }
  return rows;
}

// The rows in the order a stable sort by the grid's comparison gives.
std::vector<int> ExpectedRows(const std::vector<QVariant>& values, Qt::SortOrder order) {
  std::vector<int> rows(values.size());
  std::iota(rows.begin(), rows.end(), 0);
  // A stable sort keeps rows the comparison calls equal in source order. Descending uses c > 0
  // instead of reversing the ascending result, so ties keep source order in both directions.
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    const int c = SortOrder(values[a], values[b]);
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
  });
  return rows;
}

TEST(GridSortKeysTest, ProxySortsRankedAndMixedColumnsAsTheComparisonDoes) {
  // The columns hold texts with a blank and a Ç, numbers with a blank and a tie, and a mix of
  // numbers and texts that RankRows refuses, so the proxy is also checked on a column it cannot
  // rank.
  const std::vector<std::vector<QVariant>> columns = {
      {QStringLiteral("b"), QStringLiteral("A"), QVariant(), QStringLiteral("a"),
       QStringLiteral("Ç"), QStringLiteral("B")},
      {QVariant(4.5), QVariant(), QVariant(2), QVariant(4.5), QVariant(-1)},
      {QVariant(7), QStringLiteral("x"), QStringLiteral("12"), QVariant(), QVariant(3)},
  };
  for (const auto& values : columns) {
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
      // The model and proxy are rebuilt for each order, so a descending sort never starts from an
      // ascending result.
      const auto model = ModelOf(values);
      GridFilterProxy proxy;
      proxy.setSourceModel(model.get());
      proxy.sort(0, order);
      EXPECT_EQ(SortedRows(proxy), ExpectedRows(values, order))
          << "first value " << values.front().toString().toStdString() << ", order " << order;
    }
  }
}

TEST(GridSortKeysTest, AnEditAfterASortIsPlacedByItsNewValue) {
  const auto model = ModelOf({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")});
  GridFilterProxy proxy;
  proxy.setSourceModel(model.get());
  // Values c, a, b sort ascending to source rows [1, 2, 0].
  proxy.sort(0);
  ASSERT_EQ(SortedRows(proxy), (std::vector<int>{1, 2, 0}));
  // Row 1 changes from a to z; without another call to sort, the proxy re-places it, giving b, c,
  // z, that is [2, 0, 1].
  model->setData(model->index(1, 0), QStringLiteral("z"));
  EXPECT_EQ(SortedRows(proxy), (std::vector<int>{2, 0, 1}));
  // The filter hides row 2 ("b"), and the rows left keep their sorted order.
  proxy.setFilter(FilterNode::Condition(0, FilterOperator::NotEqual, {QStringLiteral("b")}));
  EXPECT_EQ(SortedRows(proxy), (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace parvex::ui::grid
