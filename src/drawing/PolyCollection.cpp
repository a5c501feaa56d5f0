/*
 * Holds a side's rings as shared Pline objects with the ring flag set, each stored without a
 * repeated closing vertex. Item hands out the stored object itself, so changes made through it
 * change the collection.
 */
#include "drawing/PolyCollection.h"

#include "drawing/DrawingTexts.h"
#include "drawing/PathGeometry.h"
#include "drawing/Pline.h"

namespace parvex::drawing {

host::Ref<host::ICadPline> PolyCollection::Item(int index) const {
  if (index == 0 && rings_.empty()) return std::make_shared<Pline>(Path{}, true);
  if (index < 0 || index >= Count()) {
    throw host::HostError(text::kRingOutOfRange.arg(index).arg(Count()));
  }
  return rings_[index];
}

void PolyCollection::Add(const host::ICadPline& ring) { AddPath(PathOf(ring)); }

void PolyCollection::AddPath(const Path& ring) {
  rings_.push_back(std::make_shared<Pline>(OpenRing(ring), true));
}

std::vector<Path> PolyCollection::Paths() const {
  std::vector<Path> paths;
  paths.reserve(rings_.size());
  for (const auto& ring : rings_) paths.push_back(ring->GetPath());
  return paths;
}

}  // namespace parvex::drawing
