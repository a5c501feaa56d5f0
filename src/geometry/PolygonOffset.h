#pragma once

#include "host/HostTypes.h"

namespace parvex::geometry {

/// A closed polyline grown by `distance` metres (shrunk when negative), computed on the
/// millimetre grid: every vertex is cut (not rounded) to the millimetre, and the result's
/// vertices lie on that grid. `kind` chooses the corners: 1 round (arcs within 0.25 mm),
/// 2 miter (sharp up to twice the distance, cut beyond), 3 square. Any other kind gives an
/// empty polyline, as does an offset that leaves nothing (a large negative distance).
///
/// The result is a new polyline without a repeated closing vertex. When the offset yields
/// several rings (a shrink that splits the outline), only the first is returned.
/// \throws host::HostError when the host refuses a call, GeometryError for a distance that is
/// not finite or a coordinate out of range.
host::Ref<host::ICadPline> OffsetPolyline(host::CadSObj& host, const host::ICadPline& source,
                                          int kind, double distance);

}  // namespace parvex::geometry
