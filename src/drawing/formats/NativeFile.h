#pragma once

#include "drawing/Document.h"
#include "drawing/formats/DrawingFile.h"
#include "drawing/formats/OgrSupport.h"

/// \file
/// The native schema (table `objects` with one row per object, table `layers` with one row per
/// layer) in a GeoPackage or, with the layers as the top-level member "layers", in GeoJSON.
namespace parvex::drawing::formats {

/// Whether the open file holds the native schema. A GeoPackage that was written as a drawing (it
/// carries the slot counts, or has both tables) but lost a table, its registration or a column is
/// refused with a Problem naming what is wrong.
bool IsNativeFile(GDALDataset& dataset, FileFormat format);

/// Reads a file that holds the native schema. \throws Problem for an inconsistent file.
Document ReadNativeFile(GDALDataset& dataset, FileFormat format);

/// Writes the native schema into a new GeoPackage, without a spatial index: GDAL makes the file
/// and its layer rows, the object rows go in through SQLite (see GeoPackageRows.h).
/// \throws Problem when GDAL or SQLite fails.
void WriteNativeGeoPackage(const Document& document, GDALDriver& driver, const QString& path);

}  // namespace parvex::drawing::formats
