/*
 * Holds a polygon's outer and hole rings in two PolyCollections shared between the host interface
 * and engine-side readers.
 */
#pragma once

#include "drawing/PolyCollection.h"
#include "host/ICadComplexPoly.h"

namespace parvex::drawing {

/// A polygon with holes: its outer rings and its hole rings.
class ComplexPoly : public host::ICadComplexPoly {
 public:
  ComplexPoly();
  // Hands the host the held collection itself, so rings it adds show up in Outers and
  // OuterCollection.
  host::Ref<host::ICadPolyCollection> OuterRings() override { return outers_; }
  host::Ref<host::ICadPolyCollection> HoleRings() override { return holes_; }
  std::vector<Path> Outers() const { return outers_->Paths(); }
  std::vector<Path> Holes() const { return holes_->Paths(); }
  PolyCollection& OuterCollection() { return *outers_; }
  PolyCollection& HoleCollection() { return *holes_; }

 private:
  std::shared_ptr<PolyCollection> outers_;
  std::shared_ptr<PolyCollection> holes_;
};

}  // namespace parvex::drawing
