#pragma once

#include <QPointF>
#include <QSizeF>

#include "drawing/Document.h"
#include "host/Region.h"

namespace parvex::desktop {

/// How the canvas shows the drawing: north up, east right. A drawing point (x northing,
/// y easting) appears at screen-x = (y - centre_y) * scale + width / 2 and screen-y =
/// (centre_x - x) * scale + height / 2, in logical pixels.
struct ViewTransform {
  double centre_x = 0;  ///< northing at the middle of the view
  double centre_y = 0;  ///< easting at the middle of the view
  double scale = 1;     ///< pixels per drawing unit
  QSizeF size{1, 1};    ///< the view in logical pixels

  QPointF ToScreen(double x, double y) const {
    return {(y - centre_y) * scale + size.width() / 2, (centre_x - x) * scale + size.height() / 2};
  }
  QPointF ToScreen(const drawing::Vertex& v) const { return ToScreen(v.x, v.y); }
  drawing::Vertex ToDrawing(const QPointF& p) const {
    return {centre_x - (p.y() - size.height() / 2) / scale,
            centre_y + (p.x() - size.width() / 2) / scale};
  }
  /// The part of the drawing in view.
  host::RegionBounds VisibleBounds() const;
  /// Centres `bounds` and scales it to fill the view, leaving `margin` (a fraction of the view)
  /// free on each side. A degenerate box keeps the scale and only centres.
  void Fit(const host::RegionBounds& bounds, double margin = 0.05);
  /// Zooms by `factor` keeping the drawing point under `screen` where it is.
  void ZoomAbout(const QPointF& screen, double factor);
  /// Moves the drawing by `delta` pixels on screen.
  void Pan(const QPointF& delta);

  /// Smallest and largest scale the canvas allows (pixels per metre).
  static constexpr double kMinScale = 1e-6;
  static constexpr double kMaxScale = 1e5;

  bool operator==(const ViewTransform&) const = default;
};

}  // namespace parvex::desktop
