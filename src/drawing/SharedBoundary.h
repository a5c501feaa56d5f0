#pragma once

#include <vector>

#include "drawing/Document.h"

namespace parvex::drawing {

/// The longest stretch of the boundary of `a` (its rings, outer and holes) that lies within
/// `tolerance` of the boundary of `b`, running the way a's ring runs. Stretches shorter than
/// the tolerance (outlines that only touch at a point or cross) do not count. A ring shared
/// all round comes back closed (its first vertex repeated at the end). Empty when nothing is
/// shared.
Path LongestSharedStretch(const std::vector<Path>& a, const std::vector<Path>& b, double tolerance);

}  // namespace parvex::drawing
