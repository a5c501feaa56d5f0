#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

class QStandardItemModel;

namespace parvex::ui {

/// A drop-down list whose items carry check boxes. Its value is the captions of the checked
/// items, in item order, joined with ";". The closed box shows that value, or the empty text
/// when nothing is checked. Clicking an item toggles it and leaves the list open.
class CheckListCombo : public QComboBox {
  Q_OBJECT

 public:
  explicit CheckListCombo(QWidget* parent = nullptr);

  /// Replaces the items by unchecked items with these captions.
  void SetItems(const QStringList& captions);
  void ClearItems();
  QStringList Items() const;

  bool IsItemChecked(int index) const;
  void SetItemChecked(int index, bool checked);

  QStringList CheckedItems() const;
  /// The checked captions joined with ";".
  QString Value() const;
  /// Checks the items whose captions appear among the ";"-separated names and unchecks all
  /// others; names that are no item's caption are dropped.
  void SetValue(const QString& value);

  QString EmptyText() const { return empty_text_; }
  void SetEmptyText(const QString& text);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  /// The set of checked items changed (by the user or by a call).
  void ValueChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString DisplayText() const;
  void Toggle(int index);

  QStandardItemModel* model_;
  QString empty_text_;
  bool bulk_ = false;
};

}  // namespace parvex::ui
