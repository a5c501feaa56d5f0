#pragma once

#include <QString>

namespace parvex::host {
class CadSObj;
class CadLayerManagerMC;
}  // namespace parvex::host
namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre::review {

/// Makes the drawing show a parcel: every object of `kind` on the layer named `layer` whose name
/// is exactly `name` ("ada/parsel") is zoomed to and marked, in drawing order, so that the view
/// ends on the last of them; the marks of an earlier zoom are cleared first. Returns how many
/// objects bore the name: 0 when the layer name is empty, names no layer, or no object on it has
/// the name (nothing is shown then). \throws host::HostError when a host call fails.
int ZoomToParcel(host::CadSObj& host, const host::CadLayerManagerMC& layers, int kind,
                 const QString& name, const QString& layer);

/// As ZoomToParcel, for the parcel of the neighbourhood `neighbourhood` (its id, as the parcel's
/// row carries it): with "Mahalle Bilgisini Grafikten Al", where several objects bear the name,
/// only those whose centroid lies in that neighbourhood's outline are shown, or all of them when
/// none does. \throws host::HostError when a host call fails.
int ZoomToParcelOf(settings::ModuleContext& context, int kind, const QString& name,
                   const QString& layer, const QString& neighbourhood);

/// The name of a parcel in the drawing: block number, "/", parcel number.
QString ParcelName(const QString& block, const QString& parcel);

}  // namespace parvex::cadastre::review
