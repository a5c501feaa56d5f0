#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "drawing/Document.h"

/// \file
/// The object rows of a native GeoPackage written through SQLite itself. GDAL makes the file (its
/// schema, reference system, metadata and layer rows); going through GDAL for two million rows
/// costs more than the rows themselves, so they are inserted here with one prepared statement and
/// geometries encoded as GeoPackage binary (header, envelope, WKB) by hand, exactly as GDAL encodes
/// them.
namespace parvex::drawing::formats {

/// Fills the empty table `objects` of the GeoPackage at `path` with the objects of `document`, one
/// row per object in position order, and brings the table's extent and feature count up to date.
/// `layer_names` holds the UTF-8 name of every layer slot (empty for an empty slot). The file is a
/// temporary one that is only kept when this succeeds, so SQLite keeps its journal in memory and
/// does not wait for the disk (the caller syncs the finished file).
/// \throws Problem when SQLite fails (the disk is full, the file is not a GeoPackage GDAL made).
void WriteObjectRows(const Document& document, const QString& path,
                     const std::vector<QByteArray>& layer_names);

/// Whether an object is stored as an area (a polygon, or a multipolygon when it has further outer
/// rings): closed outlines and sheets; points, circles and texts are points, the rest lines.
bool IsOutline(const ObjectData& object);

/// The GeoPackage binary geometry of an object as GDAL writes it for the native schema (see
/// GeometryOf), appended to `out`; false, with nothing appended, for an object without vertices.
/// `srs_id` is the geometry column's reference system.
bool AppendGeoPackageGeometry(const ObjectData& object, int srs_id, QByteArray& out);

}  // namespace parvex::drawing::formats
