#pragma once

#include <QString>

#include "drawing/Document.h"
#include "drawing/formats/FileError.h"

namespace parvex::drawing {

/// Drawing file formats, chosen by the file's extension.
enum class FileFormat {
  kGeoPackage,  ///< .gpkg: the native file
  kGeoJson,     ///< .geojson, .json: the readable twin of the native file
  kDxf,         ///< .dxf: exchange with CAD programs
  kShapefile,   ///< .shp: exchange with GIS programs
};

/// The format of a path by its extension (case-insensitive).
/// \throws FileError naming the path when the extension is none of the above.
FileFormat FormatOfPath(const QString& path);

/// Reads a drawing.
///
/// A GeoPackage or GeoJSON written by SaveDrawing comes back as the same document: every layer
/// at its index and every object at its position, with every field and every coordinate
/// exactly; erased layers and objects stay empty slots.
///
/// Files from other programs: each OGR layer (a GeoJSON or Shapefile: one layer named after the
/// file; a DXF: each CAD layer) becomes a drawing layer after layer "0". Polygons become closed
/// outlines (holes and further parts kept), lines open polylines (two-point lines too: kind 7,
/// never kind 2), points points; multi-lines and multi-points give one object per part. From a
/// DXF, circles become circles, TEXT and MTEXT texts (with their height and angle), closed
/// polylines closed outlines, and paper-space entities are left out; layers and entities keep
/// their colour index. Fields `name`, `tag_name` and `tag_value` are used when present.
///
/// A GeoJSON or Shapefile whose features carry a `layer` field puts each feature on the layer it
/// names (one without on the layer named after the file), and takes `kind`, `flags`, `colour`,
/// `measure`, `int_property` (`int_prop`), `real_property` (`real_prop`), `text`, `height`,
/// `radius`, `angle` and `justification` (`justify`) where they fit the geometry; when every
/// feature has a `pos`, objects go to those positions. A Shapefile written by SaveDrawing is read
/// with its
/// "_lines" and "_points" files. A DXF entity with extended data of our application "PARVEX"
/// gets its name, tags, kind, flags and values from it.
///
/// File coordinates are (x = easting, y = northing); the document's are (x = northing,
/// y = easting).
///
/// \throws FileError with one message naming the file and the cause when the file is missing,
///   unreadable, of another format than its extension says, or inconsistent. Nothing is
///   returned half-loaded.
Document LoadDrawing(const QString& path);

/// "EPSG:N" for a coordinate reference system the user names that way ("epsg:5254" too), to be
/// set with Document::SetCrs. \throws FileError for another form or a code GDAL does not know.
QString EpsgCrs(const QString& text);

/// As EpsgCrs, for a projected system only: the coordinates of a drawing are metres, so a
/// geographic system (degrees) would misplace every object. \throws FileError naming the text.
QString ProjectedEpsgCrs(const QString& text);

/// The name of a drawing's CRS as GDAL gives it ("TUREF / TM33"); empty when there is none.
QString CrsName(const QString& crs);

/// How SaveDrawing treats a file it replaces.
struct SaveOptions {
  /// Keeps each replaced file beside the new one as `<file>.bak` (one generation, as CAD
  /// programs do).
  bool keep_backup = false;
};

/// Checks, without writing anything, that SaveDrawing can write `path`: a known extension, an
/// existing folder in which files can be made, and a target that is no folder and not
/// read-only. \throws FileError with the message SaveDrawing would give.
void CheckSaveTarget(const QString& path);

/// Writes a drawing; the format follows the extension.
///
/// GeoPackage and GeoJSON keep everything (see LoadDrawing). DXF keeps layers with their
/// colours, and objects with their colour: points as POINT, circles as CIRCLE, texts as MTEXT
/// with height and angle, lines and polylines as LWPOLYLINE (closed outlines closed), outlines
/// with holes or parts as one HATCH each; every entity carries the object's name, tags, kind, flags
/// and values as extended data of the application "PARVEX", registered in the APPID table, so
/// LoadDrawing gives back every object in order with its coordinates to the last bit (positions,
/// empty layers and the blanks at the end of a text are not kept). A
/// Shapefile holds one kind of geometry, so `x.shp` receives the closed outlines and sheet-index
/// objects, `x_lines.shp` the lines and open polylines and `x_points.shp` the points, circles (with
/// `radius`) and texts (with `text`, `height`, `angle`, `justify`); the last two only when there
/// are such objects. Every object carries its position, layer name, kind, flags, name, tags,
/// colour and values (`measure`, `int_prop`, `real_prop`, to 15 decimals) as attributes, and
/// LoadDrawing of `x.shp` gives back every object at its position (layer colours are not kept,
/// rings take the Shapefile's orientation, and a text loses the blanks at its end).
///
/// The file is written beside the target under a temporary name and moved over the target only
/// when complete, so a failed save leaves an existing file as it was. The temporary folder of a
/// save that was killed is removed by the next save into the same folder.
///
/// \throws FileError naming the file and the cause.
void SaveDrawing(const Document& document, const QString& path, const SaveOptions& options = {});

/// SaveDrawing with `crs` declared in place of the drawing's own system. The drawing is not
/// copied (a large one would be held twice) and keeps its own system afterwards.
void SaveDrawingInCrs(Document& document, const QString& path, const QString& crs);

}  // namespace parvex::drawing
