#pragma once

#include <vector>

#include "host/ICadEnumSet.h"

namespace parvex::drawing {

/// An integer set kept in the order values were added.
class EnumSet : public host::ICadEnumSet {
 public:
  void Clear() override { values_.clear(); }
  void Add(int value) override;
  int Count() const override { return static_cast<int>(values_.size()); }
  int Item(int index) const override;
  host::Ref<host::ICadEnumSet> Clone() const override { return std::make_shared<EnumSet>(*this); }
  host::EnumSetVariant AsVariant() const override { return values_; }

 private:
  std::vector<int> values_;
};

}  // namespace parvex::drawing
