#pragma once

#include <QString>

#include "drawing/Document.h"

namespace parvex::drawing::formats {

/// Writes the native schema as GeoJSON: a FeatureCollection with the top-level members "layers",
/// "layer_slots" and "object_slots" and one feature per object, one feature a line. A drawing
/// with an "EPSG:N" system gets the member "crs" as GDAL writes it for a projected system
/// (`{"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::N"}}`). Numbers are
/// written in their shortest form that reads back as the same double, so coordinates and real
/// fields survive exactly (GDAL's writer shortens some values, e.g. 0.30000000000000004 to 0.3).
/// \throws Problem when the file cannot be written or a number is not finite.
void WriteNativeGeoJson(const Document& document, const QString& path);

}  // namespace parvex::drawing::formats
