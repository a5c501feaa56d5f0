#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "ui/grid/GridFilter.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace parvex::ui::grid {

/// A field the filter builder offers.
struct FilterField {
  int field;
  QString caption;
  ValueKind kind;
};

/// Edits a whole filter as a tree of groups and conditions, and opens and saves filter files.
class FilterBuilderDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FilterBuilderDialog(std::vector<FilterField> fields, QWidget* parent = nullptr);

  void setFilter(const FilterNode& filter);
  /// The filter as edited; empty when a value cannot be read for its field.
  std::optional<FilterNode> filter() const;
  /// Called with the filter when the user presses Apply.
  void setApplyHandler(std::function<void(const FilterNode&)> handler);

  /// Reads a filter file into the builder. Shows the import error and returns false when the
  /// file holds no filter over the offered fields.
  bool loadFile(const QString& path);
  /// Writes the edited filter to a filter file; shows an error and returns false when it cannot.
  bool saveFile(const QString& path);

  /// Adds a condition (or a group) to the selected group, or to the group of the selected
  /// condition; returns the new tree item.
  QTreeWidgetItem* addCondition();
  QTreeWidgetItem* addGroup();
  void removeSelected();
  void clearAll();
  QTreeWidget* tree() const { return tree_; }

  void accept() override;

 private:
  QTreeWidgetItem* newGroup(QTreeWidgetItem* parent, GroupOperator op, bool root);
  QTreeWidgetItem* newCondition(QTreeWidgetItem* parent, const FilterNode* condition);
  QTreeWidgetItem* targetGroup() const;
  void updateHints(QTreeWidgetItem* group);
  std::optional<FilterNode> read(QTreeWidgetItem* item) const;
  const FilterField* fieldInfo(int field) const;
  bool showInvalid() const;

  std::vector<FilterField> fields_;
  QTreeWidget* tree_;
  QTreeWidgetItem* root_ = nullptr;
  std::function<void(const FilterNode&)> apply_;
};

}  // namespace parvex::ui::grid
