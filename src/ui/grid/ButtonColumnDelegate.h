#pragma once

#include <QStyledItemDelegate>

namespace parvex::ui::grid {

/// Draws a push button in every cell of a column and reports clicks on it.
class ButtonColumnDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit ButtonColumnDelegate(QString caption, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override {
    return nullptr;
  }

 signals:
  /// The button of the cell at `index` (of the grid's view model) was clicked.
  void clicked(const QModelIndex& index);

 protected:
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 private:
  QString caption_;
};

}  // namespace parvex::ui::grid
