#pragma once

#include <QDialog>

class QListWidget;
class QTabWidget;

namespace parvex::ui::grid {

class GridView;

/// Lets the user show, hide and move a grid's columns and bands, and show or hide its special
/// rows (footer, row indicator, group-by box, new-item row, filter box). Applied on OK.
class GridCustomizationDialog : public QDialog {
  Q_OBJECT

 public:
  explicit GridCustomizationDialog(GridView* grid, QWidget* parent = nullptr);

  QTabWidget* tabs() const { return tabs_; }
  QListWidget* columnList() const { return columns_; }
  QListWidget* bandList() const { return bands_; }
  QListWidget* rowList() const { return rows_; }

  void accept() override;

 private:
  GridView* grid_;
  QTabWidget* tabs_;
  QListWidget* columns_;
  QListWidget* bands_;
  QListWidget* rows_;
};

}  // namespace parvex::ui::grid
