#pragma once

#include <QString>
#include <QStringList>

#include "drawing/Document.h"
#include "drawing/formats/FileError.h"

namespace parvex::drawing {

/// What to take from a GIS file and how to name it.
struct ImportRequest {
  QString layer;          ///< the drawing layer the objects go to (made when missing)
  QString name_template;  ///< the objects' name: fields in braces, "{ADA}/{PARSEL}"
  QString source_layer;   ///< the file's layer; empty: its only layer with geometry
};

/// What an import did.
struct ImportResult {
  int added = 0;         ///< objects added
  int left_out = 0;      ///< features left out
  QStringList warnings;  ///< one line per feature left out, split or named twice
};

/// The fields a name template names, in order. \throws FileError for a brace that is not closed,
/// an empty "{}" or a "}" without its "{".
QStringList NameTemplateFields(const QString& name_template);

/// Adds the features of a GIS file (any vector format GDAL reads) to `document` on the layer of
/// the request, each named from its fields by the template.
///
/// Polygons become closed outlines (with their holes), lines open polylines, points points. A
/// feature of several parts (a multi-polygon of two islands) becomes one object per part, all of
/// that name, and is named in a warning: the surveyor decides which outline is the parcel's. A
/// feature without geometry, or one whose name would lack a field's value, is left out and named
/// in a warning. A name the layer already carries is added and named in a warning too (land
/// registers of merged communes repeat block and parcel numbers). The drawing takes the file's
/// projected coordinate reference system when it has none.
///
/// \throws FileError naming the file (and the feature, where one is at fault) when the file cannot
///   be read, has several layers and none was named, lacks a field of the template, lies in
///   longitude and latitude, or has another coordinate reference system than the drawing.
///   Nothing is added then.
ImportResult ImportFeatures(Document& document, const QString& path, const ImportRequest& request);

}  // namespace parvex::drawing
