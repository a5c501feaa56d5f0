#pragma once

#include "drawing/PolyCollection.h"
#include "host/INCComplexPoly.h"

namespace parvex::drawing {

/// A polygon with holes: its outer rings and its hole rings.
class ComplexPoly : public host::INCComplexPoly {
 public:
  ComplexPoly();
  host::Ref<host::INCPolyCollection> OuterRings() override { return outers_; }
  host::Ref<host::INCPolyCollection> HoleRings() override { return holes_; }
  std::vector<Path> Outers() const { return outers_->Paths(); }
  std::vector<Path> Holes() const { return holes_->Paths(); }
  PolyCollection& OuterCollection() { return *outers_; }
  PolyCollection& HoleCollection() { return *holes_; }

 private:
  std::shared_ptr<PolyCollection> outers_;
  std::shared_ptr<PolyCollection> holes_;
};

}  // namespace parvex::drawing
