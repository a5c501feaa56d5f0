/*
 * Checks a drawing's outlines and open polylines and returns one finding per fault, in drawing
 * order, each with a one-line text. CheckOutlines walks the objects once. Before that walk it
 * builds a flag per layer index for the role layers, the neighbourhood outlines, and a map of role
 * outlines keyed by neighbourhood and name. For each object it then runs local tests on its rings:
 * closure, distinct vertices, straightness and repeated vertices. Only outlines that pass the
 * degeneracy tests reach GEOS for its validity verdict.
 */
#include "drawing/formats/DrawingCheck.h"

#include <geos_c.h>

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>

#include "drawing/GeosContext.h"
#include "drawing/PathGeometry.h"
#include "drawing/Tolerances.h"
#include "drawing/formats/OgrSupport.h"

namespace parvex::drawing {

namespace {

// The test is strict on both axes, so two points exactly kEqualTolerance apart in X or Y count as
// different.
bool Same(const Vertex& a, const Vertex& b) {
  return std::abs(a.x - b.x) < kEqualTolerance && std::abs(a.y - b.y) < kEqualTolerance;
}

/// True when all vertices of the ring lie on one straight line (within kEqualTolerance).
bool OnOneLine(const Path& ring) {
  // The farthest vertex from the first, b, fixes the line. Every vertex is then measured against
  // the line through a and b.
  const Vertex& a = ring.front();
  const Vertex* b = nullptr;
  double length = 0;
  for (const Vertex& v : ring) {
    const double d = std::hypot(v.x - a.x, v.y - a.y);
    if (d > length) {
      length = d;
      b = &v;
    }
  }
  // b stays null, or length stays tiny, only when every vertex lies within the tolerance of the
  // first one. Such a ring has no extent, so it counts as on one line.
  if (!b || length < kEqualTolerance) return true;
  for (const Vertex& v : ring) {
    const double cross = (b->x - a.x) * (v.y - a.y) - (b->y - a.y) * (v.x - a.x);
    // |cross| / length is the distance of v from the line a-b. For a=(0,0), b=(10,0) and v=(5,
    // 0.000002): cross = 10 × 0.000002 = 0.00002, and 0.00002 / 10 = 2e-6 is more than 1e-6, so
    // the ring is not on one line.
    if (std::abs(cross) / length > kEqualTolerance) return false;
  }
  return true;
}

int DistinctVertices(const Path& ring) {
  // Counting stops at three, which bounds the quadratic scan. For (0,0),(0,0),(1,0),(1,1): i=0
  // counts 1, i=1 repeats i=0, i=2 counts 2, and i=3 returns 3.
  int distinct = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    bool seen = false;
    for (size_t j = 0; j < i && !seen; ++j) seen = Same(ring[i], ring[j]);
    if (!seen && ++distinct >= 3) return distinct;  // three are all that matter
  }
  return distinct;
}

/// The first vertex of a closed ring that repeats the one before it (the last one before the
/// first, as the ring closes), or -1.
int RepeatedVertex(const Path& ring) {
  for (size_t i = 0; i < ring.size(); ++i) {
    // The modulo compares the last vertex with the first. A closed ring that repeats its start at
    // the end is therefore reported at its last index. A single-vertex ring is never compared with
    // itself.
    if (ring.size() > 1 && Same(ring[i], ring[(i + 1) % ring.size()])) return static_cast<int>(i);
  }
  return -1;
}

/// GEOS's validity verdict on the object's polygon, or an empty reason when it is valid.
std::pair<QString, Vertex> GeosVerdict(const ObjectData& object) {
  const std::unique_ptr<OGRGeometry> geometry = formats::GeometryOf(object);
  // An object without a geometry gives an empty reason, which CheckOutlines reads as valid.
  if (!geometry) return {};
  auto handle = static_cast<GEOSContextHandle_t>(GeosContext::ForThisThread().Handle());
  GEOSGeometry* geos = geometry->exportToGEOS(handle);
  if (!geos) return {QStringLiteral("GEOS cannot read the outline"), object.path.front()};
  char* reason = nullptr;
  GEOSGeometry* location = nullptr;
  // Only a result of 0 fills the verdict. The results 1 (valid) and 2 (an exception inside GEOS)
  // leave the reason empty.
  const char valid = GEOSisValidDetail_r(handle, geos, 0, &reason, &location);
  std::pair<QString, Vertex> verdict;
  if (valid == 0) {
    verdict.first = QString::fromUtf8(reason ? reason : "invalid");
    double easting = 0, northing = 0;
    if (location && GEOSGeomGetX_r(handle, location, &easting) == 1 &&
        GEOSGeomGetY_r(handle, location, &northing) == 1) {
      verdict.second = Vertex{northing, easting};
    } else {
      verdict.second = object.path.front();
    }
  }
  // The reason is copied into the QString above, so it can be released here. Both it and the
  // location belong to GEOS and are freed through its own calls.
  if (reason) GEOSFree_r(handle, reason);
  if (location) GEOSGeom_destroy_r(handle, location);
  GEOSGeom_destroy_r(handle, geos);
  return verdict;
}

}  // namespace

QString FaultName(OutlineFault fault) {
  switch (fault) {
    case OutlineFault::kSelfIntersecting:
      return QStringLiteral("self-intersecting");
    case OutlineFault::kUnclosed:
      return QStringLiteral("unclosed");
    case OutlineFault::kDegenerate:
      return QStringLiteral("degenerate");
    case OutlineFault::kDuplicateVertex:
      return QStringLiteral("duplicate vertex");
    case OutlineFault::kInvalid:
      return QStringLiteral("invalid");
    case OutlineFault::kDuplicateName:
      return QStringLiteral("duplicate name");
    case OutlineFault::kNoGeometry:
      return QStringLiteral("no geometry");
  }
  // Reached only for a value outside the enum.
  return {};
}

QString DescribeFinding(const OutlineFinding& finding) {
  QString text = QStringLiteral("layer '%1', position %2").arg(finding.layer).arg(finding.position);
  if (!finding.name.isEmpty()) text += QStringLiteral(", name '%1'").arg(finding.name);
  text += QStringLiteral(": %1").arg(FaultName(finding.fault));
  // A kNoGeometry finding carries a default Vertex, so no place is printed. QString::number with
  // 'f' and 3 always gives three decimals with a dot.
  if (finding.fault != OutlineFault::kNoGeometry) {
    text += QStringLiteral(" at X %1 Y %2")
                .arg(QString::number(finding.where.x, 'f', 3),
                     QString::number(finding.where.y, 'f', 3));
  }
  if (!finding.detail.isEmpty()) text += QStringLiteral(" (%1)").arg(finding.detail);
  return text;
}

namespace {

/// The neighbourhood outlines of a layer, for telling which one holds a point.
class Neighbourhoods {
 public:
  Neighbourhoods(const Document& document, const QString& layer_name) {
    // An empty or unknown layer name leaves the list empty. At then answers empty for every point,
    // so names are compared across the whole drawing.
    const int layer = layer_name.isEmpty() ? -1 : document.FindLayer(layer_name);
    if (layer < 0) return;
    for (const auto& entry : document.Objects()) {
      if (!entry || entry->layer != layer || entry->kind != host::kPolylineKind ||
          !entry->IsClosed() || entry->path.size() < 3)
        continue;
      Outline outline{&*entry, {}, {}};
      outline.low = outline.high = entry->path.front();
      for (const Vertex& v : entry->path) {
        outline.low = {std::min(outline.low.x, v.x), std::min(outline.low.y, v.y)};
        outline.high = {std::max(outline.high.x, v.x), std::max(outline.high.y, v.y)};
      }
      outlines_.push_back(outline);
    }
  }

  /// The tag value of the last outline holding `p` (its position when it has none); empty when
  /// none holds it.
  QString At(const Vertex& p) const {
    QString id;
    for (const Outline& outline : outlines_) {
      // The cached box rejects most outlines before the costlier PointInRing test.
      if (p.x < outline.low.x || p.x > outline.high.x || p.y < outline.low.y ||
          p.y > outline.high.y || !PointInRing(outline.object->path, p))
        continue;
      const QString tag = outline.object->tag_value.Get().trimmed();
      // Later matches overwrite earlier ones, so the last holding outline wins. An untagged
      // outline is named by its index in outlines_.
      id = tag.isEmpty() ? QStringLiteral("#%1").arg(&outline - outlines_.data()) : tag;
    }
    return id;
  }

 private:
  struct Outline {
    const ObjectData* object;
    Vertex low, high;
  };
  std::vector<Outline> outlines_;
};

/// An outline's name within the neighbourhood that holds its centroid.
QString NameKey(const Neighbourhoods& neighbourhoods, const ObjectData& object) {
  // The separator keeps the two parts apart, so keys are equal only when both the neighbourhood
  // and the name are equal.
  return neighbourhoods.At(RingCentroid(object.path)) + QChar(0x1f) + object.name;
}

/// The positions of the closed outlines on the role layers, by neighbourhood and name.
std::map<QString, std::vector<int>> RoleOutlinesByName(const Document& document,
                                                       const std::vector<bool>& role,
                                                       const Neighbourhoods& neighbourhoods) {
  std::map<QString, std::vector<int>> by_name;
  const auto& entries = document.Objects();
  for (int pos = 0; pos < static_cast<int>(entries.size()); ++pos) {
    if (!entries[pos] || entries[pos]->path.empty()) continue;
    const ObjectData& object = *entries[pos];
    if (object.kind != host::kPolylineKind || !object.IsClosed() || object.name.isEmpty()) continue;
    // A layer index outside the role vector counts as not a role layer.
    if (object.layer >= 0 && object.layer < static_cast<int>(role.size()) && role[object.layer])
      by_name[NameKey(neighbourhoods, object)].push_back(pos);
  }
  return by_name;
}

QString OtherPositions(const std::vector<int>& positions, int pos) {
  QStringList others;
  for (int other : positions) {
    // With positions {4, 9, 12} and pos 9, the result is "also at position 4, 12".
    if (other != pos) others << QString::number(other);
  }
  return QStringLiteral("also at position %1").arg(others.join(QStringLiteral(", ")));
}

}  // namespace

std::vector<OutlineFinding> CheckOutlines(const Document& document, const QStringList& role_layers,
                                          const QString& neighbourhood_layer) {
  std::vector<OutlineFinding> findings;
  const auto& entries = document.Objects();
  // Indexed by layer number. A slot for which LayerAt gives null stays false.
  std::vector<bool> role(document.Layers().size(), false);
  for (int i = 0; i < static_cast<int>(role.size()); ++i) {
    const LayerData* layer = document.LayerAt(i);
    role[i] = layer && role_layers.contains(layer->name);
  }
  const Neighbourhoods neighbourhoods(document, neighbourhood_layer);
  const auto role_names = RoleOutlinesByName(document, role, neighbourhoods);
  for (int pos = 0; pos < static_cast<int>(entries.size()); ++pos) {
    if (!entries[pos]) continue;
    const ObjectData* object = &*entries[pos];
    const LayerData* layer = document.LayerAt(object->layer);
    auto add = [&](OutlineFault fault, const Vertex& where, const QString& detail) {
      findings.push_back(
          OutlineFinding{fault, pos, layer ? layer->name : QString(), object->name, where, detail});
    };
    if (object->path.empty()) {
      add(OutlineFault::kNoGeometry, Vertex{},
          QStringLiteral("kept in the file, left out of every operation"));
      continue;
    }
    const bool outline = object->kind == host::kSheetKind ||
                         (object->kind == host::kPolylineKind && object->IsClosed());
    const bool open = object->kind == host::kPolylineKind && !object->IsClosed();
    // Objects of other kinds are not checked at all.
    if (!outline && !open) continue;
    const bool on_role_layer =
        object->layer >= 0 && object->layer < static_cast<int>(role.size()) && role[object->layer];
    // An open polyline on a role layer gets this one finding and none of the tests below.
    if (open && on_role_layer) {
      add(OutlineFault::kUnclosed, object->path.back(),
          QStringLiteral("an open polyline on a layer of parcels or buildings"));
      continue;
    }
    if (on_role_layer && object->kind == host::kPolylineKind && !object->name.isEmpty()) {
      // at() always finds the key here: the object meets every condition RoleOutlinesByName used
      // to list it, including the non-empty path tested above.
      const auto& positions = role_names.at(NameKey(neighbourhoods, *object));
      if (positions.size() > 1) {
        add(OutlineFault::kDuplicateName, object->path.front(), OtherPositions(positions, pos));
      }
    }
    // An open polyline that ends where it starts is a ring (a boundary piece around an enclave
    // is drawn so): it is checked as the outline it draws, without its repeated end.
    ObjectData ring_of_open;
    if (open) {
      const Path& path = object->path;
      // Fewer than three distinct vertices draw a line, not an outline.
      if (path.size() < 3 || DistinctVertices(path) < 3) continue;
      const double gap = std::hypot(path.front().x - path.back().x, path.front().y - path.back().y);
      // For example, ends 0.004 m apart give "the ends are 0.004 m apart", while ends 0.5 m apart
      // are an ordinary line and give nothing. Ends within kEqualTolerance fall through and become
      // a ring.
      if (!Same(path.front(), path.back())) {
        if (gap <= kLineTolerance) {
          add(OutlineFault::kUnclosed, path.back(),
              QStringLiteral("the ends are %1 m apart").arg(gap, 0, 'f', 3));
        }
        continue;
      }
      // The copy is declared outside the branch so that `object` may point at it for the rest of
      // this iteration. Dropping the repeated end keeps RepeatedVertex from reporting the closing
      // vertex.
      ring_of_open = *object;
      ring_of_open.flags |= 1;
      ring_of_open.path.pop_back();
      object = &ring_of_open;
    }
    std::vector<const Path*> rings{&object->path};
    for (const Path& ring : object->outers) rings.push_back(&ring);
    for (const Path& ring : object->holes) rings.push_back(&ring);
    bool degenerate = false;
    for (const Path* ring : rings) {
      if (ring->empty()) continue;
      if (DistinctVertices(*ring) < 3) {
        add(OutlineFault::kDegenerate, ring->front(),
            QStringLiteral("fewer than three distinct vertices"));
        degenerate = true;
        // The break keeps it to at most one degenerate finding per object.
        break;
      }
      if (OnOneLine(*ring)) {
        add(OutlineFault::kDegenerate, ring->front(), QStringLiteral("no area"));
        degenerate = true;
        break;
      }
    }
    // This runs before the degenerate skip, so a degenerate ring can also get a duplicate-vertex
    // finding. The break limits it to the first ring that has one.
    for (const Path* ring : rings) {
      if (const int at = RepeatedVertex(*ring); at >= 0) {
        add(OutlineFault::kDuplicateVertex, (*ring)[at],
            QStringLiteral("vertex %1 repeats the next one").arg(at + 1));
        break;
      }
    }
    if (degenerate) continue;
    const auto [reason, where] = GeosVerdict(*object);
    if (reason.isEmpty()) continue;
    // GEOS's reason text decides the kind, matched without regard to case.
    const bool crossing = reason.contains(QLatin1String("Self-intersection"), Qt::CaseInsensitive);
    add(crossing ? OutlineFault::kSelfIntersecting : OutlineFault::kInvalid, where, reason);
  }
  return findings;
}

}  // namespace parvex::drawing
