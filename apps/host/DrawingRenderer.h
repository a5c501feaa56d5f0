#pragma once

#include <QColor>
#include <optional>
#include <vector>

#include "ViewTransform.h"
#include "drawing/Document.h"

class QPainter;

namespace parvex::desktop {

/// What a render draws besides the view.
struct RenderOptions {
  /// By layer index: non-zero for a hidden layer; indices past the end are shown.
  std::vector<char> hidden_layers;
  /// How far a text's box reaches from its insertion point (DrawingSummary::text_reach), so
  /// that texts standing just outside the view still show their part inside it.
  double text_reach = 0;
  /// Texts whose capitals would stand lower than this many pixels are left out.
  double min_text_pixels = 4;
  /// The box of the whole drawing (DrawingSummary::extent): a view that holds it all draws
  /// every object without asking the R-tree.
  std::optional<host::RegionBounds> extent;
};

/// Counts of one render, for measurements and tests.
struct RenderStats {
  int candidates = 0;  ///< objects whose box meets the view
  int drawn = 0;       ///< drawn with their geometry
  int dots = 0;        ///< smaller than a pixel: drawn as one dot
  int texts = 0;       ///< texts drawn
  int skipped = 0;     ///< hidden layer or text too small
};

/// Draws a drawing on a painter the way the canvas shows it: only objects whose box meets the
/// view (found through the document's R-tree), in drawing-position order, each in its own colour
/// or, with colour 0 or 256, its layer's. Objects smaller than a pixel become one dot; points are
/// small crosses; texts stand at their height in drawing units, turned by their angle, and are
/// left out when too small to read; outlines show every ring (holes too); sheet-index objects are
/// dashed. Objects that reach far outside the view are clipped to it before drawing.
class DrawingRenderer {
 public:
  /// Draws on `painter`, whose device shows the view in logical pixels. The background is left
  /// as it is.
  static RenderStats Render(QPainter& painter, const drawing::Document& document,
                            const ViewTransform& view, const RenderOptions& options);

  /// Draws one object in `colour` with a pen `width` pixels wide (highlights): a point with a
  /// larger cross and a ring, a text with its box as well.
  static void DrawHighlight(QPainter& painter, const drawing::ObjectData& object,
                            const ViewTransform& view, const QColor& colour, double width);

  /// The colour an object is drawn in: its own, or its layer's for colour 0 or 256.
  static QColor ObjectColour(const drawing::Document& document, const drawing::ObjectData& object);
};

}  // namespace parvex::desktop
