#include "drawing/ClipPieceList.h"

#include "drawing/Coor.h"
#include "drawing/Pline.h"

namespace parvex::drawing {

void ClipPieceList::GetPiece(int index, host::ICadPline& out) const {
  if (index < 0 || index >= Count()) {
    throw host::HostError(
        QStringLiteral("piece %1 is out of range (there are %2)").arg(index).arg(Count()));
  }
  if (auto* own = dynamic_cast<Pline*>(&out)) {
    own->Assign(pieces_[index], rings_);
    return;
  }
  out.Clear();
  for (const Vertex& v : pieces_[index]) out.AddVertex(Coor(v));
}

}  // namespace parvex::drawing
