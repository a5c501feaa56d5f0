#pragma once

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <QString>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "drawing/Document.h"

/// \file
/// What the drawing file readers and writers share: GDAL set-up, a scoped error collector, the
/// geometry mapping between OGR (x = easting) and the document (x = northing), and the field
/// names of the native schema.
namespace parvex::drawing::formats {

/// Why a file cannot be read or written, without the file's name (the caller adds it).
class Problem : public std::runtime_error {
 public:
  explicit Problem(const QString& reason)
      : std::runtime_error(reason.toStdString()), reason_(reason) {}
  const QString& Reason() const { return reason_; }

 private:
  QString reason_;
};

/// Registers GDAL's drivers once.
void EnsureGdalRegistered();

/// Collects GDAL's error messages while it lives instead of printing them; the previous handler
/// is back when it ends.
class GdalErrorScope {
 public:
  GdalErrorScope();
  ~GdalErrorScope();
  GdalErrorScope(const GdalErrorScope&) = delete;
  GdalErrorScope& operator=(const GdalErrorScope&) = delete;

  /// The last failure GDAL reported in this scope, or an empty string.
  QString LastFailure() const { return QString::fromUtf8(last_failure_.c_str()); }
  /// `fallback`, followed by GDAL's last failure when there is one (without the SQL statement
  /// a driver may quote).
  QString Explain(const QString& fallback) const;
  /// Whether the last failure says the file is damaged (SQLite's "database disk image is
  /// malformed", "malformed database schema").
  bool SawDamage() const;

 private:
  static void CPL_STDCALL Collect(CPLErr level, CPLErrorNum number, const char* message);
  std::string last_failure_;
};

/// GDAL's failure while it fetched the feature just read (as Explain gives it), or an empty
/// string; taken, so that the next feature starts clean. A record whose geometry GDAL cannot read
/// comes as a feature without geometry and such a failure.
QString TakeFetchFailure();

/// Said of an object whose geometry GDAL could not read; GDAL's reason follows in parentheses.
inline constexpr const char* kUnreadableGeometry = "has a geometry that cannot be read";

/// A GDAL string list that frees itself.
class StringList {
 public:
  StringList() = default;
  ~StringList() { CSLDestroy(list_); }
  StringList(const StringList&) = delete;
  StringList& operator=(const StringList&) = delete;
  void Add(const QString& name, const QString& value) {
    list_ = CSLSetNameValue(list_, name.toUtf8().constData(), value.toUtf8().constData());
  }
  char** Get() const { return list_; }

 private:
  char** list_ = nullptr;
};

/// One drawable piece of a file geometry in document coordinates.
struct Shape {
  enum Type { kPoint, kLine, kPolygon } type = kPoint;
  Path path;                 ///< the point, the line's vertices or the first outer ring
  std::vector<Path> outers;  ///< further outer rings of a multi-part polygon
  std::vector<Path> holes;   ///< holes of all parts, part by part
};

/// The pieces of a file geometry: a (multi-)polygon is one piece with all its rings, every
/// point and line of a multi-point, multi-line or collection is a piece of its own. Curves are
/// taken as their line approximation; rings lose their repeated closing vertex; z is dropped.
std::vector<Shape> ShapesOf(const OGRGeometry& geometry);

/// The file geometry of an object by its kind (points, circles and texts: a point; lines and
/// open polylines: a line string; closed outlines and sheet-index objects: a polygon, or a
/// multi-polygon when there are further outer rings, each hole going with the outer ring that
/// holds it). Null for an object without vertices.
std::unique_ptr<OGRGeometry> GeometryOf(const ObjectData& object);

/// A closed ring with the repeated closing vertex, in file coordinates.
std::unique_ptr<OGRLinearRing> RingOf(const Path& path);

/// How far from the origin a coordinate may lie, in metres. Any surveyed coordinate is far
/// inside; beyond it, areas and the integer arithmetic of polygon clipping overflow.
inline constexpr double kCoordinateLimit = 1e12;

/// Empty when every coordinate, the radius and the height of `object` are finite numbers within
/// kCoordinateLimit, else what is wrong ("has a coordinate that is not a finite number (nan)").
QString CoordinateProblem(const ObjectData& object);

/// Said of a geometry that is there but has no vertex: GDAL reads a point whose coordinates are
/// not finite numbers that way.
inline constexpr const char* kEmptyGeometry = "has a geometry without finite coordinates";

/// `which` followed by the layer and name that are not empty: "the object at position 12
/// (layer 'PARSEL', name '101/5')".
QString DescribeObject(const QString& which, const QString& layer, const QString& name);
/// The object at `pos` of `document` described as above.
QString DescribeObject(const Document& document, int pos);

/// The spatial reference a file gets for a drawing's CRS (see Document::Crs): an undefined
/// Cartesian one for an empty CRS. \throws Problem for a CRS GDAL does not know.
std::unique_ptr<OGRSpatialReference> SpatialReferenceOf(const QString& crs);

/// The CRS of a file's spatial reference as Document::Crs holds it: empty for none and for the
/// undefined systems of GeoPackage, "EPSG:N" when it has an EPSG code, else its WKT.
QString CrsOf(const OGRSpatialReference* reference);

/// "EPSG:N" for an EPSG code GDAL knows, as the user writes it (any case, spaces around).
/// \throws Problem naming the text otherwise.
QString NormalEpsgCrs(const QString& text);

/// As NormalEpsgCrs, for a projected system only (a map projection in metres, such as the TUREF
/// TM zones EPSG:5253 to EPSG:5259). \throws Problem naming the text and what the system is.
QString ProjectedEpsgCrs(const QString& text);

/// The name GDAL gives a CRS ("TUREF / TM33"), empty when it has none or is unknown.
QString CrsName(const QString& crs);

/// Field names of the native schema.
namespace field {
inline constexpr const char* kPos = "pos";
inline constexpr const char* kLayer = "layer";
inline constexpr const char* kKind = "kind";
inline constexpr const char* kName = "name";
inline constexpr const char* kTagName = "tag_name";
inline constexpr const char* kTagValue = "tag_value";
inline constexpr const char* kFlags = "flags";
inline constexpr const char* kColour = "colour";
inline constexpr const char* kText = "text";
inline constexpr const char* kHeight = "height";
inline constexpr const char* kRadius = "radius";
inline constexpr const char* kMeasure = "measure";
inline constexpr const char* kIntProperty = "int_property";
inline constexpr const char* kRealProperty = "real_property";
inline constexpr const char* kAngle = "angle";
inline constexpr const char* kJustification = "justification";
inline constexpr const char* kIdx = "idx";
}  // namespace field

/// Text of a string field, or an empty string when the field is missing or unset.
inline QString StringField(const OGRFeature& feature, int index) {
  if (index < 0 || !feature.IsFieldSetAndNotNull(index)) return {};
  return QString::fromUtf8(feature.GetFieldAsString(index));
}

}  // namespace parvex::drawing::formats
