#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "drawing/Document.h"

namespace parvex::drawing {

/// What is wrong with an outline.
enum class OutlineFault {
  kSelfIntersecting,  ///< its boundary crosses or touches itself (GEOS: self-intersection)
  kUnclosed,          ///< an open polyline whose ends lie apart but within kLineTolerance:
                      ///< meant closed (ends that meet make a ring, checked as an outline)
  kDegenerate,        ///< a ring of fewer than three distinct vertices, or without area
  kDuplicateVertex,   ///< two consecutive vertices of a ring at the same place
  kInvalid,           ///< another GEOS validity fault (a hole outside its outline, ...)
  kDuplicateName,     ///< another closed outline of its layer carries its name
  kNoGeometry,        ///< an object without geometry: kept in the file, left out of every operation
};

/// One fault of one object.
struct OutlineFinding {
  OutlineFault fault;
  int position = 0;  ///< the object's drawing position
  QString layer;     ///< its layer's name
  QString name;      ///< its name
  Vertex where;      ///< where the fault is, in drawing coordinates
  QString detail;    ///< GEOS's reason, or what was counted
};

/// "self-intersecting", "unclosed", "degenerate", "duplicate vertex", "invalid", "duplicate name"
/// or "no geometry".
QString FaultName(OutlineFault fault);

/// One line for a finding: "layer 'PARSEL', position 12, name '101/5': self-intersecting at
/// X 4520000.000 Y 420000.000 (Self-intersection)". Numbers never follow the locale.
QString DescribeFinding(const OutlineFinding& finding);

/// Checks the outlines of a drawing (closed polylines and sheet-index objects, with their further
/// outer rings and holes) for the faults above, and its open polylines for being unclosed; an
/// open polyline that ends where it starts is checked as the outline it draws. On the layers
/// named in `role_layers` (those of parcels and buildings, whose outlines each stand for one
/// row), every open polyline is unclosed, and closed outlines that share a name with another
/// on these layers are duplicates. Objects without geometry are listed too. One finding per fault
/// and object, in drawing order.
///
/// Block and parcel numbers repeat between neighbourhoods: when `neighbourhood_layer` names a
/// layer of the drawing, outlines of one name are duplicates only when their centroids lie in the
/// same neighbourhood (the last closed outline of that layer holding them, by its tag value) or
/// both in none.
std::vector<OutlineFinding> CheckOutlines(const Document& document,
                                          const QStringList& role_layers = {},
                                          const QString& neighbourhood_layer = {});

}  // namespace parvex::drawing
