/*
 * Builds a three-tab dialog from a grid's current state and writes the user's choices back only
 * when OK is pressed. Each tab is a list of checkable items, where checked means visible and the
 * item's id sits under kIdRole. The constructor fills the columns, bands and special-rows lists
 * from the grid's getters. The grid is left untouched until accept(), which applies band
 * visibility, then column visibility and position, then band order, then the special rows. Cancel
 * therefore needs no undo.
 */
#include "ui/grid/GridCustomizationDialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/grid/GridText.h"
#include "ui/grid/GridView.h"

namespace parvex::ui::grid {
namespace {

// Each item carries its id here: a grid column, a band index or a Row value. accept() reads ids
// rather than texts or positions, which drags can change.
constexpr int kIdRole = Qt::UserRole;

// Movable lists let the user reorder items by dragging within the list; the others keep the order
// in which items were added.
QListWidget* NewList(QWidget* parent, bool movable) {
  auto* list = new QListWidget(parent);
  if (movable) {
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setDefaultDropAction(Qt::MoveAction);
  }
  return list;
}

// The item is appended and made user-checkable, with its check box showing the grid's current
// visibility.
QListWidgetItem* AddItem(QListWidget* list, const QString& text, int id, bool checked) {
  auto* item = new QListWidgetItem(text, list);
  item->setData(kIdRole, id);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  return item;
}

// Ids of the special-row items. accept() switches on them, so each only needs to be distinct.
enum Row { kFooter, kIndicator, kGroupByBox, kNewItemRow, kFilterBox };

}  // namespace

GridCustomizationDialog::GridCustomizationDialog(GridView* grid, QWidget* parent)
    : QDialog(parent), grid_(grid) {
  setWindowTitle(GridString(GridText::CustomizationCaption));
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  layout->addWidget(tabs_);

  columns_ = NewList(this, true);
  // Items are added in the grid's visual order, so at first a column's list row equals its
  // on-screen position.
  for (const int column : grid->visualColumns()) {
    QListWidgetItem* item =
        AddItem(columns_, grid->columnCaption(column), column, grid->isColumnVisible(column));
    // Clearing the drag flag keeps the user from picking up a column the grid does not allow to
    // move.
    if (!grid->isColumnMovable(column)) item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
  }
  tabs_->addTab(columns_, GridString(GridText::CustomizationColumns));

  bands_ = NewList(this, true);
  for (int band = 0; band < grid->bandCount(); ++band) {
    AddItem(bands_, grid->bandCaption(band), band, grid->isBandVisible(band));
  }
  tabs_->addTab(bands_, GridString(GridText::CustomizationBands));
  // Tab 1 is the bands tab, the second one added. It is disabled when the grid has no bands,
  // because its list is then empty.
  tabs_->setTabEnabled(1, grid->bandCount() > 0);

  rows_ = NewList(this, false);
  AddItem(rows_, GridString(GridText::RowsFooter), kFooter, grid->isFooterVisible());
  AddItem(rows_, GridString(GridText::RowsIndicator), kIndicator, grid->isIndicatorVisible());
  AddItem(rows_, GridString(GridText::RowsGroupByBox), kGroupByBox, grid->isGroupByBoxVisible());
  AddItem(rows_, GridString(GridText::RowsNewItemRow), kNewItemRow, grid->isNewItemRowVisible());
  // Checked only for Always. accept() writes an unchecked box back as NonEmpty, so any other
  // setting becomes NonEmpty on OK.
  AddItem(rows_, GridString(GridText::RowsFilterBox), kFilterBox,
          grid->filterBoxVisibility() == FilterBoxVisibility::Always);
  tabs_->addTab(rows_, GridString(GridText::CustomizationRows));

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(GridString(GridText::ButtonOk), QDialogButtonBox::AcceptRole);
  buttons->addButton(GridString(GridText::ButtonCancel), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &GridCustomizationDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &GridCustomizationDialog::reject);
  layout->addWidget(buttons);
}

void GridCustomizationDialog::accept() {
  for (int band = 0; band < bands_->count(); ++band) {
    const QListWidgetItem* item = bands_->item(band);
    grid_->setBandVisible(item->data(kIdRole).toInt(), item->checkState() == Qt::Checked);
  }
  // Columns are placed top to bottom, each at its list row. For example, the list C, A, B gives C
  // position 0, then A position 1, then B position 2.
  for (int visual = 0; visual < columns_->count(); ++visual) {
    const QListWidgetItem* item = columns_->item(visual);
    const int column = item->data(kIdRole).toInt();
    grid_->setColumnVisible(column, item->checkState() == Qt::Checked);
    grid_->moveColumn(column, visual);
  }
  std::vector<int> band_order;
  for (int i = 0; i < bands_->count(); ++i)
    band_order.push_back(bands_->item(i)->data(kIdRole).toInt());
  // Band ids are passed in list order, giving the order the user dragged them into.
  grid_->orderBands(band_order);
  for (int i = 0; i < rows_->count(); ++i) {
    const QListWidgetItem* item = rows_->item(i);
    const bool on = item->checkState() == Qt::Checked;
    switch (item->data(kIdRole).toInt()) {
      case kFooter:
        grid_->setFooterVisible(on);
        break;
      case kIndicator:
        grid_->setIndicatorVisible(on);
        break;
      case kGroupByBox:
        grid_->setGroupByBoxVisible(on);
        break;
      case kNewItemRow:
        grid_->setNewItemRowVisible(on);
        break;
      case kFilterBox:
        grid_->setFilterBoxVisibility(on ? FilterBoxVisibility::Always
                                         : FilterBoxVisibility::NonEmpty);
        break;
    }
  }
  // Closes the dialog with the Accepted result after all the changes have been applied.
  QDialog::accept();
}

}  // namespace parvex::ui::grid
