/*
 * Intersects two host area objects. Each area becomes Clipper rings on the micrometre grid, with
 * its outer rings turned to a positive signed area. Clipper then computes the even-odd
 * intersection, and the result is rebuilt as a new host complex polygon whose rings are sorted
 * into outers and holes by the sign of their area. Any exception along the way gives a null result
 * instead of leaving the function.
 */
#include "geometry/PolygonIntersection.h"

#include "geometry/ClipperPaths.h"
#include "host/CadSObj.h"
#include "host/ICadComplexPoly.h"
#include "host/ICadCoor.h"
#include "host/ICadObj.h"
#include "host/ICadPline.h"
#include "host/ICadPolyCollection.h"

namespace parvex::geometry {
namespace {

// A closing vertex equal to the first is dropped, because Clipper rings close on their own; host X
// becomes Clipper X and host Y becomes Clipper Y.
ClipperLib::Path RingToPath(const host::ICadPline& ring) {
  int count = ring.VertexCount();
  if (count > 1 && ring.GetVertex(0)->IsEqual(*ring.GetVertex(count - 1))) --count;
  ClipperLib::Path path;
  path.reserve(count);
  for (int i = 0; i < count; ++i) {
    const auto vertex = ring.GetVertex(i);
    path.emplace_back(ToMicrometreGrid(vertex->GetX()), ToMicrometreGrid(vertex->GetY()));
  }
  return path;
}

}  // namespace

ClipperLib::Paths AreaToPaths(const host::ICadObj& area) {
  const auto poly = area.GetComplexPoly();
  const auto outers = poly->OuterRings();
  const auto holes = poly->HoleRings();
  const int outer_count = outers->Count();
  const int hole_count = holes->Count();
  ClipperLib::Paths paths;
  paths.reserve(outer_count + hole_count);
  for (int i = 0; i < outer_count; ++i) {
    // The ring belongs to the object's copy of its geometry, so turning it changes no drawing.
    const auto ring = outers->Item(i);
    if (ring->SignedArea() < 0) ring->Reverse();
    paths.push_back(RingToPath(*ring));
  }
  // Holes are taken in the orientation they have; under the even-odd rule it does not change the
  // intersection.
  for (int i = 0; i < hole_count; ++i) paths.push_back(RingToPath(*holes->Item(i)));
  return paths;
}

host::Ref<host::ICadComplexPoly> IntersectAreas(host::CadSObj& host, const host::ICadObj& subject,
                                                const host::ICadObj& clip) {
  try {
    const ClipperLib::Paths solution = IntersectPaths(AreaToPaths(subject), AreaToPaths(clip));

    auto result = host.CreateComplexPoly();
    const auto outers = result->OuterRings();
    const auto holes = result->HoleRings();
    // One coordinate and one scratch polyline serve every ring; Clear after each Add empties the
    // scratch for the next path.
    auto coor = host.CreateCoor(0, 0, 0);
    auto scratch = host.CreatePline();
    for (const ClipperLib::Path& path : solution) {
      for (const ClipperLib::IntPoint& point : path) {
        // Dividing by kClipperScale turns micrometre units back into metres: 1234567890 becomes
        // 1234.56789.
        coor->SetY(static_cast<double>(point.Y) / kClipperScale);
        coor->SetX(static_cast<double>(point.X) / kClipperScale);
        scratch->AddVertex(*coor);
      }
      // A path with zero area goes to the holes, just like a negative one.
      if (ClipperLib::Area(path) > 0) {
        outers->Add(*scratch);
      } else {
        holes->Add(*scratch);
      }
      scratch->Clear();
    }
    return result;
  } catch (const std::exception&) {
    // HostError, GeometryError and allocation failures alike mean "no result".
    return nullptr;
  }
}

}  // namespace parvex::geometry
