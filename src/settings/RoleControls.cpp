/*
 * Keeps, for each role control, its offered layer names, check marks and free text in one vector
 * built from the catalogue's roles. Members find a control by exact name with a linear search and
 * raise ItemsChanged or ValueChanged only when something actually changed. The code that replaces
 * or extends items keeps the check-mark vector the same length as the items. Combos keep their
 * text apart from the item list, so list changes never alter a combo's value.
 */
#include "settings/RoleControls.h"

#include <algorithm>
#include <stdexcept>

#include "settings/RoleCatalogue.h"

namespace parvex::settings {

// One entry per role in catalogue order; lists stay empty until filled.
RoleControls::RoleControls(QObject* parent) : QObject(parent) {
  for (const RoleColumn* role : RoleCatalogue::Roles()) {
    Control control;
    control.name = role->control;
    control.multi = role->kind == ControlKind::MultiLayer;
    controls_.push_back(std::move(control));
  }
}

RoleControls::~RoleControls() = default;

RoleControls::Control& RoleControls::Find(const QString& control) {
  // The const_cast only removes the const added by as_const, because *this is non-const here.
  return const_cast<Control&>(std::as_const(*this).Find(control));
}

const RoleControls::Control& RoleControls::Find(const QString& control) const {
  for (const Control& c : controls_) {
    if (c.name == control) return c;
  }
  // Any unknown name throws, including an empty one.
  throw std::invalid_argument("not a layer-role control: " + control.toStdString());
}

QStringList RoleControls::ControlNames() const {
  QStringList names;
  for (const Control& c : controls_) names << c.name;
  return names;
}

bool RoleControls::Has(const QString& control) const {
  for (const Control& c : controls_) {
    if (c.name == control) return true;
  }
  return false;
}

bool RoleControls::IsMulti(const QString& control) const { return Find(control).multi; }

QStringList RoleControls::Items(const QString& control) const { return Find(control).items; }

void RoleControls::ClearItems() {
  for (Control& c : controls_) {
    // Worked out before clearing, so ValueChanged fires only where a check mark vanished. Combo
    // text stays, so a combo gets at most ItemsChanged.
    const bool had_checks = std::find(c.checked.begin(), c.checked.end(), true) != c.checked.end();
    const bool had_items = !c.items.isEmpty();
    c.items.clear();
    c.checked.clear();
    if (had_items) emit ItemsChanged(c.name);
    if (had_checks) emit ValueChanged(c.name);
  }
}

// Every control gets the name unchecked and one ItemsChanged, whatever its kind.
void RoleControls::AppendItemToAll(const QString& name) {
  for (Control& c : controls_) {
    c.items << name;
    c.checked.push_back(false);
    emit ItemsChanged(c.name);
  }
}

void RoleControls::AppendItemsToAll(const QStringList& names) {
  if (names.isEmpty()) return;
  for (Control& c : controls_) {
    c.items << names;
    // Resize keeps the existing marks and adds false ones, e.g. 3 items plus 2 names gives 5
    // marks, the last two false.
    c.checked.resize(size_t(c.items.size()), false);
    emit ItemsChanged(c.name);
  }
}

void RoleControls::SetItems(const QString& control, const QStringList& items) {
  Control& c = Find(control);
  const bool had_checks = std::find(c.checked.begin(), c.checked.end(), true) != c.checked.end();
  c.items = items;
  // All marks are reset, even for names kept from the old list.
  c.checked.assign(size_t(items.size()), false);
  emit ItemsChanged(c.name);
  if (had_checks) emit ValueChanged(c.name);
}

bool RoleControls::IsItemChecked(const QString& control, int index) const {
  const Control& c = Find(control);
  if (index < 0 || index >= int(c.checked.size())) {
    throw std::out_of_range("no item " + std::to_string(index) + " in " + control.toStdString());
  }
  return c.checked[size_t(index)];
}

void RoleControls::SetItemChecked(const QString& control, int index, bool checked) {
  Control& c = Find(control);
  // Combos are refused, so their marks stay false; IsItemChecked on a combo therefore returns
  // false for any valid index.
  if (!c.multi) throw std::invalid_argument(control.toStdString() + " has no check marks");
  if (index < 0 || index >= int(c.checked.size())) {
    throw std::out_of_range("no item " + std::to_string(index) + " in " + control.toStdString());
  }
  // An unchanged mark raises no signal.
  if (c.checked[size_t(index)] == checked) return;
  c.checked[size_t(index)] = checked;
  emit ValueChanged(c.name);
}

QStringList RoleControls::CheckedItems(const QString& control) const {
  const Control& c = Find(control);
  // A combo with empty text gives an empty list, not a list holding "".
  if (!c.multi) return c.text.isEmpty() ? QStringList() : QStringList{c.text};
  QStringList checked;
  for (int i = 0; i < c.items.size(); ++i) {
    if (c.checked[size_t(i)]) checked << c.items[i];
  }
  return checked;
}

QString RoleControls::Text(const QString& control) const { return Value(control); }

void RoleControls::SetText(const QString& control, const QString& text) { SetValue(control, text); }

QString RoleControls::Value(const QString& control) const {
  const Control& c = Find(control);
  if (!c.multi) return c.text;
  // Items A, B, C with A and C checked give "A;C".
  return CheckedItems(control).join(u';');
}

void RoleControls::SetValue(const QString& control, const QString& value) {
  Control& c = Find(control);
  if (!c.multi) {
    if (c.text == value) return;
    c.text = value;
    emit ValueChanged(c.name);
    return;
  }
  // Empty parts are skipped: "A;;B;" gives A and B. Matching is exact and case-sensitive, so names
  // not offered check nothing, and an item listed twice is checked at each position.
  const QStringList wanted = value.split(u';', Qt::SkipEmptyParts);
  bool changed = false;
  for (int i = 0; i < c.items.size(); ++i) {
    const bool check = wanted.contains(c.items[i]);
    if (c.checked[size_t(i)] != check) {
      c.checked[size_t(i)] = check;
      changed = true;
    }
  }
  // One signal per call, however many marks changed.
  if (changed) emit ValueChanged(c.name);
}

}  // namespace parvex::settings
