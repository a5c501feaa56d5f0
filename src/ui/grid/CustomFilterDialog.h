#pragma once

#include <QDialog>
#include <optional>
#include <utility>
#include <vector>

#include "ui/grid/GridFilter.h"

class QComboBox;
class QRadioButton;

namespace parvex::ui::grid {

/// The custom filter of one column: up to two conditions joined by AND or OR.
class CustomFilterDialog : public QDialog {
  Q_OBJECT

 public:
  /// `values` are the column's distinct values with their display texts, offered in the value
  /// boxes.
  CustomFilterDialog(const QString& column_caption, int field, ValueKind kind,
                     std::vector<std::pair<QString, QVariant>> values, QWidget* parent = nullptr);

  /// Shows an existing column filter when it is one condition or two joined by AND or OR.
  void setFilter(const std::optional<FilterNode>& filter);
  /// The conditions entered; empty when none is chosen. Values that cannot be read are left out.
  std::optional<FilterNode> filter() const;

  void accept() override;

 private:
  struct Row {
    QComboBox* op;
    QComboBox* value;
  };
  std::optional<FilterNode> condition(const Row& row, bool* valid) const;
  void showCondition(const Row& row, const FilterNode& condition);

  int field_;
  ValueKind kind_;
  Row rows_[2];
  QRadioButton* and_;
  QRadioButton* or_;
};

}  // namespace parvex::ui::grid
