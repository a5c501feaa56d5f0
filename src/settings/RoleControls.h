#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace parvex::settings {

/// The state of the layer-role controls of the main window, by control name: the layer names
/// each offers and what is chosen. `cbLYR…` controls are check-lists (several layers, value
/// "A;B" from the checked captions in item order); `cxLYR…` controls are combos with free text
/// (value = the text, which need not name an offered layer).
///
/// The window's widgets bind to it by name and follow `ItemsChanged`/`ValueChanged`; without
/// a window the command-line runner and the tests fill it from the project. The controls exist
/// in the order of `RoleCatalogue::Roles()`, their creation order.
///
/// Every member taking a control name throws `std::invalid_argument` for a name that is not a
/// role control.
class RoleControls : public QObject {
  Q_OBJECT

 public:
  explicit RoleControls(QObject* parent = nullptr);
  ~RoleControls() override;

  /// Every role control, in creation order.
  QStringList ControlNames() const;
  bool Has(const QString& control) const;
  /// True for a check-list (`cbLYR…`), false for a combo (`cxLYR…`).
  bool IsMulti(const QString& control) const;

  /// The offered layer names, in list order.
  QStringList Items(const QString& control) const;
  /// Empties the list of every control; check marks go with their items, combo texts stay.
  void ClearItems();
  /// Appends a layer name to every control's list (unchecked in the check-lists).
  void AppendItemToAll(const QString& name);
  /// Appends the names, in their order, to every control's list (one notice per control).
  void AppendItemsToAll(const QStringList& names);
  /// Replaces the list of one control; check marks are dropped, a combo's text stays.
  void SetItems(const QString& control, const QStringList& items);

  /// Check-lists: the check mark of the item at `index`. \throws std::out_of_range.
  bool IsItemChecked(const QString& control, int index) const;
  void SetItemChecked(const QString& control, int index, bool checked);
  /// Check-lists: the captions of the checked items in item order; combos: the text when it is
  /// not empty.
  QStringList CheckedItems(const QString& control) const;

  /// Combos: the text; check-lists: the same as `Value`.
  QString Text(const QString& control) const;
  /// Combos: sets the text. Check-lists: the same as `SetValue`.
  void SetText(const QString& control, const QString& text);

  /// What the window gives as the control's value: the checked captions joined with ";", or
  /// the combo's text.
  QString Value(const QString& control) const;
  /// Check-lists: checks exactly the items whose captions are among the ";"-separated parts of
  /// `value` (other names are dropped). Combos: sets the text as given.
  void SetValue(const QString& control, const QString& value);

 signals:
  /// The list of offered names of a control changed (check marks may have gone with it).
  void ItemsChanged(const QString& control);
  /// The check marks or the text of a control changed.
  void ValueChanged(const QString& control);

 private:
  struct Control {
    QString name;
    bool multi = false;
    QStringList items;
    std::vector<bool> checked;
    QString text;
  };
  Control& Find(const QString& control);
  const Control& Find(const QString& control) const;

  std::vector<Control> controls_;
};

}  // namespace parvex::settings
