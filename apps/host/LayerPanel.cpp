/*
 * A dock list of the drawing's layers, filled by ShowLayers from summary rows. Each row stores its
 * layer index as user data on the index column, and both the check-box handler and RowOf read it
 * back. The filling_ flag silences itemChanged while rows are rebuilt, so only user toggles of the
 * Visible column emit VisibilityChanged.
 */
#include "LayerPanel.h"

#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <functional>

#include "drawing/AciColours.h"

namespace parvex::desktop {

using drawing::AciColour;

namespace {

// drawRect(0, 0, 13, 13) with a one-pixel pen covers pixels 0 to 13, so the outlined swatch fills
// the 14 by 14 pixmap exactly.
QIcon Swatch(int colour) {
  QPixmap pixmap(14, 14);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(90, 90, 90));
  painter.setBrush(AciColour(colour));
  painter.drawRect(0, 0, 13, 13);
  return QIcon(pixmap);
}

// Compares every field in order, so a reordered list or a changed object count counts as
// different.
bool SameRows(const std::vector<LayerRow>& a, const std::vector<LayerRow>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].index != b[i].index || a[i].name != b[i].name || a[i].colour != b[i].colour ||
        a[i].objects != b[i].objects) {
      return false;
    }
  }
  return true;
}

}  // namespace

LayerPanel::LayerPanel(QWidget* parent) : QDockWidget(tr("Layers"), parent) {
  setObjectName(QStringLiteral("layerPanel"));
  tree_ = new QTreeWidget(this);
  tree_->setRootIsDecorated(false);
  tree_->setUniformRowHeights(true);
  tree_->setHeaderLabels({tr("#"), tr("Name"), tr("Colour"), tr("Visible"), tr("Objects")});
  tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tree_->header()->setStretchLastSection(false);
  tree_->header()->setMinimumSectionSize(24);
  tree_->setMinimumWidth(330);
  setWidget(tree_);
  connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (filling_ || column != kVisibleColumn) return;
    emit VisibilityChanged(item->data(kIndexColumn, Qt::UserRole).toInt(),
                           item->checkState(kVisibleColumn) == Qt::Checked);
  });
}

void LayerPanel::ShowLayers(const std::vector<LayerRow>& layers,
                            const std::function<bool(int)>& visible) {
  // The rebuild is skipped only when the rows match and the tree still holds that many items. A
  // rebuild takes every check state from visible().
  if (SameRows(layers, shown_) && tree_->topLevelItemCount() == static_cast<int>(layers.size())) {
    return;
  }
  // setCheckState below fires itemChanged; filling_ keeps those calls from emitting
  // VisibilityChanged.
  filling_ = true;
  tree_->clear();
  for (const LayerRow& row : layers) {
    auto* item = new QTreeWidgetItem(tree_);
    item->setText(kIndexColumn, QString::number(row.index));
    item->setData(kIndexColumn, Qt::UserRole, row.index);
    item->setTextAlignment(kIndexColumn, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(kNameColumn, row.name);
    item->setIcon(kColourColumn, Swatch(row.colour));
    item->setText(kColourColumn, QString::number(row.colour));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(kVisibleColumn, visible(row.index) ? Qt::Checked : Qt::Unchecked);
    item->setText(kObjectsColumn, QString::number(row.objects));
    item->setTextAlignment(kObjectsColumn, Qt::AlignRight | Qt::AlignVCenter);
  }
  // Remembered for the next comparison in ShowLayers.
  shown_ = layers;
  filling_ = false;
}

// A linear search by the stored index; null when no row has it.
QTreeWidgetItem* LayerPanel::RowOf(int layer) const {
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = tree_->topLevelItem(i);
    if (item->data(kIndexColumn, Qt::UserRole).toInt() == layer) return item;
  }
  return nullptr;
}

}  // namespace parvex::desktop
