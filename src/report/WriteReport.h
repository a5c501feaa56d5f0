#pragma once

#include <QString>
#include <functional>

namespace parvex::report {

struct Report;

struct WriteOptions {
  bool pdf = false;  ///< also `rapor.pdf`, the whole report as one document
  /// The reference system `bulgular.gpkg` declares ("EPSG:N"; see settings::ProjectCrs::Choose),
  /// GeoPackage's undefined Cartesian one when empty.
  QString crs;
  /// Saves the drawing the report was made from as a drawing GeoPackage in the system of `crs`
  /// at the path it is given; the report then holds it as `cizim.gpkg`, the bottom group of
  /// `proje.qgz`. Without it the report holds no drawing.
  std::function<void(const QString& path)> save_drawing;
  /// A list of faults planted in a sample project (`sample-faults.csv`): when given and present,
  /// index.html compares the findings with it kind by kind.
  QString planted_faults;
};

/// Writes the report into the folder `dir`, which must not exist yet: `bulgular.gpkg` (layer
/// "bulgular" with each finding's marker, layer "bulgu_sekilleri" with its edge or polygon, both
/// with the same typed columns, NULL where a finding has no value, in the system of
/// `options.crs`), `bulgular.csv` (UTF-8, ";" between fields, numbers with a decimal point, the
/// same columns followed by the marker's `dogu_y` and `kuzey_x`), `index.html` with the summary and
/// one page per block (self-contained XHTML, numbers with a decimal comma) and, when asked,
/// `rapor.pdf`; `cizim.gpkg` with `options.save_drawing`; `proje.qgz`, the QGIS project showing
/// the findings over the drawing (see WriteQgisProject).
///
/// Everything is written into a temporary folder beside `dir` and renamed to `dir` only when
/// complete: a failure leaves no `dir` behind. The temporary folder of a report that was killed is
/// removed by the next report written into the same parent folder.
/// \throws BadInput when `dir` exists or its parent folder cannot be written, naming the folder.
/// \throws Error when a file cannot be written.
void WriteReport(const Report& report, const QString& dir, const WriteOptions& options = {});

/// A number for Turkish readers: `decimals` decimals with a decimal comma, whatever the locale.
QString TurkishNumber(double value, int decimals);

}  // namespace parvex::report
