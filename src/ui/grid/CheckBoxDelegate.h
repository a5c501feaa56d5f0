#pragma once

#include <QStyledItemDelegate>

namespace parvex::ui::grid {

/// Shows a field's truth value as a check box and toggles it on click or space.
class CheckBoxDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override {
    return nullptr;
  }

  /// The value written when a cell holding `current` is toggled: the opposite truth value, in
  /// the same type as the stored value (numbers stay numbers).
  static QVariant Toggled(const QVariant& current);

 protected:
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

}  // namespace parvex::ui::grid
