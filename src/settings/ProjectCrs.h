#pragma once

#include <QString>

namespace parvex::data {
class TDM;
}

namespace parvex::settings {

/// The coordinate reference system of a project ("EPSG:N"): the system of its drawings, kept in
/// the project's settings (`tblProjeAyar`, the row `KOORDINATSISTEMI`) for drawings that
/// declare none. The files written of a drawing declare the first of: the system asked for
/// explicitly, the drawing's own, the project's.
class ProjectCrs {
 public:
  /// The project's system, empty when none is set. \throws data::DataError when it cannot be
  /// read.
  static QString Load(data::TDM& dm);
  /// Stores `crs` ("EPSG:N", checked by the caller) as the project's system; an empty text
  /// removes it. \throws data::DataError when it cannot be written.
  static void Store(data::TDM& dm, const QString& crs);
  /// The system the files of a drawing declare: `asked` when given, else `drawing`'s, else
  /// `project`'s (empty: GeoPackage's undefined Cartesian system).
  static QString Choose(const QString& asked, const QString& drawing, const QString& project);
};

}  // namespace parvex::settings
