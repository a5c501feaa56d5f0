#pragma once

#include <QString>
#include <array>
#include <optional>

#include "drawing/Document.h"
#include "host/Region.h"

namespace parvex::desktop {

/// Cap height of the canvas font as a share of its pixel size: a text of height h drawing units
/// is drawn with a font of h / kCapShare units, so that its capitals stand h high.
inline constexpr double kCapShare = 0.7;
/// Mean advance of a character as a share of the text height, for the box a text covers.
inline constexpr double kAdvanceShare = 0.8;

/// Kind name for the user ("point", "closed outline", ...).
QString KindName(const drawing::ObjectData& object);

/// Whether the object is drawn and hit-tested as an area (closed outline or sheet-index object).
bool IsArea(const drawing::ObjectData& object);

/// The four corners of the box a text covers in drawing coordinates (x northing, y easting):
/// the height is the text's height, the width the estimated advance of its characters, placed
/// by its justification ("C": centred on the position; otherwise the position is the lower
/// left corner) and turned by its angle (degrees, anticlockwise from east).
std::array<drawing::Vertex, 4> TextCorners(const drawing::ObjectData& text);

/// The box the object covers on the canvas: its geometry's box, or a text's box. None for an
/// object without vertices.
std::optional<host::RegionBounds> ShownBounds(const drawing::ObjectData& object);

/// Whether `inner` lies wholly inside `outer` (edges included).
bool Contains(const host::RegionBounds& outer, const host::RegionBounds& inner);

/// Grows `bounds` to hold `more`.
void Extend(std::optional<host::RegionBounds>& bounds, const host::RegionBounds& more);

}  // namespace parvex::desktop
