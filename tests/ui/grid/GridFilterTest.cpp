/*
 * Checks the grid's filter model, from single conditions up to the dialogs that build filters.
 * Each test builds FilterNode trees from Condition and Group. It then does one of three things:
 * evaluates them with Matches against a value getter keyed by field number, renders them with
 * Describe, or passes them through SaveFilter and LoadFilter. The dialog tests drive
 * CustomFilterDialog and FilterBuilderDialog through their named child widgets and compare the
 * node they give back. Date operators are judged against the fixed kToday passed to Matches, so
 * their outcomes do not depend on the day the tests run.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>
#include <QTemporaryDir>

#include "ui/grid/CustomFilterDialog.h"
#include "ui/grid/FilterBuilderDialog.h"
#include "ui/grid/GridFilter.h"
#include "ui/grid/GridText.h"

namespace parvex::ui::grid {
namespace {

using enum FilterOperator;

// A Wednesday.
const QDate kToday(2026, 12, 16);

// Evaluates a filter on one value: the getter ignores the field number it is asked for and returns
// value for every field, and kToday is passed as the current date.
bool MatchesValue(const FilterNode& filter, const QVariant& value) {
  return Matches(
      filter, [&](int) { return value; }, kToday);
}

TEST(GridFilterTest, ConditionsOnOneValue) {
  // Each case is a condition on field 0 with op and values, tested against value. Numbers and
  // texts compare across types and ignore case: 101 equals "101", and "p1" equals "P1". In Like, _
  // takes exactly one character and % any run, so "10_/%" takes "101/25" but not "1011/25", and a
  // dot is literal. Between takes its bounds in either order and includes them. A blank value
  // fails Less but passes NotEqual, and IsBlank accepts an empty text but not 0.
  const struct {
    FilterOperator op;
    QVariantList values;
    QVariant value;
    bool expected;
  } cases[] = {
      {Equal, {101}, 101, true},
      {Equal, {101}, QStringLiteral("101"), true},
      {Equal, {QStringLiteral("p1")}, QStringLiteral("P1"), true},
      {NotEqual, {101}, QVariant(), true},
      {Less, {10}, 9.5, true},
      {Less, {10}, QVariant(), false},
      {GreaterEqual, {QStringLiteral("b")}, QStringLiteral("B"), true},
      {Like, {QStringLiteral("10_/%")}, QStringLiteral("101/25"), true},
      {Like, {QStringLiteral("10_/%")}, QStringLiteral("1011/25"), false},
      {Like, {QStringLiteral("a.b")}, QStringLiteral("axb"), false},
      {NotLike, {QStringLiteral("%x%")}, QStringLiteral("abc"), true},
      {Between, {5, 1}, 3, true},
      {Between, {1, 5}, 5, true},
      {NotBetween, {1, 5}, 6, true},
      {In, {1, 2, 3}, 2, true},
      {NotIn, {1, 2, 3}, 4, true},
      {IsBlank, {}, QStringLiteral(""), true},
      {IsBlank, {}, 0, false},
      {IsNotBlank, {}, QVariant(), false},
      {BeginsWith, {QStringLiteral("ada")}, QStringLiteral("ADA_1"), true},
      {NotEndsWith, {QStringLiteral("1")}, QStringLiteral("ADA_1"), false},
      {Contains, {QStringLiteral("a_")}, QStringLiteral("ADA_1"), true},
      {Yesterday, {}, QDate(2026, 12, 15), true},
      {Today, {}, QDateTime(kToday, QTime(23, 59)), true},
      {ThisWeek, {}, QDate(2026, 12, 14), true},
      {ThisWeek, {}, QDate(2026, 12, 21), false},
      {LastWeek, {}, QDate(2026, 12, 13), true},
      {NextMonth, {}, QDate(2027, 1, 31), true},
      {LastYear, {}, QDate(2025, 1, 1), true},
      {ThisYear, {}, QVariant(), false},
  };
  // In the date cases kToday is a Wednesday, and weeks run Monday to Sunday: 14 December is in
  // this week, 21 December is not, and Sunday 13 December falls in last week. NextMonth reaches 31
  // January of the next year, and ThisYear fails on a blank.
  for (const auto& c : cases) {
    // The failure message names the operator by its English text and the value, so the failing row
    // of the table can be found.
    EXPECT_EQ(MatchesValue(FilterNode::Condition(0, c.op, c.values), c.value), c.expected)
        << GridEnglishText(OperatorText(c.op)).toStdString() << " "
        << c.value.toString().toStdString();
  }
}

TEST(GridFilterTest, GroupsJoinTheirItems) {
  const FilterNode low = FilterNode::Condition(0, Less, {10});
  const FilterNode even = FilterNode::Condition(1, Equal, {0});
  // row(a, b) builds a getter where field 0 yields a and any other field yields b, so low tests
  // the first number and even tests the second.
  const auto row = [](int a, int b) { return [=](int field) { return QVariant(field ? b : a); }; };
  using G = GroupOperator;
  EXPECT_TRUE(Matches(FilterNode::Group(G::And, {low, even}), row(5, 0)));
  EXPECT_FALSE(Matches(FilterNode::Group(G::And, {low, even}), row(5, 1)));
  EXPECT_TRUE(Matches(FilterNode::Group(G::Or, {low, even}), row(50, 0)));
  // NotAnd negates the And: for (5, 1), low holds but even fails, so And is false and NotAnd is
  // true.
  EXPECT_TRUE(Matches(FilterNode::Group(G::NotAnd, {low, even}), row(5, 1)));
  EXPECT_FALSE(Matches(FilterNode::Group(G::NotOr, {low, even}), row(50, 0)));
  // An empty NotOr matches, so an empty Or counts as false before it is negated.
  EXPECT_TRUE(Matches(FilterNode::Group(G::NotOr, {}), row(50, 0)));
  const auto caption = [](int field) { return field ? QStringLiteral("B") : QStringLiteral("A"); };
  // Describe shows each field through caption in square brackets, joins the items with the group's
  // word and puts a negated group in brackets after "not".
  EXPECT_EQ(Describe(FilterNode::Group(G::NotOr, {low, FilterNode::Condition(1, Between, {1, 2})}),
                     caption),
            QStringLiteral("not ([A] is less than 10 or [B] between 1 and 2)"));
}

TEST(GridFilterTest, FilterFilesRoundTripAndBadContentIsRefused) {
  const FilterNode filter = FilterNode::Group(
      GroupOperator::Or,
      {FilterNode::Condition(2, In, {1, QStringLiteral("x")}),
       FilterNode::Group(GroupOperator::NotAnd,
                         {FilterNode::Condition(3, Equal, {QDate(2026, 1, 2)})})});
  // Nested groups, an In list mixing a number and a text, and a date value must all come back
  // equal to the original after SaveFilter then LoadFilter.
  const auto loaded = LoadFilter(SaveFilter(filter));
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(*loaded, filter);
  // LoadFilter gives nullopt, not a partial filter, for text that is not a filter and for the two
  // JSON contents shown, one shaped like a lone condition and one a group whose item it does not
  // take.
  EXPECT_FALSE(LoadFilter("not a filter").has_value());
  EXPECT_FALSE(LoadFilter(R"({"field": 1, "operator": 0, "values": [1]})").has_value());
  EXPECT_FALSE(LoadFilter(R"({"group": 0, "items": [{"field": 1, "operator": 30}]})").has_value());
}

TEST(GridFilterTest, CustomFilterDialogJoinsTwoConditions) {
  // A dialog for field 1 captioned "Ada", of number kind, offering two listed values with their
  // captions.
  CustomFilterDialog dialog("Ada", 1, ValueKind::Number, {{"101", 101}, {"102", 102}});
  auto* op1 = dialog.findChild<QComboBox*>("operator1");
  auto* op2 = dialog.findChild<QComboBox*>("operator2");
  op1->setCurrentIndex(op1->findText("is greater than"));
  // Index 0 picks the first listed value, 101.
  dialog.findChild<QComboBox*>("value1")->setCurrentIndex(0);
  op2->setCurrentIndex(op2->findText("is blank"));
  dialog.findChild<QRadioButton*>("or")->setChecked(true);
  // With the "or" radio checked, both conditions join in an Or group, and the IsBlank condition
  // carries no values.
  const auto filter = dialog.filter();
  ASSERT_TRUE(filter.has_value());
  EXPECT_EQ(*filter, FilterNode::Group(GroupOperator::Or, {FilterNode::Condition(1, Greater, {101}),
                                                           FilterNode::Condition(1, IsBlank)}));
  // A typed value that is no number is not taken.
  dialog.findChild<QComboBox*>("value1")->setCurrentText("abc");
  // Once value1 can't be read as a number, the first condition drops out and the Or group gives
  // way to the lone second condition.
  EXPECT_EQ(*dialog.filter(), FilterNode::Condition(1, IsBlank));
}

TEST(GridFilterTest, FilterBuilderSavesAndOpensFilterFiles) {
  QTemporaryDir dir;
  const QString path = dir.filePath("untitled.flt");
  const FilterNode filter = FilterNode::Group(
      GroupOperator::NotOr,
      {FilterNode::Condition(1, Between, {1, 5}),
       FilterNode::Group(GroupOperator::And, {FilterNode::Condition(2, Contains, {"a b"})})});
  // The builder is offered fields 1 and 2, each with a caption and a value kind.
  FilterBuilderDialog builder({{1, "Ada", ValueKind::Number}, {2, "Tabaka", ValueKind::Text}});
  builder.setFilter(filter);
  ASSERT_TRUE(builder.filter().has_value());
  EXPECT_EQ(*builder.filter(), filter);
  ASSERT_TRUE(builder.saveFile(path));
  // clearAll leaves an empty node rather than nullopt, which is why filter() is dereferenced right
  // after it.
  builder.clearAll();
  EXPECT_TRUE(builder.filter()->IsEmpty());
  // Reading the .flt file back must restore the exact tree written before clearAll.
  ASSERT_TRUE(builder.loadFile(path));
  EXPECT_EQ(*builder.filter(), filter);
}

}  // namespace
}  // namespace parvex::ui::grid
