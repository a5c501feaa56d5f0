#pragma once

#include <vector>

#include "drawing/Document.h"
#include "host/PieceList.h"

namespace parvex::drawing {

/// The pieces of a clip: rings (without a closing vertex) or open polylines.
class ClipPieceList : public host::PieceList {
 public:
  ClipPieceList() = default;
  ClipPieceList(std::vector<Path> pieces, bool rings) : pieces_(std::move(pieces)), rings_(rings) {}
  int Count() const override { return static_cast<int>(pieces_.size()); }
  void GetPiece(int index, host::ICadPline& out) const override;

 private:
  std::vector<Path> pieces_;
  bool rings_ = false;
};

}  // namespace parvex::drawing
