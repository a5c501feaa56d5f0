#pragma once

#include <memory>

#include "drawing/SessionState.h"
#include "host/CadSelectionSet.h"

namespace parvex::drawing {

/// The viewer's current selection (empty without a viewer).
class SelectionSet : public host::CadSelectionSet {
 public:
  explicit SelectionSet(std::shared_ptr<SessionState> state) : state_(std::move(state)) {}
  int Count() const override {
    return state_->viewer.selection_count ? state_->viewer.selection_count() : 0;
  }

 private:
  std::shared_ptr<SessionState> state_;
};

}  // namespace parvex::drawing
