/*
 * Reads and changes the view that maps drawing coordinates (x north, y east) to screen pixels,
 * through centre, scale and size only.
 */
#include "ViewTransform.h"

#include <algorithm>

namespace parvex::desktop {

host::RegionBounds ViewTransform::VisibleBounds() const {
  // Screen width spans eastings (y) and height spans northings (x): 800×600 pixels at scale 2 show
  // 400 units of easting and 300 of northing.
  const double half_w = size.width() / 2 / scale;
  const double half_h = size.height() / 2 / scale;
  return {centre_x - half_h, centre_y - half_w, centre_x + half_h, centre_y + half_w};
}

void ViewTransform::Fit(const host::RegionBounds& bounds, double margin) {
  centre_x = (bounds.min_x + bounds.max_x) / 2;
  centre_y = (bounds.min_y + bounds.max_y) / 2;
  const double span_x = bounds.max_x - bounds.min_x;  // vertical on screen
  const double span_y = bounds.max_y - bounds.min_y;  // horizontal on screen
  // A margin of 0.05 leaves 0.9 of the view; a 100 by 200 box (north by east) in 800×600 pixels
  // fits at min(540/100, 720/200) = 3.6.
  const double usable = std::max(0.05, 1.0 - 2 * margin);
  double fit = 0;
  if (span_x > 0 && span_y > 0) {
    fit = std::min(size.height() * usable / span_x, size.width() * usable / span_y);
  } else if (span_x > 0) {
    fit = size.height() * usable / span_x;
  } else if (span_y > 0) {
    fit = size.width() * usable / span_y;
  }
  if (fit > 0) scale = std::clamp(fit, kMinScale, kMaxScale);
}

void ViewTransform::ZoomAbout(const QPointF& screen, double factor) {
  const drawing::Vertex anchor = ToDrawing(screen);
  scale = std::clamp(scale * factor, kMinScale, kMaxScale);
  // Put the anchor back under the cursor.
  const QPointF moved = ToScreen(anchor);
  Pan(screen - moved);
}

void ViewTransform::Pan(const QPointF& delta) {
  // Dragging right lowers the centre easting, so the drawing follows the cursor; dragging down
  // raises the centre northing, because screen y grows southward.
  centre_y -= delta.x() / scale;
  centre_x += delta.y() / scale;
}

}  // namespace parvex::desktop
