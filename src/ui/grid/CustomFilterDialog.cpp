/*
 * Builds a dialog with two rows, each an operator combo and an editable value combo, joined by AND
 * or OR radio buttons. setFilter shows an existing column filter in those rows, and filter() turns
 * the rows back into one condition or a two-item group for field_. Typed value text is parsed with
 * ParseValue for kind_, while a picked list entry keeps its stored data. accept reads both rows
 * only to check that their values can be read, and keeps the dialog open when one cannot.
 */
#include "ui/grid/CustomFilterDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace parvex::ui::grid {

CustomFilterDialog::CustomFilterDialog(const QString& column_caption, int field, ValueKind kind,
                                       std::vector<std::pair<QString, QVariant>> values,
                                       QWidget* parent)
    : QDialog(parent), field_(field), kind_(kind) {
  setWindowTitle(GridString(GridText::CustomFilterCaption));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(GridString(GridText::CustomFilterShowRowsWhere), this));
  auto* caption = new QLabel(column_caption, this);
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  layout->addWidget(caption);

  auto* conditions = new QGridLayout;
  for (int i = 0; i < 2; ++i) {
    Row& row = rows_[i];
    row.op = new QComboBox(this);
    row.op->setObjectName(QStringLiteral("operator%1").arg(i + 1));
    // The blank first entry carries -1, meaning the row has no condition; condition() returns
    // nothing for it.
    row.op->addItem(QString(), -1);
    for (const FilterOperator op : OperatorsFor(kind)) {
      // Only operators taking zero or one value are offered, because a row has a single value box;
      // operators with a value count above one or below zero are left out.
      if (OperatorValueCount(op) > 1 || OperatorValueCount(op) < 0) continue;
      row.op->addItem(GridString(OperatorText(op)), static_cast<int>(op));
    }
    row.value = new QComboBox(this);
    row.value->setObjectName(QStringLiteral("value%1").arg(i + 1));
    row.value->setEditable(true);
    row.value->setMinimumWidth(180);
    for (const auto& [text, value] : values) row.value->addItem(text, value);
    // Index -1 leaves the value box empty instead of preselecting the first distinct value.
    row.value->setCurrentIndex(-1);
    // Rows sit at grid rows 0 and 2, leaving grid row 1 for the AND/OR buttons added below.
    conditions->addWidget(row.op, i * 2, 0);
    conditions->addWidget(row.value, i * 2, 1);
    // Points into the member array rows_, which lives as long as the dialog and so outlives the
    // connection.
    Row* current = &row;
    connect(row.op, &QComboBox::currentIndexChanged, this, [current] {
      const int op = current->op->currentData().toInt();
      // The value box is enabled only for operators that take exactly one value.
      current->value->setEnabled(op >= 0 &&
                                 OperatorValueCount(static_cast<FilterOperator>(op)) == 1);
    });
    // Set explicitly because the blank entry became current before the connection existed, so the
    // handler has not yet run.
    row.value->setEnabled(false);
  }
  auto* join = new QHBoxLayout;
  and_ = new QRadioButton(GridString(GridText::CustomFilterAnd), this);
  and_->setObjectName(QStringLiteral("and"));
  or_ = new QRadioButton(GridString(GridText::CustomFilterOr), this);
  or_->setObjectName(QStringLiteral("or"));
  and_->setChecked(true);
  join->addWidget(and_);
  join->addWidget(or_);
  join->addStretch();
  conditions->addLayout(join, 1, 0, 1, 2);
  layout->addLayout(conditions);

  const QString use = GridString(GridText::CustomFilterUse);
  layout->addWidget(
      new QLabel(use + QStringLiteral(" _ ") + GridString(GridText::CustomFilterSingleChar), this));
  layout->addWidget(new QLabel(
      use + QStringLiteral(" % ") + GridString(GridText::CustomFilterSeriesChars), this));

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(GridString(GridText::ButtonOk), QDialogButtonBox::AcceptRole);
  buttons->addButton(GridString(GridText::ButtonCancel), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &CustomFilterDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CustomFilterDialog::reject);
  layout->addWidget(buttons);
}

void CustomFilterDialog::showCondition(const Row& row, const FilterNode& condition) {
  // findData gives -1 for an operator this row does not offer, which leaves the operator box with
  // no selection.
  row.op->setCurrentIndex(row.op->findData(static_cast<int>(condition.op)));
  if (OperatorValueCount(condition.op) != 1) return;
  const QVariant value = condition.values.value(0);
  // A list entry equal to the value is selected so its stored data is used again; otherwise the
  // value's text is typed into the box.
  for (int i = 0; i < row.value->count(); ++i) {
    const auto c = CompareValues(row.value->itemData(i), value);
    if (c && *c == 0) {
      row.value->setCurrentIndex(i);
      return;
    }
  }
  row.value->setCurrentText(ValueText(value));
}

// Only one condition, or an And or Or group of at most two plain conditions, is shown; any other
// filter leaves the rows as built.
void CustomFilterDialog::setFilter(const std::optional<FilterNode>& filter) {
  if (!filter) return;
  if (!filter->is_group) {
    showCondition(rows_[0], *filter);
    return;
  }
  if (filter->items.size() > 2 || filter->group == GroupOperator::NotAnd ||
      filter->group == GroupOperator::NotOr) {
    return;
  }
  for (const FilterNode& item : filter->items) {
    if (item.is_group) return;
  }
  for (size_t i = 0; i < filter->items.size(); ++i) showCondition(rows_[i], filter->items[i]);
  (filter->group == GroupOperator::Or ? or_ : and_)->setChecked(true);
}

// A zero-value operator gives a condition with no values. A selected entry whose text is unchanged
// gives its stored data; edited, typed or empty text is parsed, and a failure clears *valid,
// leaving it untouched otherwise.
std::optional<FilterNode> CustomFilterDialog::condition(const Row& row, bool* valid) const {
  const int op_code = row.op->currentData().toInt();
  if (op_code < 0) return std::nullopt;
  const auto op = static_cast<FilterOperator>(op_code);
  if (OperatorValueCount(op) == 0) return FilterNode::Condition(field_, op);
  const int index = row.value->currentIndex();
  const QString text = row.value->currentText();
  if (index >= 0 && row.value->itemText(index) == text) {
    return FilterNode::Condition(field_, op, {row.value->itemData(index)});
  }
  const auto value = text.isEmpty() ? std::nullopt : ParseValue(text, kind_);
  if (!value) {
    *valid = false;
    return std::nullopt;
  }
  return FilterNode::Condition(field_, op, {*value});
}

// The validity flag is ignored here, so a row with an unreadable value is simply left out; a
// single condition is returned on its own rather than in a group.
std::optional<FilterNode> CustomFilterDialog::filter() const {
  bool valid = true;
  std::vector<FilterNode> items;
  for (const Row& row : rows_) {
    if (auto item = condition(row, &valid)) items.push_back(std::move(*item));
  }
  if (items.empty()) return std::nullopt;
  if (items.size() == 1) return items.front();
  return FilterNode::Group(or_->isChecked() ? GroupOperator::Or : GroupOperator::And,
                           std::move(items));
}

void CustomFilterDialog::accept() {
  bool valid = true;
  // condition() runs only for its effect on valid; the nodes it returns are discarded.
  for (const Row& row : rows_) condition(row, &valid);
  if (!valid) {
    QMessageBox::warning(this, windowTitle(), GridString(GridText::InvalidValue));
    return;
  }
  QDialog::accept();
}

}  // namespace parvex::ui::grid
