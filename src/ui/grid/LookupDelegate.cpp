/*
 * Shows and edits a key column through a lookup model, with each cell showing the lookup text for
 * its key. The delegate never copies the lookup: rowForKey scans it row by row on every paint and
 * every editor load. The combo box editor uses the lookup itself as its model, so a combo index is
 * a lookup row, and setModelData turns it back into a key. Wheel events over the editor are caught
 * by the delegate's own event filter and passed on as a signal rather than changing the selection.
 */
#include "ui/grid/LookupDelegate.h"

#include <QComboBox>
#include <QWheelEvent>

#include "ui/grid/GridFilter.h"

namespace parvex::ui::grid {

LookupDelegate::LookupDelegate(QAbstractItemModel* lookup, int key_field, int text_field,
                               QObject* parent)
    : QStyledItemDelegate(parent),
      lookup_(lookup),
      key_field_(key_field),
      text_field_(text_field) {}

// Linear scan; a blank key or a lookup that is gone (the QPointer is null) gives -1. Each
// candidate is tested against an Equal condition on field 0 by feeding it in as field 0's value,
// so keys compare by the grid filter's equality rule rather than by QVariant ==.
int LookupDelegate::rowForKey(const QVariant& key) const {
  if (!lookup_ || IsBlank(key)) return -1;
  const FilterNode same = FilterNode::Condition(0, FilterOperator::Equal, {key});
  for (int row = 0; row < lookup_->rowCount(); ++row) {
    const QVariant candidate = lookup_->index(row, key_field_).data(Qt::EditRole);
    if (Matches(same, [&](int) { return candidate; })) return row;
  }
  return -1;
}

QString LookupDelegate::textForKey(const QVariant& key) const {
  const int row = rowForKey(key);
  // A key with no lookup row is shown through ValueText rather than as an empty cell.
  if (row < 0) return ValueText(key);
  return lookup_->index(row, text_field_).data(Qt::DisplayRole).toString();
}

void LookupDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // The base fills the option first; only the text is then replaced, so the rest of the cell's
  // styling stays.
  option->text = textForKey(index.data(Qt::EditRole));
}

QWidget* LookupDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex&) const {
  auto* combo = new QComboBox(parent);
  if (lookup_) {
    combo->setModel(lookup_);
    combo->setModelColumn(text_field_);
  }
  // createEditor is const, so the cast is needed to install the delegate as the combo's event
  // filter.
  combo->installEventFilter(const_cast<LookupDelegate*>(this));
  return combo;
}

void LookupDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // A key with no lookup row gives -1, which leaves the combo with no selection.
  static_cast<QComboBox*>(editor)->setCurrentIndex(rowForKey(index.data(Qt::EditRole)));
}

void LookupDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
  const int row = static_cast<QComboBox*>(editor)->currentIndex();
  // No selection or a lookup that is gone leaves the cell's value untouched.
  if (!lookup_ || row < 0) return;
  model->setData(index, lookup_->index(row, key_field_).data(Qt::EditRole), Qt::EditRole);
}

bool LookupDelegate::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel && qobject_cast<QComboBox*>(watched)) {
    // Returning true keeps the combo from changing its selection on the wheel.
    emit wheelOverEditor(static_cast<QWheelEvent*>(event)->angleDelta().y());
    event->accept();
    return true;
  }
  return QStyledItemDelegate::eventFilter(watched, event);
}

}  // namespace parvex::ui::grid
