#pragma once

#include "drawing/Document.h"
#include "drawing/formats/DrawingFile.h"
#include "drawing/formats/OgrSupport.h"

/// \file
/// Files of other programs: reading any OGR source into a drawing, writing DXF and Shapefiles.
namespace parvex::drawing::formats {

/// Reads a file that does not hold the native schema (see LoadDrawing for the mapping).
/// `path` names the layer of single-layer formats. \throws Problem.
Document ReadExchangeFile(GDALDataset& dataset, FileFormat format, const QString& path);

/// Writes a DXF file. \throws Problem when GDAL fails.
void WriteDxfFile(const Document& document, GDALDriver& driver, const QString& path);

/// Writes `path` (closed outlines) and, when there are such objects, its siblings "_lines" and
/// "_points". \throws Problem when GDAL fails.
void WriteShapefiles(const Document& document, GDALDriver& driver, const QString& path);

/// A circle's centre and radius when the closed ring is a regular polygon of at least 16
/// vertices, as CAD programs and GDAL approximate circles.
std::optional<std::pair<Vertex, double>> CircleOfRing(const Path& ring, bool any_vertex_count);

}  // namespace parvex::drawing::formats
