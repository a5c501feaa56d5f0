#pragma once

#include <memory>
#include <vector>

#include "drawing/SessionState.h"
#include "host/PickHolder.h"
#include "host/Selection.h"

namespace parvex::drawing {

/// Objects the user picked or selected, by drawing position, read from the drawing when asked
/// for. \throws host::HostError for an index out of range or an object deleted since.
class PickedObjects {
 public:
  explicit PickedObjects(std::shared_ptr<SessionState> state) : state_(std::move(state)) {}
  int Count() const { return static_cast<int>(positions_.size()); }
  void Copy(int index, host::ICadObj& holder) const;
  int Position(int index) const;
  void Set(std::vector<int> positions) { positions_ = std::move(positions); }
  const SessionState& State() const { return *state_; }

 private:
  std::shared_ptr<SessionState> state_;
  std::vector<int> positions_;
};

/// The result of `CadSObj::PickObject`.
class PickResult : public host::PickHolder {
 public:
  explicit PickResult(std::shared_ptr<SessionState> state) : picked_(std::move(state)) {}
  int Count() const override { return picked_.Count(); }
  void GetPicked(int index, host::ICadObj& holder) const override { picked_.Copy(index, holder); }
  int GetPickedPosition(int index) const override { return picked_.Position(index); }
  PickedObjects& Picked() { return picked_; }

 private:
  PickedObjects picked_;
};

/// A window selection through the viewer's `select` callback; only objects of the wanted kinds
/// are kept.
class WindowSelection : public host::Selection {
 public:
  explicit WindowSelection(std::shared_ptr<SessionState> state) : state_(state), picked_(state) {}
  bool PromptSelect(const QString& prompt, const host::EnumSetVariant& kinds) override;
  int Count() const override { return picked_.Count(); }
  void GetItem(int index, host::ICadObj& holder) const override { picked_.Copy(index, holder); }
  int GetItemPosition(int index) const override { return picked_.Position(index); }

 private:
  std::shared_ptr<SessionState> state_;
  PickedObjects picked_;
};

}  // namespace parvex::drawing
