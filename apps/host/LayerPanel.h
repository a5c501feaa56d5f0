#pragma once

#include <QDockWidget>
#include <functional>
#include <vector>

#include "DrawingSummary.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace parvex::desktop {

/// The layers of the open drawing: index, name, colour swatch, a visible check box and the
/// number of objects on each.
class LayerPanel : public QDockWidget {
  Q_OBJECT

 public:
  enum Column { kIndexColumn, kNameColumn, kColourColumn, kVisibleColumn, kObjectsColumn };

  explicit LayerPanel(QWidget* parent = nullptr);

  /// Shows the layers of a summary; check boxes keep their state for layers still there, and
  /// `visible(index)` gives it for new ones. Nothing is rebuilt when the rows are the same.
  void ShowLayers(const std::vector<LayerRow>& layers, const std::function<bool(int)>& visible);
  QTreeWidget* Tree() const { return tree_; }
  /// The row of a layer index, or null.
  QTreeWidgetItem* RowOf(int layer) const;

 signals:
  void VisibilityChanged(int layer, bool visible);

 private:
  QTreeWidget* tree_;
  std::vector<LayerRow> shown_;
  bool filling_ = false;
};

}  // namespace parvex::desktop
