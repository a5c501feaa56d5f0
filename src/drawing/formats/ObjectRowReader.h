#pragma once

#include <QString>
#include <memory>
#include <string_view>

#include "drawing/formats/OgrSupport.h"

struct sqlite3;
struct sqlite3_stmt;

/// \file
/// The rows of the table `objects` of a native GeoPackage read through SQLite itself: going
/// through OGR costs a feature object, its field list and a geometry object per row, several
/// times what the row itself costs. The reader decodes what a drawing we wrote holds (points,
/// lines, polygons and multipolygons in two dimensions with finite coordinates, fields of the
/// types GDAL gives them); a row with anything else is left to OGR by its feature id, so that
/// a file of another kind reads exactly as OGR reads it.
namespace parvex::drawing::formats {

/// One row of `objects` as the reader gives it. The texts point into SQLite's row and stay valid
/// until the next row is read.
struct ObjectRow {
  long long fid = 0;
  /// False for a row this reader does not decode: only `fid` holds, the row is read through OGR.
  bool decoded = false;
  bool has_pos = false;
  long long pos = 0;
  bool has_kind = false;
  int kind = 0;
  bool has_flags = false;
  int flags = 0;
  int colour = 0;
  int int_property = 0;
  double height = 0, radius = 0, measure = 0, real_property = 0, angle = 0;
  /// The geometry as ShapesOf gives it, one piece; `has_geometry` false for a row without one.
  bool has_geometry = false;
  Shape shape;
  /// Empty for a NULL or empty text, as OGR gives both.
  std::string_view layer, name, tag_name, tag_value, text, justification;
};

/// Reads the rows of `objects` in the order OGR reads them.
class ObjectRowReader {
 public:
  /// A reader for the table `objects` (`layer`) of the GeoPackage at `path`, or null when the file
  /// cannot be opened by SQLite or the table is not laid out as this reader expects (the caller
  /// then reads it through OGR).
  static std::unique_ptr<ObjectRowReader> Open(const QString& path, OGRLayer& layer);
  ~ObjectRowReader();
  ObjectRowReader(const ObjectRowReader&) = delete;
  ObjectRowReader& operator=(const ObjectRowReader&) = delete;

  enum class Step { kRow, kDone, kFailed };
  /// The next row into `row`; kFailed when SQLite fails (the file is damaged), with its reason in
  /// Failure().
  Step Next(ObjectRow& row);
  QString Failure() const;

 private:
  ObjectRowReader() = default;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace parvex::drawing::formats
