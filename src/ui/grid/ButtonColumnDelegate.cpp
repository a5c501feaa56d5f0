/*
 * Draws each cell of its column as a raised push button with one fixed caption, ignoring the
 * cell's data. A left-button release inside the cell, or a Space or Select key press, becomes a
 * clicked(index) signal. editorEvent returns true for these so the view takes no further action,
 * and returns false for every other event.
 */
#include "ui/grid/ButtonColumnDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace parvex::ui::grid {

ButtonColumnDelegate::ButtonColumnDelegate(QString caption, QObject* parent)
    : QStyledItemDelegate(parent), caption_(std::move(caption)) {}

void ButtonColumnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  QStyleOptionButton button;
  // The 1-pixel inset keeps the buttons in neighbouring rows from touching. The state is always
  // enabled and raised, so a pressed look is never drawn.
  button.rect = option.rect.adjusted(1, 1, -1, -1);
  button.text = caption_;
  button.state = QStyle::State_Enabled | QStyle::State_Raised;
  const QWidget* widget = option.widget;
  // Falls back to the application style when the option carries no widget.
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

bool ButtonColumnDelegate::editorEvent(QEvent* event, QAbstractItemModel*,
                                       const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
  switch (event->type()) {
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint())) {
        return false;
      }
      emit clicked(index);
      return true;
    }
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
      emit clicked(index);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace parvex::ui::grid
