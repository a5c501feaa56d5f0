/*
 * Copies one clip piece into a host polyline, throwing for an index outside 0..Count()-1.
 */
#include "drawing/ClipPieceList.h"

#include "drawing/Coor.h"
#include "drawing/DrawingTexts.h"
#include "drawing/Pline.h"

namespace parvex::drawing {

void ClipPieceList::GetPiece(int index, host::ICadPline& out) const {
  if (index < 0 || index >= Count()) {
    throw host::HostError(text::kPieceOutOfRange.arg(index).arg(Count()));
  }
  // An engine Pline takes the piece and the ring flag at once; any other polyline is refilled
  // vertex by vertex.
  if (auto* own = dynamic_cast<Pline*>(&out)) {
    own->Assign(pieces_[index], rings_);
    return;
  }
  out.Clear();
  for (const Vertex& v : pieces_[index]) out.AddVertex(Coor(v));
}

}  // namespace parvex::drawing
