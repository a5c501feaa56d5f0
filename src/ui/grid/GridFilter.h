#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "ui/grid/GridText.h"

namespace parvex::ui::grid {

/// How a condition compares a field's value with the condition's values.
enum class FilterOperator {
  Equal,
  NotEqual,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  Like,
  NotLike,
  Between,
  NotBetween,
  In,
  NotIn,
  Yesterday,
  Today,
  Tomorrow,
  LastWeek,
  LastMonth,
  LastYear,
  ThisWeek,
  ThisMonth,
  ThisYear,
  NextWeek,
  NextMonth,
  NextYear,
  IsBlank,
  IsNotBlank,
  BeginsWith,
  NotBeginsWith,
  EndsWith,
  NotEndsWith,
  Contains,
  NotContains,
};

/// How a group joins its items.
enum class GroupOperator { And, Or, NotAnd, NotOr };

/// What a column holds; decides which operators apply and how typed values are read.
enum class ValueKind { Text, Number, Date, Boolean };

/// A filter: either a group of nodes joined by a group operator, or one condition on a field
/// (a column of the bound model).
struct FilterNode {
  bool is_group = true;
  GroupOperator group = GroupOperator::And;
  std::vector<FilterNode> items;
  int field = -1;
  FilterOperator op = FilterOperator::Equal;
  QVariantList values;

  static FilterNode Condition(int field, FilterOperator op, QVariantList values = {});
  static FilterNode Group(GroupOperator op, std::vector<FilterNode> items = {});
  /// True for a group without conditions anywhere below it.
  bool IsEmpty() const;
  /// True when every condition below this node is on `field` (and there is one).
  bool OnlyOnField(int field) const;
  bool operator==(const FilterNode&) const = default;
};

/// The built-in text naming an operator.
GridText OperatorText(FilterOperator op);
GridText GroupOperatorText(GroupOperator op);
/// Number of values the operator takes: 0, 1, 2 (between) or -1 (a list: in, not in).
int OperatorValueCount(FilterOperator op);
/// The operators offered for a column holding values of `kind`.
std::vector<FilterOperator> OperatorsFor(ValueKind kind);

/// A value is blank when it is null or an empty text.
bool IsBlank(const QVariant& value);
/// A value stored as a number (booleans included).
bool IsNumberType(const QVariant& value);
/// The kind of a stored value.
ValueKind KindOf(const QVariant& value);
/// Reads a value the user typed for a column of `kind` (numbers in the user's locale or with a
/// decimal point, dates in ISO or the user's short format). Empty when it cannot be read.
std::optional<QVariant> ParseValue(const QString& text, ValueKind kind);
/// Three-way comparison of two non-blank values: as numbers or dates when either is one and
/// both read as such, else as texts ignoring case. Empty when either is blank.
std::optional<int> CompareValues(const QVariant& a, const QVariant& b);
/// Shows a value to the user.
QString ValueText(const QVariant& value);

/// Reads the value of a field of the row being tested.
using FieldValue = std::function<QVariant(int field)>;

/// Tests a row against the filter; an empty filter accepts every row. `today` anchors the date
/// operators; weeks begin on Monday.
bool Matches(const FilterNode& filter, const FieldValue& value, QDate today = QDate::currentDate());

/// The filter as one line for the filter box, with the captions of the fields.
QString Describe(const FilterNode& filter, const std::function<QString(int field)>& caption);

/// Saves a filter as a filter file's content.
QByteArray SaveFilter(const FilterNode& filter);
/// Reads a filter file's content; empty when the content is no filter.
std::optional<FilterNode> LoadFilter(const QByteArray& content);

}  // namespace parvex::ui::grid
