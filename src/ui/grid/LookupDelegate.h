#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

namespace parvex::ui::grid {

/// Edits a key field with a drop-down that shows, for each row of a lookup model, the text of
/// its text field and stores the value of its key field. The cell shows the text for its key.
/// A mouse wheel over the editor never changes the value: it is reported through
/// wheelOverEditor so that the grid can scroll instead.
class LookupDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  LookupDelegate(QAbstractItemModel* lookup, int key_field, int text_field,
                 QObject* parent = nullptr);

  /// The lookup text for a key; empty for a blank key, the key itself when the lookup has no row
  /// with it.
  QString textForKey(const QVariant& key) const;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 signals:
  void wheelOverEditor(int angle_delta);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int rowForKey(const QVariant& key) const;

  QPointer<QAbstractItemModel> lookup_;
  int key_field_;
  int text_field_;
};

}  // namespace parvex::ui::grid
