#pragma once

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// Records every building of the building layers with the part of it inside its own parcel,
/// its neighbourhood and the quality and year texts drawn inside it; marks each with "BINA".
/// Empties tblBinaOverlap and tblBina first. \pre the layer sets are prepared.
/// \throws what emptying the tables or beginning the building scan throws.
void WriteBuildings(settings::ModuleContext& context);

/// Draws the parts of every building that lie on other parcels and on neighbour areas on
/// "BINA_TECAVUZ", renewed at every run, and records them. Builds the layer sets first. A
/// building whose name cannot be read is set aside (reported with its layer, name and drawing
/// position) and the others are worked on.
/// \throws data::CommitError when rows did not reach the database.
void WriteBuildingEncroachments(settings::ModuleContext& context);

}  // namespace parvex::cadastre
