#pragma once

#include <QString>
#include <vector>

/// \file
/// A QGIS project over GeoPackages we wrote: each file's layers in a group of their own, styled as
/// the file's `layer_styles` styles them, opened in the files' reference system.
namespace parvex::report {

/// One group of the project's layer tree.
struct ProjectGroup {
  QString name;         ///< as the layer tree shows it
  QString file;         ///< the GeoPackage whose layers the group holds
  bool frames = false;  ///< the project opens on the extent of this group's layers
};

/// Writes the QGIS project `path` (a `.qgz`: a zip holding `NAME.qgs`) that QGIS 3.22 opens with
/// `groups` in their order, the first on top. A group holds every layer of its file that
/// `gpkg_contents` registers as features of one kind of geometry (a table or view of mixed
/// geometry, such as a drawing's `objects`, is left out), in the file's order, each with its
/// default style from `layer_styles` embedded. Files are named relative to the project's folder,
/// so that the folder can be moved. The project declares `crs` ("EPSG:N"), or the undefined
/// Cartesian system when it is empty, as the files do.
/// \throws Error naming the file that cannot be read or written.
void WriteQgisProject(const QString& path, const std::vector<ProjectGroup>& groups,
                      const QString& crs);

}  // namespace parvex::report
