/*
 * Keeps distinct integers in insertion order: Add ignores a value already present, and Item reads
 * by position, throwing outside 0 to Count()-1.
 */
#include "drawing/EnumSet.h"

#include "drawing/DrawingTexts.h"

#include <algorithm>

namespace parvex::drawing {

void EnumSet::Add(int value) {
  if (std::find(values_.begin(), values_.end(), value) == values_.end()) values_.push_back(value);
}

int EnumSet::Item(int index) const {
  if (index < 0 || index >= Count()) {
    throw host::HostError(text::kSetElementOutOfRange.arg(index).arg(Count()));
  }
  return values_[index];
}

}  // namespace parvex::drawing
