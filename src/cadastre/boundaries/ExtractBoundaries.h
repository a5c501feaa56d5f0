#pragma once

#include <QString>
#include <limits>

#include "host/HostTypes.h"

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// How the extraction compares a parcel with a large neighbour area.
struct ExtractOptions {
  /// A neighbour area of at least this many vertices is compared with each parcel only along
  /// its edges near the parcel, found in an index of its edges built once per run. The pieces
  /// are the same as by the plain vertex-by-vertex comparison, which a value beyond every
  /// outline's size forces.
  int indexed_from_vertices = 200;
};

/// Boundary extraction: numbers the neighbour areas ("KOMSU" = "N1", "N2", ...) and the parcels
/// ("YPARSEL" = 1, 2, ...; `ParcelCount` = their number), renews the layer "SINIRLAR" and draws
/// on it every stretch that a parcel shares with a later parcel of the drawing or with a
/// neighbour area, named neighbour code + "W" + direction code and tagged with the owner's
/// number. An outline with holes is compared ring by ring: a parcel lying in another's hole
/// shares its outline with that hole. A role that names no layer selects nothing here (an empty
/// neighbour-area role numbers no outline). A failure of one pair is shown as a message box and the
/// run goes on; any other failure ends the run and reaches the caller. The progress display is
/// closed in every case.
void ExtractBoundaries(settings::ModuleContext& context, const ExtractOptions& options = {});

/// Moves every vertex of `b` that lies closer than 0.001 to a vertex of `a` onto that vertex
/// (the last such vertex of `a` wins). Errors are swallowed; `b` stays as far as it got.
void SnapToOutline(const host::ICadPline& a, host::ICadPline& b);

/// Finds the stretches that outlines `a` and `b` share edge for edge (end points within 0.005)
/// and emits one piece per stretch, made of `a`'s vertices and running against `a`'s direction.
/// When no edge matches, the outline with fewer vertices is reversed and the matching is tried
/// once more.
void ExtractSharedBoundary(settings::ModuleContext& context, const host::ICadPline& a,
                           const host::ICadPline& b, int layer, const QString& owner,
                           const QString& code);

/// Classifies the piece's direction, makes the piece (name code + "W" + direction, tag name
/// `owner`) and adds it to `layer` unless the same piece lies there already: one with the same
/// owner and neighbour code over the same vertices (either way round). Other stretches of the
/// same pair, and pieces of neighbours whose codes merely begin alike (P100000, P100001), are
/// pieces of their own.
void EmitBoundaryPiece(settings::ModuleContext& context, const host::ICadPline& piece, int layer,
                       const QString& owner, const QString& code);

}  // namespace parvex::cadastre
