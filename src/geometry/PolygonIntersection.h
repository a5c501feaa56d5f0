#pragma once

#include <polyclipping/clipper.hpp>

#include "host/HostTypes.h"

namespace parvex::geometry {

/// The rings of an area object on the micrometre grid: outer rings first (each brought to a
/// positive area, i.e. clockwise on the map), then the holes as they are stored. A repeated
/// closing vertex is dropped.
/// \throws host::HostError when the host refuses a call, GeometryError for a coordinate out of
/// range.
ClipperLib::Paths AreaToPaths(const host::ICadObj& area);

/// The common area of two area objects (outlines with their holes, each read with the even-odd
/// rule), computed on the micrometre grid. The result's outer rings are the pieces of positive
/// area; rings of zero area (pieces where the objects merely touch) are filed as holes. No
/// closing vertex is repeated. An empty intersection gives a complex polygon without rings.
///
/// Returns null when the intersection could not be computed (the host refused a call, a
/// coordinate lies outside the grid's range); callers treat null exactly like an empty
/// intersection. Never throws.
host::Ref<host::ICadComplexPoly> IntersectAreas(host::CadSObj& host, const host::ICadObj& subject,
                                                const host::ICadObj& clip);

}  // namespace parvex::geometry
