#pragma once

#include <optional>
#include <vector>

#include "drawing/Document.h"
#include "host/HostTypes.h"
#include "host/Region.h"

namespace parvex::desktop {

/// Which objects a click or a window may find.
struct HitFilter {
  /// By layer index: non-zero for a hidden layer; indices past the end are shown.
  std::vector<char> hidden_layers;
  /// Wanted kinds; empty: every kind.
  host::EnumSetVariant kinds;
  /// How far a text's box reaches from its insertion point (DrawingSummary::text_reach).
  double text_reach = 0;

  bool Accepts(const drawing::ObjectData& object) const;
};

/// The object under a click at `at` (drawing coordinates), or none.
///
/// An object is under the click when the click is within `tolerance` (drawing units) of a point,
/// of a line, of a polyline or of an outline's or circle's boundary, inside a text's box, or
/// inside a closed outline (not in one of its holes), a sheet-index object or a circle. When
/// several are, the one nearest to the click by its drawn lines wins; a click inside several
/// areas and near none of their lines takes the smallest area. Ties go to the object drawn last
/// (the higher position).
std::optional<int> FindObjectAt(const drawing::Document& document, const drawing::Vertex& at,
                                double tolerance, const HitFilter& filter);

/// Every object under a click at `at`, the one `FindObjectAt` finds first: those whose drawn
/// lines are within `tolerance`, nearest first, then the areas around the click that are near
/// none of their lines, smallest first; ties go to the object drawn last.
std::vector<int> ObjectsAt(const drawing::Document& document, const drawing::Vertex& at,
                           double tolerance, const HitFilter& filter);

/// Positions of the objects whose shown box lies wholly inside `band`, ascending.
std::vector<int> ObjectsInside(const drawing::Document& document, const host::RegionBounds& band,
                               const HitFilter& filter);

/// Distance from `p` to the segment a-b.
double SegmentDistance(const drawing::Vertex& p, const drawing::Vertex& a,
                       const drawing::Vertex& b);

/// Even-odd test of `p` against all rings together (outer rings and holes).
bool InsideRings(const drawing::Vertex& p, const std::vector<const drawing::Path*>& rings);

}  // namespace parvex::desktop
