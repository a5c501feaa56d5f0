/*
 * Evaluates, describes and stores filter trees made of FilterNode groups and conditions. Matches
 * walks the tree and hands each condition to ConditionMatches, which relies on Compare to read
 * numbers, dates or texts as needed. Describe builds the filter box line from GridString texts and
 * the callers' captions. SaveFilter and LoadFilter round-trip a tree through JSON, where
 * NodeFromJson rejects the whole filter if any node, operator, value or value count is out of
 * range.
 */
#include "ui/grid/GridFilter.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

namespace parvex::ui::grid {

// Bool counts as a number, so a boolean compares numerically as 1 or 0.
bool IsNumberType(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

namespace {

bool IsDateType(const QVariant& value) {
  return value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime;
}

// Text is tried in the C locale (decimal point) first and then in the user's locale. Surrounding
// spaces are trimmed before either attempt.
std::optional<double> ToNumber(const QVariant& value) {
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? 1.0 : 0.0;
  if (IsNumberType(value)) return value.toDouble();
  const QString text = value.toString().trimmed();
  bool ok = false;
  double number = QLocale::c().toDouble(text, &ok);
  if (!ok) number = QLocale().toDouble(text, &ok);
  return ok ? std::optional<double>(number) : std::nullopt;
}

// Tries, in order, an ISO date, the date part of an ISO date-time and the user's short date
// format. A date-time loses its time of day.
std::optional<QDate> ToDate(const QVariant& value) {
  if (value.typeId() == QMetaType::QDate) return value.toDate();
  if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
  const QString text = value.toString().trimmed();
  QDate date = QDate::fromString(text, Qt::ISODate);
  if (!date.isValid()) date = QDateTime::fromString(text, Qt::ISODate).date();
  if (!date.isValid()) date = QLocale().toDate(text, QLocale::ShortFormat);
  return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// Numbers or dates when either value is one and both read as such, else texts ignoring case.
std::optional<int> Compare(const QVariant& a, const QVariant& b) {
  // A blank on either side gives no order, so every ordering operator fails on blanks. If the
  // number branch cannot read both sides, it falls through to dates and then to text. For example,
  // Int 10 against "9" compares as numbers and gives 1, where a text comparison would give -1.
  if (IsBlank(a) || IsBlank(b)) return std::nullopt;
  if (IsNumberType(a) || IsNumberType(b)) {
    const auto x = ToNumber(a);
    const auto y = ToNumber(b);
    if (x && y) return *x < *y ? -1 : (*x > *y ? 1 : 0);
  }
  if (IsDateType(a) || IsDateType(b)) {
    const auto x = ToDate(a);
    const auto y = ToDate(b);
    if (x && y) return *x < *y ? -1 : (*x > *y ? 1 : 0);
  }
  const int c = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Two blanks are not equal either, so Equal never matches a blank value and NotEqual always does.
bool Equal(const QVariant& a, const QVariant& b) {
  const auto c = Compare(a, b);
  return c && *c == 0;
}

// % matches any run of characters and _ matches exactly one; every other character is escaped. The
// match is anchored to the whole text and ignores case, so "a_c%" matches "ABCdef".
bool Like(const QString& text, const QString& pattern) {
  QString expression;
  for (const QChar ch : pattern) {
    if (ch == u'%') {
      expression += QStringLiteral(".*");
    } else if (ch == u'_') {
      expression += u'.';
    } else {
      expression += QRegularExpression::escape(QString(ch));
    }
  }
  const QRegularExpression re(
      QRegularExpression::anchoredPattern(expression),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return re.match(text).hasMatch();
}

// The date range [first, last] a date operator stands for.
std::pair<QDate, QDate> DateRange(FilterOperator op, QDate today) {
  // Weeks start on Monday: dayOfWeek is 1 for Monday, so a Wednesday (3) steps back 2 days. month
  // and year are the first days of the current month and year. Every range includes both of its
  // ends.
  const QDate week = today.addDays(1 - today.dayOfWeek());
  const QDate month(today.year(), today.month(), 1);
  const QDate year(today.year(), 1, 1);
  switch (op) {
    case FilterOperator::Yesterday:
      return {today.addDays(-1), today.addDays(-1)};
    case FilterOperator::Today:
      return {today, today};
    case FilterOperator::Tomorrow:
      return {today.addDays(1), today.addDays(1)};
    case FilterOperator::LastWeek:
      return {week.addDays(-7), week.addDays(-1)};
    case FilterOperator::ThisWeek:
      return {week, week.addDays(6)};
    case FilterOperator::NextWeek:
      return {week.addDays(7), week.addDays(13)};
    case FilterOperator::LastMonth:
      return {month.addMonths(-1), month.addDays(-1)};
    case FilterOperator::ThisMonth:
      return {month, month.addMonths(1).addDays(-1)};
    case FilterOperator::NextMonth:
      return {month.addMonths(1), month.addMonths(2).addDays(-1)};
    case FilterOperator::LastYear:
      return {year.addYears(-1), year.addDays(-1)};
    case FilterOperator::ThisYear:
      return {year, year.addYears(1).addDays(-1)};
    case FilterOperator::NextYear:
      return {year.addYears(1), year.addYears(2).addDays(-1)};
    default:
      // Non-date operators get a pair of invalid dates; ConditionMatches sends only the date
      // operators here.
      return {};
  }
}

bool ConditionMatches(const FilterNode& c, const QVariant& v, QDate today) {
  // value(0) gives an invalid, and so blank, QVariant when the list is empty.
  const QVariant first = c.values.value(0);
  const QString text = v.toString();
  const QString needle = first.toString();
  switch (c.op) {
    case FilterOperator::Equal:
      return Equal(v, first);
    case FilterOperator::NotEqual:
      return !Equal(v, first);
    case FilterOperator::Less:
    case FilterOperator::LessEqual:
    case FilterOperator::Greater:
    case FilterOperator::GreaterEqual: {
      const auto cmp = Compare(v, first);
      if (!cmp) return false;
      if (c.op == FilterOperator::Less) return *cmp < 0;
      if (c.op == FilterOperator::LessEqual) return *cmp <= 0;
      if (c.op == FilterOperator::Greater) return *cmp > 0;
      return *cmp >= 0;
    }
    case FilterOperator::Like:
    case FilterOperator::NotLike:
      // The text operators never match a blank value in their positive form, so the negated form
      // always matches blanks.
      return !IsBlank(v) && Like(text, needle) == (c.op == FilterOperator::Like);
    case FilterOperator::Between:
    case FilterOperator::NotBetween: {
      const auto low = Compare(v, first);
      const auto high = Compare(v, c.values.value(1));
      const auto order = Compare(first, c.values.value(1));
      bool inside = false;
      if (low && high && order) {
        // The bounds may come in either order and both are included. For example, between 10 and 5
        // with value 7: order is 1, low is -1 and high is 1, so the value is inside. If the value
        // or either bound is blank, nothing is inside, and NotBetween then holds.
        inside = *order <= 0 ? (*low >= 0 && *high <= 0) : (*low <= 0 && *high >= 0);
      }
      return inside == (c.op == FilterOperator::Between);
    }
    case FilterOperator::In:
    case FilterOperator::NotIn: {
      bool found = false;
      // Since Equal is false for blanks, a blank value is never In the list and is always NotIn
      // it.
      for (const QVariant& candidate : c.values) found = found || Equal(v, candidate);
      return found == (c.op == FilterOperator::In);
    }
    case FilterOperator::IsBlank:
      return IsBlank(v);
    case FilterOperator::IsNotBlank:
      return !IsBlank(v);
    case FilterOperator::BeginsWith:
    case FilterOperator::NotBeginsWith:
      return (!IsBlank(v) && text.startsWith(needle, Qt::CaseInsensitive)) ==
             (c.op == FilterOperator::BeginsWith);
    case FilterOperator::EndsWith:
    case FilterOperator::NotEndsWith:
      return (!IsBlank(v) && text.endsWith(needle, Qt::CaseInsensitive)) ==
             (c.op == FilterOperator::EndsWith);
    case FilterOperator::Contains:
    case FilterOperator::NotContains:
      return (!IsBlank(v) && text.contains(needle, Qt::CaseInsensitive)) ==
             (c.op == FilterOperator::Contains);
    default: {
      // Only the date operators reach this branch. Text values are parsed as dates too, and
      // anything that doesn't read as a date fails.
      const auto date = IsBlank(v) ? std::nullopt : ToDate(v);
      if (!date) return false;
      const auto [from, to] = DateRange(c.op, today);
      return *date >= from && *date <= to;
    }
  }
}

// Blanks show the blank text, strings appear in single quotes and other values use ValueText.
QString Quoted(const QVariant& value) {
  if (IsBlank(value)) return GridString(GridText::DescriptionBlank);
  if (value.typeId() == QMetaType::QString) return u'\'' + value.toString() + u'\'';
  return ValueText(value);
}

QJsonValue ValueToJson(const QVariant& value) {
  if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
    // Dates and date-times are stored as {"date": ISO date}, so a date-time's time of day is not
    // saved.
    return QJsonObject{{QStringLiteral("date"), ToDate(value)->toString(Qt::ISODate)}};
  }
  return QJsonValue::fromVariant(value);
}

std::optional<QVariant> ValueFromJson(const QJsonValue& json) {
  if (json.isObject()) {
    const QDate date = QDate::fromString(json[QStringLiteral("date")].toString(), Qt::ISODate);
    return date.isValid() ? std::optional<QVariant>(date) : std::nullopt;
  }
  // Arrays and missing values are unreadable; NodeFromJson then rejects the whole node.
  if (json.isArray() || json.isUndefined()) return std::nullopt;
  return json.toVariant();
}

QJsonObject NodeToJson(const FilterNode& node) {
  if (node.is_group) {
    QJsonArray items;
    for (const FilterNode& item : node.items) items.append(NodeToJson(item));
    // Operators are saved as enum integers, so reordering GroupOperator or FilterOperator changes
    // the meaning of saved files.
    return {{QStringLiteral("group"), static_cast<int>(node.group)},
            {QStringLiteral("items"), items}};
  }
  QJsonArray values;
  for (const QVariant& value : node.values) values.append(ValueToJson(value));
  return {{QStringLiteral("field"), node.field},
          {QStringLiteral("operator"), static_cast<int>(node.op)},
          {QStringLiteral("values"), values}};
}

std::optional<FilterNode> NodeFromJson(const QJsonObject& json) {
  // Any object with a "group" key is read as a group, whatever other keys it has.
  if (json.contains(QStringLiteral("group"))) {
    const int group = json[QStringLiteral("group")].toInt(-1);
    if (group < 0 || group > static_cast<int>(GroupOperator::NotOr)) return std::nullopt;
    FilterNode node = FilterNode::Group(static_cast<GroupOperator>(group));
    for (const QJsonValue& item : json[QStringLiteral("items")].toArray()) {
      if (!item.isObject()) return std::nullopt;
      auto child = NodeFromJson(item.toObject());
      if (!child) return std::nullopt;
      node.items.push_back(std::move(*child));
    }
    return node;
  }
  const int field = json[QStringLiteral("field")].toInt(-1);
  const int op = json[QStringLiteral("operator")].toInt(-1);
  if (field < 0 || op < 0 || op > static_cast<int>(FilterOperator::NotContains)) {
    return std::nullopt;
  }
  QVariantList values;
  for (const QJsonValue& json_value : json[QStringLiteral("values")].toArray()) {
    auto value = ValueFromJson(json_value);
    if (!value) return std::nullopt;
    values.append(*value);
  }
  const int needed = OperatorValueCount(static_cast<FilterOperator>(op));
  // The value count must match the operator: for example, Between needs exactly 2, the date
  // operators 0, and In at least 1.
  if ((needed >= 0 && values.size() != needed) || (needed < 0 && values.isEmpty())) {
    return std::nullopt;
  }
  return FilterNode::Condition(field, static_cast<FilterOperator>(op), values);
}

}  // namespace

FilterNode FilterNode::Condition(int field, FilterOperator op, QVariantList values) {
  FilterNode node;
  node.is_group = false;
  node.field = field;
  node.op = op;
  node.values = std::move(values);
  return node;
}

FilterNode FilterNode::Group(GroupOperator op, std::vector<FilterNode> items) {
  FilterNode node;
  // is_group keeps its default of true, which is what makes this node a group.
  node.group = op;
  node.items = std::move(items);
  return node;
}

// A condition is never empty. A group with no items, or only empty subgroups, is empty.
bool FilterNode::IsEmpty() const {
  if (!is_group) return false;
  for (const FilterNode& item : items) {
    if (!item.IsEmpty()) return false;
  }
  return true;
}

bool FilterNode::OnlyOnField(int on_field) const {
  if (!is_group) return field == on_field;
  bool any = false;
  for (const FilterNode& item : items) {
    // Empty subgroups are skipped, so a tree holding no conditions gives false.
    if (item.IsEmpty()) continue;
    if (!item.OnlyOnField(on_field)) return false;
    any = true;
  }
  return any;
}

GridText OperatorText(FilterOperator op) {
  // Relies on GridText listing the operator texts in FilterOperator's order: from OpEqual up to
  // the date operators, and from OpIsBlank onward. For example, NotEqual (1) maps to OpEqual+1,
  // and NotBeginsWith maps to OpIsBlank+3.
  if (op >= FilterOperator::IsBlank) {
    return static_cast<GridText>(static_cast<int>(GridText::OpIsBlank) + static_cast<int>(op) -
                                 static_cast<int>(FilterOperator::IsBlank));
  }
  return static_cast<GridText>(static_cast<int>(GridText::OpEqual) + static_cast<int>(op));
}

GridText GroupOperatorText(GroupOperator op) {
  switch (op) {
    case GroupOperator::And:
      return GridText::FilterBoxAnd;
    case GroupOperator::Or:
      return GridText::FilterBoxOr;
    case GroupOperator::NotAnd:
      return GridText::FilterBoxNotAnd;
    case GroupOperator::NotOr:
      return GridText::FilterBoxNotOr;
  }
  // Reached only for a value outside the four named operators.
  return GridText::FilterBoxAnd;
}

int OperatorValueCount(FilterOperator op) {
  switch (op) {
    case FilterOperator::Between:
    case FilterOperator::NotBetween:
      return 2;
    case FilterOperator::In:
    case FilterOperator::NotIn:
      return -1;
    case FilterOperator::IsBlank:
    case FilterOperator::IsNotBlank:
      return 0;
    default:
      // The date operators, Yesterday through NextYear, take no value; every other operator takes
      // one.
      return op >= FilterOperator::Yesterday && op <= FilterOperator::NextYear ? 0 : 1;
  }
}

std::vector<FilterOperator> OperatorsFor(ValueKind kind) {
  using enum FilterOperator;
  std::vector<FilterOperator> ops = {Equal, NotEqual};
  // Booleans get only the equality and blank operators. Every other kind also gets ordering, range
  // and list operators, Text adds the pattern operators and Date the date ranges. The blank tests
  // always come last.
  if (kind == ValueKind::Boolean) return {Equal, NotEqual, IsBlank, IsNotBlank};
  ops.insert(ops.end(), {Less, LessEqual, Greater, GreaterEqual, Between, NotBetween, In, NotIn});
  if (kind == ValueKind::Text) {
    ops.insert(ops.end(), {Like, NotLike, BeginsWith, NotBeginsWith, EndsWith, NotEndsWith,
                           Contains, NotContains});
  }
  if (kind == ValueKind::Date) {
    ops.insert(ops.end(), {Yesterday, Today, Tomorrow, LastWeek, LastMonth, LastYear, ThisWeek,
                           ThisMonth, ThisYear, NextWeek, NextMonth, NextYear});
  }
  ops.insert(ops.end(), {IsBlank, IsNotBlank});
  return ops;
}

std::optional<int> CompareValues(const QVariant& a, const QVariant& b) { return Compare(a, b); }

bool IsBlank(const QVariant& value) {
  // Whitespace-only text and zero are not blank.
  return !value.isValid() || value.isNull() ||
         (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

ValueKind KindOf(const QVariant& value) {
  if (value.typeId() == QMetaType::Bool) return ValueKind::Boolean;
  if (IsNumberType(value)) return ValueKind::Number;
  if (IsDateType(value)) return ValueKind::Date;
  return ValueKind::Text;
}

std::optional<QVariant> ParseValue(const QString& text, ValueKind kind) {
  switch (kind) {
    case ValueKind::Number: {
      const auto number = ToNumber(text);
      return number ? std::optional<QVariant>(*number) : std::nullopt;
    }
    case ValueKind::Date: {
      const auto date = ToDate(text);
      return date ? std::optional<QVariant>(*date) : std::nullopt;
    }
    case ValueKind::Boolean: {
      const QString t = text.trimmed().toLower();
      if (t == QStringLiteral("1") || t == QStringLiteral("true")) return QVariant(true);
      if (t == QStringLiteral("0") || t == QStringLiteral("false")) return QVariant(false);
      return std::nullopt;
    }
    case ValueKind::Text:
      // Text always parses, even when it is empty.
      return QVariant(text);
  }
  return std::nullopt;
}

QString ValueText(const QVariant& value) {
  if (IsBlank(value)) return {};
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      // Doubles are shown in the user's locale with up to 15 significant digits.
      return QLocale().toString(value.toDouble(), 'g', 15);
    case QMetaType::QDate:
      return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
      return QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
    default:
      return value.toString();
  }
}

bool Matches(const FilterNode& filter, const FieldValue& value, QDate today) {
  if (!filter.is_group) return ConditionMatches(filter, value(filter.field), today);
  // And and NotAnd need every item to hit, while Or and NotOr need just one. The loop stops at the
  // first item that decides the result.
  const bool any = filter.group == GroupOperator::Or || filter.group == GroupOperator::NotOr;
  const bool negate = filter.group == GroupOperator::NotAnd || filter.group == GroupOperator::NotOr;
  bool result = !any;
  bool tested = false;
  for (const FilterNode& item : filter.items) {
    if (item.IsEmpty()) continue;
    tested = true;
    const bool hit = Matches(item, value, today);
    if (any && hit) {
      result = true;
      break;
    }
    if (!any && !hit) {
      result = false;
      break;
    }
  }
  // A group with nothing to test accepts every row, NotAnd and NotOr included, since the negation
  // is not applied here.
  if (!tested) return true;
  // For example, NotOr over two items with the first one hitting gives a result of true, which the
  // negation turns into false.
  return negate ? !result : result;
}

QString Describe(const FilterNode& filter, const std::function<QString(int field)>& caption) {
  // A condition reads as "[caption] operator", followed by one value, two values joined by the
  // "and" text, or a parenthesised list.
  if (!filter.is_group) {
    QString text =
        u'[' + caption(filter.field) + QStringLiteral("] ") + GridString(OperatorText(filter.op));
    const int count = OperatorValueCount(filter.op);
    if (count == 1) {
      text += u' ' + Quoted(filter.values.value(0));
    } else if (count == 2) {
      text += u' ' + Quoted(filter.values.value(0)) + u' ' + GridString(GridText::DescriptionAnd) +
              u' ' + Quoted(filter.values.value(1));
    } else if (count < 0) {
      QStringList items;
      for (const QVariant& value : filter.values) items << Quoted(value);
      text += QStringLiteral(" (") + items.join(QStringLiteral(", ")) + u')';
    }
    return text;
  }
  QStringList parts;
  for (const FilterNode& item : filter.items) {
    if (item.IsEmpty()) continue;
    const QString part = Describe(item, caption);
    // Subgroups with more than one item are wrapped in parentheses, so that mixed and/or joins
    // read unambiguously.
    parts << (item.is_group && item.items.size() > 1 ? u'(' + part + u')' : part);
  }
  const bool any = filter.group == GroupOperator::Or || filter.group == GroupOperator::NotOr;
  const QString join =
      u' ' + GridString(any ? GridText::DescriptionOr : GridText::DescriptionAnd) + u' ';
  QString text = parts.join(join);
  // The "not" wrapper is added only when something was described, so an empty negated group gives
  // an empty text.
  if (!parts.isEmpty() &&
      (filter.group == GroupOperator::NotAnd || filter.group == GroupOperator::NotOr)) {
    text = GridString(GridText::DescriptionNot) + QStringLiteral(" (") + text + u')';
  }
  return text;
}

QByteArray SaveFilter(const FilterNode& filter) {
  return QJsonDocument(NodeToJson(filter)).toJson(QJsonDocument::Indented);
}

std::optional<FilterNode> LoadFilter(const QByteArray& content) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(content, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  auto node = NodeFromJson(document.object());
  // The top node must be a group; content holding a single condition is rejected.
  if (!node || !node->is_group) return std::nullopt;
  return node;
}

}  // namespace parvex::ui::grid
