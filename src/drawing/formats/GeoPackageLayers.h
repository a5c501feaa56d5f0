#pragma once

#include <sqlite3.h>

#include <QString>
#include <vector>

#include "drawing/Document.h"

/// \file
/// What a GIS shows of a drawing GeoPackage. The drawing itself is the table `objects`, all layers
/// and kinds of geometry in one; beside it every drawing layer gets one read-only view per kind
/// of geometry it holds, with the columns a GIS user needs, and a QGIS style in `layer_styles`
/// (the table QGIS reads its default styles from): the drawing's colours, texts as labels of
/// their own size and angle, circles at their radius.
namespace parvex::drawing::formats {

/// What a view shows of a layer: one kind of geometry.
enum class ViewGeometry { kOutline, kMultiOutline, kLine, kPoint, kCircle, kText };

/// One view of a layer, as written.
struct LayerView {
  QString
      name;  ///< the view's table name: the layer's, with "_" and the kind when it holds several
  QString layer;
  ViewGeometry geometry;
  long long objects = 0;
};

/// The views a drawing gets, in layer order: one per layer and kind of geometry it holds.
std::vector<LayerView> PlanLayerViews(const Document& document);

/// The QGIS style (QML) of a view whose layer has the colour index `colour`.
QString ViewStyle(ViewGeometry geometry, int colour);

/// Writes the views, the colour table and the styles into the open GeoPackage `db` whose
/// `objects` rows are written (inside the caller's transaction). \throws Problem
void WriteLayerViews(sqlite3* db, const Document& document, int srs_id);

}  // namespace parvex::drawing::formats
