#include "drawing/GeosContext.h"

#include <geos_c.h>

#include <algorithm>
#include <memory>

#include "drawing/DrawingTexts.h"
#include "drawing/PathGeometry.h"
#include "drawing/Tolerances.h"
#include "host/HostTypes.h"

namespace parvex::drawing {

namespace {

GEOSContextHandle_t H(const GeosContext& c) { return static_cast<GEOSContextHandle_t>(c.Handle()); }

struct GeomDeleter {
  GEOSContextHandle_t handle;
  void operator()(GEOSGeometry* g) const {
    if (g) GEOSGeom_destroy_r(handle, g);
  }
};
using GeomPtr = std::unique_ptr<GEOSGeometry, GeomDeleter>;

struct SeqDeleter {
  GEOSContextHandle_t handle;
  void operator()(GEOSCoordSequence* s) const {
    if (s) GEOSCoordSeq_destroy_r(handle, s);
  }
};

/// Drawing (X, Y) goes to GEOS as (x = X, y = Y); orientation is kept as it is.
GEOSCoordSequence* MakeSequence(GeosContext& c, const Path& path, bool close) {
  const bool add_closing = close && !(path.front() == path.back());
  const unsigned n = static_cast<unsigned>(path.size() + (add_closing ? 1 : 0));
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(H(c), n, 2);
  if (!seq) c.Fail(text::kNoCoordinateSequence);
  for (unsigned i = 0; i < path.size(); ++i) {
    GEOSCoordSeq_setXY_r(H(c), seq, i, path[i].x, path[i].y);
  }
  if (add_closing) GEOSCoordSeq_setXY_r(H(c), seq, n - 1, path[0].x, path[0].y);
  return seq;
}

GeomPtr MakePolygon(GeosContext& c, const Path& ring) {
  GEOSGeometry* shell = GEOSGeom_createLinearRing_r(H(c), MakeSequence(c, ring, true));
  if (!shell) c.Fail(text::kNoRing);
  GeomPtr polygon(GEOSGeom_createPolygon_r(H(c), shell, nullptr, 0), GeomDeleter{H(c)});
  if (!polygon) c.Fail(text::kNoPolygon);
  if (GEOSisValid_r(H(c), polygon.get()) != 1) {
    GeomPtr valid(GEOSMakeValid_r(H(c), polygon.get()), GeomDeleter{H(c)});
    if (!valid) c.Fail(text::kNoRepair);
    return valid;
  }
  return polygon;
}

Path ReadSequence(GeosContext& c, const GEOSCoordSequence* seq) {
  unsigned n = 0;
  GEOSCoordSeq_getSize_r(H(c), seq, &n);
  Path path(n);
  for (unsigned i = 0; i < n; ++i) GEOSCoordSeq_getXY_r(H(c), seq, i, &path[i].x, &path[i].y);
  return path;
}

/// Calls `visit` for every simple part of a geometry (collections unpacked).
template <class Visit>
void ForEachPart(GeosContext& c, const GEOSGeometry* g, Visit visit) {
  const int parts = GEOSGetNumGeometries_r(H(c), g);
  for (int i = 0; i < parts; ++i) {
    const GEOSGeometry* part = GEOSGetGeometryN_r(H(c), g, i);
    const int type = GEOSGeomTypeId_r(H(c), part);
    if (type == GEOS_MULTIPOLYGON || type == GEOS_MULTILINESTRING ||
        type == GEOS_GEOMETRYCOLLECTION || type == GEOS_MULTIPOINT) {
      ForEachPart(c, part, visit);
    } else {
      visit(part, type);
    }
  }
}

/// Fewer than three vertices, or all on one line: no area to clip with or by.
bool Degenerate(const Path& ring) {
  const Path open = OpenRing(ring);
  if (open.size() < 3) return true;
  for (std::size_t i = 2; i < open.size(); ++i) {
    const double cross = (open[1].x - open[0].x) * (open[i].y - open[0].y) -
                         (open[i].x - open[0].x) * (open[1].y - open[0].y);
    if (cross != 0) return false;
  }
  return true;
}

}  // namespace

GeosContext& GeosContext::ForThisThread() {
  thread_local GeosContext context;
  return context;
}

GeosContext::GeosContext() {
  handle_ = GEOS_init_r();
  GEOSContext_setErrorMessageHandler_r(static_cast<GEOSContextHandle_t>(handle_), &OnError, this);
}

GeosContext::~GeosContext() { GEOS_finish_r(static_cast<GEOSContextHandle_t>(handle_)); }

void GeosContext::OnError(const char* message, void* self) {
  static_cast<GeosContext*>(self)->last_error_ = QString::fromUtf8(message);
}

void GeosContext::Fail(const QString& what) const {
  QString message = what;
  if (!last_error_.isEmpty()) message += QStringLiteral(": ") + last_error_;
  throw host::HostError(message);
}

/// Whether every vertex and every edge midpoint of an open piece lies on the ring's boundary.
static bool RunsAlongBoundary(const Path& piece, const Path& ring) {
  for (std::size_t i = 0; i < piece.size(); ++i) {
    if (!PointOnPath(ring, piece[i], true, kLineTolerance)) return false;
    if (i + 1 < piece.size()) {
      const Vertex middle{(piece[i].x + piece[i + 1].x) / 2, (piece[i].y + piece[i + 1].y) / 2};
      if (!PointOnPath(ring, middle, true, kLineTolerance)) return false;
    }
  }
  return true;
}

/// Whether the segments a-b and c-d have a point in common (touching counts).
static bool SegmentsMeet(Vertex a, Vertex b, Vertex c, Vertex d) {
  auto side = [](Vertex p, Vertex q, Vertex r) {
    const double cross = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    return (cross > 0) - (cross < 0);
  };
  auto within = [](Vertex p, Vertex q, Vertex r) {  // r on the line p-q: between them?
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  const int d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
  if (d1 != d2 && d3 != d4) return true;
  return (d1 == 0 && within(c, d, a)) || (d2 == 0 && within(c, d, b)) ||
         (d3 == 0 && within(a, b, c)) || (d4 == 0 && within(a, b, d));
}

/// Whether a simple ring lies strictly inside a clip ring: every vertex inside and away from
/// the clip's edges, no edge meeting one of the clip's or another of its own. Most buildings stand
/// so in their parcel; this spares them the overlay.
static bool RingStrictlyInside(const Path& ring, const Path& clip) {
  const auto ring_box = PathBounds(ring);
  const auto clip_box = PathBounds(clip);
  if (!ring_box || !clip_box || ring_box->min_x <= clip_box->min_x ||
      ring_box->max_x >= clip_box->max_x || ring_box->min_y <= clip_box->min_y ||
      ring_box->max_y >= clip_box->max_y) {
    return false;
  }
  for (const Vertex& v : ring) {
    if (!PointInRing(clip, v, 0) || PointOnPath(clip, v, true, kEqualTolerance)) return false;
  }
  const std::size_t n = ring.size();
  if (n > 64 || n * clip.size() > 8192) return false;  // the overlay is as quick then
  for (std::size_t i = 0; i < n; ++i) {
    const Vertex a = ring[i], b = ring[(i + 1) % n];
    // A ring crossing itself goes through the overlay, which repairs it.
    for (std::size_t k = i + 2; k < n; ++k) {
      if (i == 0 && k == n - 1) continue;
      if (SegmentsMeet(a, b, ring[k], ring[(k + 1) % n])) return false;
    }
    for (std::size_t j = 0; j < clip.size(); ++j) {
      if (SegmentsMeet(a, b, clip[j], clip[(j + 1) % clip.size()])) return false;
    }
  }
  return true;
}

std::vector<Path> ClipRingByRing(const Path& ring, const Path& clip) {
  std::vector<Path> pieces;
  if (Degenerate(ring) || Degenerate(clip)) return pieces;
  if (RingStrictlyInside(OpenRing(ring), OpenRing(clip))) {
    pieces.push_back(OpenRing(ring));
    return pieces;
  }
  GeosContext& c = GeosContext::ForThisThread();
  GeomPtr a = MakePolygon(c, ring);
  GeomPtr b = MakePolygon(c, clip);
  // Full precision, so that a piece's area is the overlap's to far below a square millimetre;
  // outlines that cannot be noded so go through the overlay on the micrometre grid.
  GeomPtr result(GEOSIntersection_r(H(c), a.get(), b.get()), GeomDeleter{H(c)});
  if (!result) result.reset(GEOSIntersectionPrec_r(H(c), a.get(), b.get(), kEqualTolerance));
  if (!result) c.Fail(text::kNoIntersection);
  const bool positive = SignedArea(ring) >= 0;
  ForEachPart(c, result.get(), [&](const GEOSGeometry* part, int type) {
    if (type != GEOS_POLYGON) return;
    const GEOSGeometry* shell = GEOSGetExteriorRing_r(H(c), part);
    Path piece = OpenRing(ReadSequence(c, GEOSGeom_getCoordSeq_r(H(c), shell)));
    if (piece.size() < 3 || SignedArea(piece) == 0) return;
    if ((SignedArea(piece) > 0) != positive) std::reverse(piece.begin(), piece.end());
    pieces.push_back(std::move(piece));
  });
  return pieces;
}

std::vector<Path> ClipPathByRing(const Path& path, const Path& clip) {
  std::vector<Path> pieces;
  if (path.size() < 2 || Degenerate(clip)) return pieces;
  GeosContext& c = GeosContext::ForThisThread();
  GeomPtr line(GEOSGeom_createLineString_r(H(c), MakeSequence(c, path, false)), GeomDeleter{H(c)});
  if (!line) c.Fail(text::kNoPolyline);
  GeomPtr polygon = MakePolygon(c, clip);
  GeomPtr result(GEOSIntersectionPrec_r(H(c), line.get(), polygon.get(), kEqualTolerance),
                 GeomDeleter{H(c)});
  if (!result) c.Fail(text::kNoClip);
  GeomPtr merged(GEOSLineMergeDirected_r(H(c), result.get()), GeomDeleter{H(c)});
  if (!merged) c.Fail(text::kNoJoin);

  struct Ordered {
    double along;
    Path piece;
  };
  std::vector<Ordered> ordered;
  ForEachPart(c, merged.get(), [&](const GEOSGeometry* part, int type) {
    if (type != GEOS_LINESTRING) return;
    Path piece = ReadSequence(c, GEOSGeom_getCoordSeq_r(H(c), part));
    if (piece.size() < 2 || PathLength(piece, false) == 0) return;
    // A stretch that only runs along the polygon's boundary does not enter it.
    if (RunsAlongBoundary(piece, clip)) return;
    auto along = [&](Vertex v) {
      GeomPtr point(GEOSGeom_createPointFromXY_r(H(c), v.x, v.y), GeomDeleter{H(c)});
      return GEOSProject_r(H(c), line.get(), point.get());
    };
    double first = along(piece.front());
    const double last = along(piece.back());
    if (last < first) {
      std::reverse(piece.begin(), piece.end());
      first = last;
    }
    ordered.push_back(Ordered{first, std::move(piece)});
  });
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Ordered& a, const Ordered& b) { return a.along < b.along; });
  for (Ordered& o : ordered) pieces.push_back(std::move(o.piece));
  return pieces;
}

}  // namespace parvex::drawing
