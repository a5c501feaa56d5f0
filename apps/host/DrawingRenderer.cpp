#include "DrawingRenderer.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "ObjectShapes.h"
#include "drawing/AciColours.h"
#include "drawing/SpatialIndex.h"
#include "host/HostTypes.h"

namespace parvex::desktop {

using drawing::AciColour;

namespace {

using drawing::ObjectData;
using drawing::Path;

/// Half the size of a point's cross, in pixels. Zoomed out below kCrossHalf pixels a metre, the
/// cross shrinks with the drawing (dense corner points would hide the outlines) and becomes a
/// dot below a pixel.
constexpr double kCrossHalf = 3;
/// An object whose screen box is wider than this is clipped to the view before drawing: the
/// raster engine's fixed-point coordinates do not reach much further.
constexpr double kClipAbove = 50000;
/// Objects smaller than this on screen are drawn with fewer vertices.
constexpr double kSmallPixels = 8;
/// A text taller than this on screen is left out (it cannot be read anyway).
constexpr double kMaxTextPixels = 4000;

/// Draws with as few pen changes and calls as it can: short lines (crosses, clipped segments)
/// and dots are collected per colour and drawn together.
class Batcher {
 public:
  Batcher(QPainter& painter, const ViewTransform& view) : painter_(painter), view_(view) {
    clip_ = QRectF(QPointF(-10, -10), view.size + QSizeF(20, 20));
  }
  ~Batcher() { Flush(); }

  void Use(const QColor& colour, Qt::PenStyle style = Qt::SolidLine, double width = 0) {
    if (colour == colour_ && style == style_ && width == width_ && pen_set_) return;
    Flush();
    QPen pen(colour, width, style);
    pen.setCosmetic(true);
    painter_.setPen(pen);
    colour_ = colour;
    style_ = style;
    width_ = width;
    pen_set_ = true;
  }
  /// The painter's pen was changed behind the batcher's back.
  void Forget() { pen_set_ = false; }
  void Dot(const QPointF& p) { dots_.push_back(p); }
  void Cross(const QPointF& p, double half) {
    lines_.emplace_back(p.x() - half, p.y(), p.x() + half, p.y());
    lines_.emplace_back(p.x(), p.y() - half, p.x(), p.y() + half);
  }
  /// A polyline through the path (closed: back to its first vertex). Vertices closer than
  /// `min_step` pixels to the last one kept are left out.
  void Polyline(const Path& path, bool closed, bool clip, double min_step = 0) {
    if (path.empty()) return;
    points_.clear();
    for (const auto& v : path) {
      const QPointF p = view_.ToScreen(v);
      if (min_step > 0 && !points_.empty() &&
          std::abs(p.x() - points_.back().x()) + std::abs(p.y() - points_.back().y()) < min_step) {
        continue;
      }
      points_.push_back(p);
    }
    if (closed && path.size() > 2) points_.push_back(points_.front());
    if (points_.size() == 1) {
      dots_.push_back(points_.front());
      return;
    }
    if (clip) {
      for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
        QLineF segment(points_[i], points_[i + 1]);
        if (ClipSegment(segment)) lines_.push_back(segment);
      }
      return;
    }
    painter_.drawPolyline(points_.data(), static_cast<int>(points_.size()));
  }
  void Flush() {
    if (!lines_.empty()) painter_.drawLines(lines_.data(), static_cast<int>(lines_.size()));
    if (!dots_.empty()) painter_.drawPoints(dots_.data(), static_cast<int>(dots_.size()));
    lines_.clear();
    dots_.clear();
  }

 private:
  /// Liang-Barsky clipping of a segment to the view (with a small margin).
  bool ClipSegment(QLineF& segment) const {
    const double x0 = segment.x1(), y0 = segment.y1();
    const double dx = segment.dx(), dy = segment.dy();
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - clip_.left(), clip_.right() - x0, y0 - clip_.top(),
                         clip_.bottom() - y0};
    for (int i = 0; i < 4; ++i) {
      if (p[i] == 0) {
        if (q[i] < 0) return false;
        continue;
      }
      const double t = q[i] / p[i];
      if (p[i] < 0) {
        t0 = std::max(t0, t);
      } else {
        t1 = std::min(t1, t);
      }
      if (t0 > t1) return false;
    }
    segment = QLineF(x0 + t0 * dx, y0 + t0 * dy, x0 + t1 * dx, y0 + t1 * dy);
    return true;
  }

  QPainter& painter_;
  const ViewTransform& view_;
  QRectF clip_;
  QColor colour_;
  Qt::PenStyle style_ = Qt::SolidLine;
  double width_ = 0;
  bool pen_set_ = false;
  std::vector<QPointF> points_;
  std::vector<QLineF> lines_;
  std::vector<QPointF> dots_;
};

void DrawText(QPainter& painter, const ObjectData& text, const ViewTransform& view,
              double cap_pixels, const QColor& colour) {
  QFont font = painter.font();
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(cap_pixels / kCapShare))));
  painter.setFont(font);
  painter.setPen(colour);
  painter.save();
  painter.translate(view.ToScreen(text.path.front()));
  if (text.angle != 0) painter.rotate(-text.angle);
  if (text.justification.Get().compare(QLatin1String("C"), Qt::CaseInsensitive) == 0) {
    const double w = 4000;
    painter.drawText(QRectF(-w, -w, 2 * w, 2 * w), Qt::AlignCenter, text.text);
  } else {
    painter.drawText(QPointF(0, 0), text.text);
  }
  painter.restore();
}

/// Draws the geometry of one object (not texts) through the batcher.
void DrawGeometry(Batcher& batch, QPainter& painter, const ObjectData& o, const ViewTransform& view,
                  bool clip, double cross_half, double min_step = 0) {
  switch (o.kind) {
    case host::kPointKind:
      if (!o.path.empty()) batch.Cross(view.ToScreen(o.path.front()), cross_half);
      break;
    case host::kCircleKind:
      if (!o.path.empty()) {
        const double r = std::abs(o.radius) * view.scale;
        if (clip) {
          // A circle far larger than the view: its rim as a fine polygon, clipped.
          Path rim;
          const int n = 720;
          for (int i = 0; i < n; ++i) {
            const double a = 2 * 3.141592653589793 * i / n;
            rim.push_back({o.path[0].x + std::abs(o.radius) * std::sin(a),
                           o.path[0].y + std::abs(o.radius) * std::cos(a)});
          }
          batch.Polyline(rim, true, true);
        } else {
          batch.Flush();
          painter.drawEllipse(view.ToScreen(o.path.front()), r, r);
        }
      }
      break;
    default: {
      const bool closed = IsArea(o);
      batch.Polyline(o.path, closed, clip, min_step);
      for (const Path& ring : o.outers) batch.Polyline(ring, true, clip, min_step);
      for (const Path& ring : o.holes) batch.Polyline(ring, true, clip, min_step);
      break;
    }
  }
}

}  // namespace

QColor DrawingRenderer::ObjectColour(const drawing::Document& document, const ObjectData& object) {
  if (object.colour != 0 && object.colour != 256) return AciColour(object.colour);
  const drawing::LayerData* layer = document.LayerAt(object.layer);
  return AciColour(layer ? layer->colour : 7);
}

RenderStats DrawingRenderer::Render(QPainter& painter, const drawing::Document& document,
                                    const ViewTransform& view, const RenderOptions& options) {
  RenderStats stats;
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setBrush(Qt::NoBrush);

  host::RegionBounds bounds = view.VisibleBounds();
  bounds.min_x -= options.text_reach;
  bounds.min_y -= options.text_reach;
  bounds.max_x += options.text_reach;
  bounds.max_y += options.text_reach;
  const host::RegionBounds visible = view.VisibleBounds();

  // Layer colours once per render.
  const auto& layers = document.Layers();
  std::vector<QColor> layer_colours(layers.size());
  for (std::size_t i = 0; i < layers.size(); ++i) {
    layer_colours[i] = AciColour(layers[i] ? layers[i]->colour : 7);
  }
  const auto colour_of = [&](const ObjectData& o) {
    if (o.colour != 0 && o.colour != 256) return AciColour(o.colour);
    if (o.layer >= 0 && o.layer < static_cast<int>(layer_colours.size())) {
      return layer_colours[o.layer];
    }
    return AciColour(7);
  };

  const double cross_half = std::min(kCrossHalf, view.scale);
  Batcher batch(painter, view);
  std::vector<int> candidates;
  const bool everything = options.extent && Contains(bounds, *options.extent);
  if (!everything) candidates = document.ObjectsMeeting(bounds);
  const auto& objects = document.Objects();
  const int count =
      everything ? static_cast<int>(objects.size()) : static_cast<int>(candidates.size());
  for (int i = 0; i < count; ++i) {
    const ObjectData* o =
        everything ? (objects[i] ? &*objects[i] : nullptr) : document.ObjectAt(candidates[i]);
    if (!o) continue;
    ++stats.candidates;
    if (o->layer >= 0 && o->layer < static_cast<int>(options.hidden_layers.size()) &&
        options.hidden_layers[o->layer]) {
      ++stats.skipped;
      continue;
    }
    const QColor colour = colour_of(*o);
    if (o->kind == host::kTextKind) {
      const double cap_pixels = std::abs(o->height) * view.scale;
      if (o->path.empty() || o->text.isEmpty() || cap_pixels < options.min_text_pixels ||
          cap_pixels > kMaxTextPixels) {
        ++stats.skipped;
        continue;
      }
      batch.Flush();
      DrawText(painter, *o, view, cap_pixels, colour);
      batch.Forget();  // DrawText changed the pen
      ++stats.texts;
      continue;
    }
    const auto box = drawing::ObjectBounds(*o);
    if (!box) continue;
    if (box->min_x > visible.max_x || box->max_x < visible.min_x || box->min_y > visible.max_y ||
        box->max_y < visible.min_y) {
      continue;  // met only the margin kept for texts
    }
    const double width_px = (box->max_y - box->min_y) * view.scale;
    const double height_px = (box->max_x - box->min_x) * view.scale;
    if (o->kind == host::kSheetKind) {
      batch.Use(colour, Qt::DashLine);
    } else {
      batch.Use(colour);
    }
    if ((o->kind != host::kPointKind && width_px < 1 && height_px < 1) ||
        (o->kind == host::kPointKind && cross_half < 1)) {
      batch.Dot(view.ToScreen((box->min_x + box->max_x) / 2, (box->min_y + box->max_y) / 2));
      ++stats.dots;
      continue;
    }
    const bool clip = width_px > kClipAbove || height_px > kClipAbove;
    // Small objects lose the vertices that would fall on the same pixel.
    const double min_step = (width_px < kSmallPixels && height_px < kSmallPixels) ? 1.5 : 0;
    DrawGeometry(batch, painter, *o, view, clip, cross_half, min_step);
    ++stats.drawn;
  }
  batch.Flush();
  return stats;
}

void DrawingRenderer::DrawHighlight(QPainter& painter, const ObjectData& object,
                                    const ViewTransform& view, const QColor& colour, double width) {
  if (object.path.empty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  const auto box = ShownBounds(object);
  const bool clip = box && ((box->max_y - box->min_y) * view.scale > kClipAbove ||
                            (box->max_x - box->min_x) * view.scale > kClipAbove);
  {
    Batcher batch(painter, view);
    batch.Use(colour, Qt::SolidLine, width);
    if (object.kind == host::kTextKind) {
      const auto corners = TextCorners(object);
      batch.Polyline(Path(corners.begin(), corners.end()), true, clip);
    } else {
      DrawGeometry(batch, painter, object, view, clip, kCrossHalf * 2);
    }
  }
  if (object.kind == host::kPointKind) {
    QPen pen(colour, width);
    painter.setPen(pen);
    painter.drawEllipse(view.ToScreen(object.path.front()), kCrossHalf * 2.5, kCrossHalf * 2.5);
  } else if (object.kind == host::kTextKind) {
    const double cap_pixels = std::abs(object.height) * view.scale;
    if (cap_pixels >= 4 && cap_pixels <= kMaxTextPixels) {
      DrawText(painter, object, view, cap_pixels, colour);
    }
  }
  painter.restore();
}

}  // namespace parvex::desktop
