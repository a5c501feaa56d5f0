/*
 * Draws a boolean cell as a check box centred over the usual item background, and flips the stored
 * value when the cell is editable and the user releases the left mouse button inside it or presses
 * Space. createEditor returns null, so the view never opens an editor and every change goes
 * through editorEvent and setData.
 */
#include "ui/grid/CheckBoxDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace parvex::ui::grid {

void CheckBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QStyleOptionViewItem background = option;
  initStyleOption(&background, index);
  // Clearing the text keeps the cell's display text from being drawn under the box, while
  // selection and background are still painted.
  background.text.clear();
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

  QStyleOptionButton box;
  const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget),
                   style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget));
  // Centres the indicator in the cell; e.g. a cell at (0,0) sized 100x20 has centre (49,9), so a
  // 13x13 indicator starts at (43,3).
  box.rect = QRect(option.rect.center() - QPoint(size.width() / 2, size.height() / 2), size);
  box.state = (index.data(Qt::EditRole).toBool() ? QStyle::State_On : QStyle::State_Off) |
              ((index.flags() & Qt::ItemIsEditable) ? QStyle::State_Enabled : QStyle::State_None);
  style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

// Integer-typed values give QVariant int 0 or 1, so 5 becomes 0 and 0 becomes 1; any other type,
// including bool, gives a bool.
QVariant CheckBoxDelegate::Toggled(const QVariant& current) {
  const bool next = !current.toBool();
  switch (current.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
      return QVariant(next ? 1 : 0);
    default:
      return QVariant(next);
  }
}

bool CheckBoxDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
  // Non-editable cells return false for every event, so the view handles them as usual.
  if (!(index.flags() & Qt::ItemIsEditable)) return false;
  if (event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint())) {
      return false;
    }
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    // A double-click is consumed without toggling, so the view takes no action of its own on it;
    // only the release and Space branches reach the write below.
    return true;
  } else if (event->type() == QEvent::KeyPress) {
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space) return false;
  } else {
    return false;
  }
  // The result is whatever the model returns from setData, so a model that refuses the value
  // leaves the box unchanged.
  return model->setData(index, Toggled(index.data(Qt::EditRole)), Qt::EditRole);
}

}  // namespace parvex::ui::grid
