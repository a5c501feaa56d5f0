/*
 * Edits a filter as a QTreeWidget in which each group or condition item carries an item widget,
 * with the item's kind held in kKindRole. setFilter rebuilds the tree under a root group from a
 * FilterNode, and read walks it back, parsing each value for its field's kind and failing the
 * whole filter when any value cannot be read. Groups without nodes hold a placeholder hint child
 * that updateHints adds and removes. The buttons add, remove and clear items, open and save filter
 * files, and Apply passes the read filter to the apply_ handler while the dialog stays open.
 */
#include "ui/grid/FilterBuilderDialog.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace parvex::ui::grid {
namespace {

// Hint items are placeholders only; read and removeSelected skip them.
enum ItemKind { kGroup = 1, kCondition = 2, kHint = 3 };
constexpr int kKindRole = Qt::UserRole;
// Holds the group item's GroupOperator as an int, changed by its menu and read back in read().
constexpr int kGroupRole = Qt::UserRole + 1;
// Separates the values of a list operator in its single text box, e.g. "a;b;c" gives three values.
constexpr QChar kListSeparator = u';';

// An item without kind data reads as 0, which matches none of the kinds.
ItemKind KindOfItem(const QTreeWidgetItem* item) {
  return static_cast<ItemKind>(item->data(0, kKindRole).toInt());
}

}  // namespace

FilterBuilderDialog::FilterBuilderDialog(std::vector<FilterField> fields, QWidget* parent)
    : QDialog(parent), fields_(std::move(fields)) {
  setWindowTitle(GridString(GridText::BuilderCaption));
  resize(640, 400);
  auto* layout = new QVBoxLayout(this);
  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  tree_->setColumnCount(1);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(tree_, 1);

  auto* edit_row = new QHBoxLayout;
  // autoDefault is turned off so Enter does not press whichever button has focus; only Ok is made
  // the default below.
  const auto add_button = [&](QBoxLayout* row, GridText text, auto slot) {
    auto* button = new QPushButton(GridString(text), this);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, slot);
    row->addWidget(button);
    return button;
  };
  add_button(edit_row, GridText::BuilderAddCondition, [this] { addCondition(); });
  add_button(edit_row, GridText::BuilderAddGroup, [this] { addGroup(); });
  add_button(edit_row, GridText::BuilderRemoveRow, [this] { removeSelected(); });
  add_button(edit_row, GridText::BuilderClearAll, [this] { clearAll(); });
  edit_row->addStretch();
  layout->addLayout(edit_row);

  auto* bottom = new QHBoxLayout;
  const QString file_filter = FileDialogFilter(GridString(GridText::BuilderFileFilter));
  add_button(bottom, GridText::BuilderOpen, [this, file_filter] {
    const QString path = QFileDialog::getOpenFileName(
        this, GridString(GridText::BuilderOpenCaption), {}, file_filter);
    if (!path.isEmpty()) loadFile(path);
  });
  add_button(bottom, GridText::BuilderSaveAs, [this, file_filter] {
    const QString path =
        QFileDialog::getSaveFileName(this, GridString(GridText::BuilderSaveCaption),
                                     GridString(GridText::BuilderDefaultFileName), file_filter);
    if (!path.isEmpty()) saveFile(path);
  });
  bottom->addStretch();
  add_button(bottom, GridText::ButtonOk, [this] { accept(); })->setDefault(true);
  add_button(bottom, GridText::ButtonCancel, [this] { reject(); });
  // Apply reads the edited filter and warns when a value cannot be read; otherwise it calls the
  // handler, if one is set.
  add_button(bottom, GridText::BuilderApply, [this] {
    const auto edited = filter();
    if (!edited) {
      showInvalid();
    } else if (apply_) {
      apply_(*edited);
    }
  });
  layout->addLayout(bottom);
  // Builds the initial tree so root_ is set before any button or targetGroup can use it.
  setFilter(FilterNode());
}

// A linear search of fields_; null means the field is not offered.
const FilterField* FilterBuilderDialog::fieldInfo(int field) const {
  for (const FilterField& info : fields_) {
    if (info.field == field) return &info;
  }
  return nullptr;
}

// A group without a parent becomes a top-level item. Its menu actions write the chosen operator
// into kGroupRole and relabel the button, so read() later sees the choice.
QTreeWidgetItem* FilterBuilderDialog::newGroup(QTreeWidgetItem* parent, GroupOperator op,
                                               bool root) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
  item->setData(0, kKindRole, kGroup);
  item->setData(0, kGroupRole, static_cast<int>(op));
  auto* widget = new QWidget(tree_);
  auto* row = new QHBoxLayout(widget);
  row->setContentsMargins(2, 0, 2, 0);
  if (root) row->addWidget(new QLabel(GridString(GridText::BuilderRoot), widget));
  auto* op_button = new QToolButton(widget);
  op_button->setObjectName(QStringLiteral("group"));
  op_button->setText(GridString(GroupOperatorText(op)));
  op_button->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(op_button);
  for (const GroupOperator choice :
       {GroupOperator::And, GroupOperator::Or, GroupOperator::NotAnd, GroupOperator::NotOr}) {
    menu->addAction(GridString(GroupOperatorText(choice)), this, [item, op_button, choice] {
      item->setData(0, kGroupRole, static_cast<int>(choice));
      op_button->setText(GridString(GroupOperatorText(choice)));
    });
  }
  op_button->setMenu(menu);
  row->addWidget(op_button);
  row->addWidget(new QLabel(GridString(GridText::BuilderGroupHint), widget));
  row->addStretch();
  tree_->setItemWidget(item, 0, widget);
  item->setExpanded(true);
  // The new group is empty and gets a hint; the parent loses its hint because it now counts this
  // group as a node.
  updateHints(item);
  if (parent) updateHints(parent);
  return item;
}

// parent must be a group item, since the condition is always created as its child. A null
// condition leaves the editors at the first field and its first operator.
QTreeWidgetItem* FilterBuilderDialog::newCondition(QTreeWidgetItem* parent,
                                                   const FilterNode* condition) {
  auto* item = new QTreeWidgetItem(parent);
  item->setData(0, kKindRole, kCondition);
  auto* widget = new QWidget(tree_);
  auto* row = new QHBoxLayout(widget);
  row->setContentsMargins(2, 0, 2, 0);
  auto* field = new QComboBox(widget);
  field->setObjectName(QStringLiteral("field"));
  for (const FilterField& info : fields_) field->addItem(info.caption, info.field);
  auto* op = new QComboBox(widget);
  op->setObjectName(QStringLiteral("operator"));
  auto* first = new QLineEdit(widget);
  first->setObjectName(QStringLiteral("value1"));
  auto* second = new QLineEdit(widget);
  second->setObjectName(QStringLiteral("value2"));
  for (QLineEdit* edit : {first, second}) {
    edit->setPlaceholderText(GridString(GridText::BuilderEmptyValue));
  }
  row->addWidget(field);
  row->addWidget(op);
  row->addWidget(first, 1);
  row->addWidget(second, 1);

  // Refills the operators for the selected field's kind, using Text when the field is not offered,
  // and keeps the previous operator if the new list has it, otherwise the first.
  const auto fill_operators = [this, field, op] {
    const int previous = op->currentData().toInt();
    const FilterField* info = fieldInfo(field->currentData().toInt());
    op->clear();
    for (const FilterOperator choice : OperatorsFor(info ? info->kind : ValueKind::Text)) {
      op->addItem(GridString(OperatorText(choice)), static_cast<int>(choice));
    }
    op->setCurrentIndex(std::max(0, op->findData(previous)));
  };
  // Value count 0 hides both boxes, 2 shows both, and 1 or a list operator (negative) shows only
  // the first.
  const auto show_values = [op, first, second] {
    const int count = OperatorValueCount(static_cast<FilterOperator>(op->currentData().toInt()));
    first->setVisible(count != 0);
    second->setVisible(count == 2);
  };
  connect(field, &QComboBox::currentIndexChanged, this, fill_operators);
  connect(op, &QComboBox::currentIndexChanged, this, show_values);
  fill_operators();
  if (condition) {
    // The field is set first so its signal refills the operator list for that field's kind before
    // the operator is looked up.
    field->setCurrentIndex(std::max(0, field->findData(condition->field)));
    op->setCurrentIndex(std::max(0, op->findData(static_cast<int>(condition->op))));
    // List operators put all values into the first box joined by the separator.
    if (OperatorValueCount(condition->op) < 0) {
      QStringList texts;
      for (const QVariant& value : condition->values) texts << ValueText(value);
      first->setText(texts.join(kListSeparator));
    } else {
      // Missing values give an empty QVariant, shown as whatever ValueText makes of it.
      first->setText(ValueText(condition->values.value(0)));
      second->setText(ValueText(condition->values.value(1)));
    }
  }
  // Called directly because setCurrentIndex may not change the index, and then no signal updates
  // the boxes.
  show_values();
  tree_->setItemWidget(item, 0, widget);
  updateHints(parent);
  return item;
}

// Counts non-hint children; deletes the hint once there is a node and adds one when there is none,
// so a group holds at most one hint.
void FilterBuilderDialog::updateHints(QTreeWidgetItem* group) {
  QTreeWidgetItem* hint = nullptr;
  int nodes = 0;
  for (int i = 0; i < group->childCount(); ++i) {
    if (KindOfItem(group->child(i)) == kHint) {
      hint = group->child(i);
    } else {
      ++nodes;
    }
  }
  if (nodes > 0 && hint) delete hint;
  if (nodes == 0 && !hint) {
    hint = new QTreeWidgetItem(group);
    hint->setData(0, kKindRole, kHint);
    hint->setText(0, GridString(GridText::BuilderAddConditionHint));
    hint->setForeground(0, palette().color(QPalette::PlaceholderText));
  }
  group->setExpanded(true);
}

// A plain condition is wrapped in an And group so the root item is always a group; nested groups
// are added recursively through the std::function, which the lambda needs in order to call itself.
void FilterBuilderDialog::setFilter(const FilterNode& filter) {
  tree_->clear();
  const FilterNode root =
      filter.is_group ? filter : FilterNode::Group(GroupOperator::And, {filter});
  root_ = newGroup(nullptr, root.group, true);
  const std::function<void(QTreeWidgetItem*, const FilterNode&)> add =
      [&](QTreeWidgetItem* parent, const FilterNode& group) {
        for (const FilterNode& node : group.items) {
          if (node.is_group) {
            add(newGroup(parent, node.group, false), node);
          } else {
            newCondition(parent, &node);
          }
        }
      };
  add(root_, root);
  tree_->setCurrentItem(root_);
}

// Walks up from the current item to its nearest group, so a selected condition or hint targets the
// group holding it; with nothing selected the root is used.
QTreeWidgetItem* FilterBuilderDialog::targetGroup() const {
  QTreeWidgetItem* item = tree_->currentItem();
  while (item && KindOfItem(item) != kGroup) item = item->parent();
  return item ? item : root_;
}

QTreeWidgetItem* FilterBuilderDialog::addCondition() {
  QTreeWidgetItem* item = newCondition(targetGroup(), nullptr);
  tree_->setCurrentItem(item);
  return item;
}

QTreeWidgetItem* FilterBuilderDialog::addGroup() {
  QTreeWidgetItem* group = targetGroup();
  QTreeWidgetItem* item = newGroup(group, GroupOperator::And, false);
  tree_->setCurrentItem(item);
  return item;
}

void FilterBuilderDialog::removeSelected() {
  QTreeWidgetItem* item = tree_->currentItem();
  // The root and hint rows cannot be removed; deleting an item removes its whole subtree.
  if (!item || item == root_ || KindOfItem(item) == kHint) return;
  QTreeWidgetItem* parent = item->parent();
  delete item;
  updateHints(parent);
  tree_->setCurrentItem(parent);
}

void FilterBuilderDialog::clearAll() { setFilter(FilterNode()); }

// A group succeeds only when every non-hint child does, so a group with no children reads as an
// empty group. A condition fails when its field is not offered, when a list operator has no
// non-empty entries, or when any value is empty after trimming or cannot be parsed.
std::optional<FilterNode> FilterBuilderDialog::read(QTreeWidgetItem* item) const {
  if (KindOfItem(item) == kGroup) {
    FilterNode group =
        FilterNode::Group(static_cast<GroupOperator>(item->data(0, kGroupRole).toInt()));
    for (int i = 0; i < item->childCount(); ++i) {
      if (KindOfItem(item->child(i)) == kHint) continue;
      auto child = read(item->child(i));
      if (!child) return std::nullopt;
      group.items.push_back(std::move(*child));
    }
    return group;
  }
  QWidget* widget = tree_->itemWidget(item, 0);
  const int field = widget->findChild<QComboBox*>(QStringLiteral("field"))->currentData().toInt();
  const auto op = static_cast<FilterOperator>(
      widget->findChild<QComboBox*>(QStringLiteral("operator"))->currentData().toInt());
  const FilterField* info = fieldInfo(field);
  if (!info) return std::nullopt;
  QStringList texts;
  const int count = OperatorValueCount(op);
  const QString first = widget->findChild<QLineEdit*>(QStringLiteral("value1"))->text();
  const QString second = widget->findChild<QLineEdit*>(QStringLiteral("value2"))->text();
  if (count < 0) {
    texts = first.split(kListSeparator, Qt::SkipEmptyParts);
    if (texts.isEmpty()) return std::nullopt;
  } else if (count >= 1) {
    texts << first;
    if (count == 2) texts << second;
  }
  QVariantList values;
  for (const QString& text : texts) {
    // Text values keep their spaces; for other kinds " 5 " is trimmed to "5" before parsing.
    const QString trimmed = info->kind == ValueKind::Text ? text : text.trimmed();
    const auto value = trimmed.isEmpty() ? std::nullopt : ParseValue(trimmed, info->kind);
    if (!value) return std::nullopt;
    values.append(*value);
  }
  return FilterNode::Condition(field, op, values);
}

std::optional<FilterNode> FilterBuilderDialog::filter() const { return read(root_); }

void FilterBuilderDialog::setApplyHandler(std::function<void(const FilterNode&)> handler) {
  apply_ = std::move(handler);
}

// Returns false so saveFile can return its result directly; the cast only gives the message box a
// non-const parent.
bool FilterBuilderDialog::showInvalid() const {
  QMessageBox::warning(const_cast<FilterBuilderDialog*>(this), windowTitle(),
                       GridString(GridText::InvalidValue));
  return false;
}

void FilterBuilderDialog::accept() {
  if (!filter()) {
    showInvalid();
    return;
  }
  QDialog::accept();
}

bool FilterBuilderDialog::loadFile(const QString& path) {
  QFile file(path);
  std::optional<FilterNode> loaded;
  if (file.open(QIODevice::ReadOnly)) loaded = LoadFilter(file.readAll());
  // Every condition's field must be one of fields_; all_of makes an empty group count as known.
  const std::function<bool(const FilterNode&)> known = [&](const FilterNode& node) {
    if (!node.is_group) return fieldInfo(node.field) != nullptr;
    return std::all_of(node.items.begin(), node.items.end(), known);
  };
  // A file that cannot be opened or parsed, or one using unknown fields, gives the same warning
  // and leaves the tree unchanged.
  if (!loaded || !known(*loaded)) {
    QMessageBox::warning(this, GridString(GridText::ImportError),
                         GridString(GridText::BuilderCantBuild));
    return false;
  }
  setFilter(*loaded);
  return true;
}

bool FilterBuilderDialog::saveFile(const QString& path) {
  const auto edited = filter();
  if (!edited) return showInvalid();
  QSaveFile file(path);
  // QSaveFile replaces the target only on commit, so a failed open, write or commit leaves any
  // existing file as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(SaveFilter(*edited)) < 0 || !file.commit()) {
    QMessageBox::warning(this, windowTitle(), GridString(GridText::CantCreateExportFile));
    return false;
  }
  return true;
}

}  // namespace parvex::ui::grid
