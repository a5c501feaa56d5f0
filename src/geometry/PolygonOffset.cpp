/*
 * Grows or shrinks a host polyline by turning its vertices into Clipper integer points, offsetting
 * that path through the Clipper helpers, and writing the first resulting ring into a new host
 * polyline, with each coordinate divided by kOffsetScale.
 */
#include "geometry/PolygonOffset.h"

#include "geometry/ClipperPaths.h"
#include "host/CadSObj.h"
#include "host/ICadCoor.h"
#include "host/ICadPline.h"

namespace parvex::geometry {

host::Ref<host::ICadPline> OffsetPolyline(host::CadSObj& host, const host::ICadPline& source,
                                          int kind, double distance) {
  auto result = host.CreatePline();
  auto coor = host.CreateCoor(0, 0, 0);

  const int count = source.VertexCount();
  ClipperLib::Path path;
  path.reserve(count);
  for (int i = 0; i < count; ++i) {
    const auto vertex = source.GetVertex(i);
    path.emplace_back(ToMillimetreGrid(vertex->GetX()), ToMillimetreGrid(vertex->GetY()));
  }

  const auto join = OffsetJoinType(kind);
  // The result is created before the kind is checked, so an unknown kind returns an empty polyline
  // rather than null.
  if (!join) return result;
  const ClipperLib::Paths solution = OffsetPath(path, *join, distance * kOffsetScale);
  if (solution.empty()) return result;
  // Only the first ring of the solution is copied, and any further rings are dropped.
  for (const ClipperLib::IntPoint& point : solution.front()) {
    coor->SetX(static_cast<double>(point.X) / kOffsetScale);
    coor->SetY(static_cast<double>(point.Y) / kOffsetScale);
    result->AddVertex(*coor);
  }
  return result;
}

}  // namespace parvex::geometry
