#pragma once

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre::review {

/// "Komşu Seç": lets the user pick neighbour outlines in the drawing, one after the other, until
/// a pick is cancelled. Each picked outline on a new-parcel layer becomes a neighbour row of the
/// current parcel with type 1, one on a neighbour-area layer (and on no new-parcel layer) with
/// type 2; an outline on any other layer is refused with a message and the next pick follows.
/// The picked object's layer name goes to the log first.
///
/// The parcel is the current row of `qrParselListe` at each pick (the user may choose another
/// parcel in the list between two picks); at the start the control `GridManuelParsel`
/// ("ada/parsel") names it when that differs. Without a parcel nothing is picked or written.
/// A host or database failure ends the loop (the error escapes); rows written before stay.
/// \pre the layer sets are prepared.
void SelectNeighbours(settings::ModuleContext& context);

}  // namespace parvex::cadastre::review
