/*
 * A drop-down of check-box items whose state lives in its own QStandardItemModel. User clicks and
 * Space presses reach Toggle through the event filter, while calls reach SetItemChecked or
 * SetValue. Each check change ends in a repaint and a ValueChanged. bulk_ silences the per-item
 * signal while SetItems and SetValue change many items, so these emit at most once, at the end.
 * paintEvent draws the joined value instead of the current item's text.
 */
#include "ui/CheckListCombo.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace parvex::ui {

namespace {
constexpr char kDelimiter = ';';
}

CheckListCombo::CheckListCombo(QWidget* parent)
    : QComboBox(parent), model_(new QStandardItemModel(this)) {
  setModel(model_);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(8);
  // Mouse releases arrive at the viewport and key presses at the view, hence two filters.
  view()->viewport()->installEventFilter(this);
  view()->installEventFilter(this);
  // Fires for each item whose check state changes outside a bulk update, e.g. from SetItemChecked
  // or Toggle.
  connect(model_, &QStandardItemModel::itemChanged, this, [this](QStandardItem*) {
    if (!bulk_) {
      update();
      emit ValueChanged();
    }
  });
}

void CheckListCombo::SetItems(const QStringList& captions) {
  // New items are all unchecked, so the value only changes if something was checked before;
  // replacing an empty selection emits nothing.
  const bool had_checked = !CheckedItems().isEmpty();
  bulk_ = true;
  model_->clear();
  for (const QString& caption : captions) {
    auto* item = new QStandardItem(caption);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // Set before appendRow, so this raises no itemChanged.
    item->setData(Qt::Unchecked, Qt::CheckStateRole);
    model_->appendRow(item);
  }
  bulk_ = false;
  // No item is current; the closed box shows DisplayText, not the current item.
  setCurrentIndex(-1);
  update();
  if (had_checked) emit ValueChanged();
}

void CheckListCombo::ClearItems() { SetItems({}); }

QStringList CheckListCombo::Items() const {
  QStringList captions;
  for (int row = 0; row < model_->rowCount(); ++row) captions << model_->item(row)->text();
  return captions;
}

bool CheckListCombo::IsItemChecked(int index) const {
  const QStandardItem* item = model_->item(index);
  return item != nullptr && item->checkState() == Qt::Checked;
}

void CheckListCombo::SetItemChecked(int index, bool checked) {
  QStandardItem* item = model_->item(index);
  if (item == nullptr) return;
  const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
  // Writing only on a real change keeps ValueChanged from firing for a no-op.
  if (item->checkState() != state) item->setCheckState(state);
}

QStringList CheckListCombo::CheckedItems() const {
  QStringList checked;
  for (int row = 0; row < model_->rowCount(); ++row) {
    if (model_->item(row)->checkState() == Qt::Checked) checked << model_->item(row)->text();
  }
  return checked;
}

QString CheckListCombo::Value() const { return CheckedItems().join(QLatin1Char(kDelimiter)); }

void CheckListCombo::SetValue(const QString& value) {
  // E.g. "C;;A" yields C and A, which checks items A and C; Value() then reads "A;C" because it
  // follows item order.
  const QStringList names = value.split(QLatin1Char(kDelimiter), Qt::SkipEmptyParts);
  bool changed = false;
  bulk_ = true;
  for (int row = 0; row < model_->rowCount(); ++row) {
    QStandardItem* item = model_->item(row);
    const Qt::CheckState state = names.contains(item->text()) ? Qt::Checked : Qt::Unchecked;
    if (item->checkState() != state) {
      item->setCheckState(state);
      changed = true;
    }
  }
  bulk_ = false;
  update();
  // One signal for the whole call, and none when every item already had its target state.
  if (changed) emit ValueChanged();
}

void CheckListCombo::SetEmptyText(const QString& text) {
  empty_text_ = text;
  update();
}

// The hint does not grow with the captions; the width is at least 60 pixels.
QSize CheckListCombo::sizeHint() const { return minimumSizeHint(); }

QSize CheckListCombo::minimumSizeHint() const {
  QSize size = QComboBox::minimumSizeHint();
  return size.expandedTo(QSize(60, size.height()));
}

QString CheckListCombo::DisplayText() const {
  const QString value = Value();
  return value.isEmpty() ? empty_text_ : value;
}

void CheckListCombo::Toggle(int index) {
  // Rejects -1, which arrives when a click hits no item or the view has no current index.
  if (index < 0 || index >= model_->rowCount()) return;
  SetItemChecked(index, !IsItemChecked(index));
}

void CheckListCombo::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QString text = DisplayText();
  const QRect text_rect =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  // A long value is cut on the right with an ellipsis to fit the edit field.
  option.currentText = fontMetrics().elidedText(text, Qt::ElideRight, text_rect.width());
  option.currentIcon = QIcon();
  // The placeholder colour marks the empty text as not being a value.
  if (Value().isEmpty())
    option.palette.setColor(QPalette::ButtonText, palette().color(QPalette::PlaceholderText));
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool CheckListCombo::eventFilter(QObject* watched, QEvent* event) {
  // Consuming the release keeps the view's own handling from choosing the item and closing the
  // list, so several items can be checked in one opening.
  if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    Toggle(view()->indexAt(mouse->position().toPoint()).row());
    return true;
  }
  if (watched == view() && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Other keys go on to the combo box's normal handling.
    if (key->key() == Qt::Key_Space) {
      Toggle(view()->currentIndex().row());
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}

}  // namespace parvex::ui
