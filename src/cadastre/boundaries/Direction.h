#pragma once

#include <QString>

#include "host/HostTypes.h"

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// The angle of the vector (dX, dY) in grads (400 to the full turn), measured from the +X axis
/// (north) towards the +Y axis (east), computed as
/// `(arctan(dY / (dX − L)) × 200 / π) × 2 + 200` with L the vector's length, in extended
/// precision. A vector of length 0, or one lying exactly on +X, has no defined quotient: the
/// result is then NaN (or 0 or 400 when the quotient overflows), which `DirectionCode` names "B".
long double BearingGrads(long double dX, long double dY);

/// The direction code of an angle in grads: with `main_only` one of "K", "D", "G", "B";
/// otherwise one of the eight codes "K", "KD", "D", "GD", "G", "GB", "B", "KB". The angle is
/// the bearing of a direction of travel: travelling east (100) along a parcel's north side
/// gives "K", the side on which the neighbour lies when the outline runs clockwise on the map.
/// An undefined angle gives "B".
QString DirectionCode(long double angle, bool main_only);

/// The project setting "Sadece Ana Yönleri Al" (`ANAYON` of the settings row), read anew at
/// every call; false when the row is not open or empty.
bool MainDirectionsOnly(settings::ModuleContext& context);

/// The code of a boundary piece: the bearing of the vector from its last vertex to its first
/// (the parcel's own direction of travel along the shared stretch), which names the side of the
/// parcel on which the neighbour lies.
QString PieceDirection(settings::ModuleContext& context, const host::ICadPline& piece);

/// The side of block `a` on which block `b` lies: "Yok" when the host finds no common boundary
/// of at least two vertices; otherwise the code of the vector from `a`'s centroid to the
/// centroid of the common boundary, turned a quarter turn into the frame of a direction of
/// travel ((dX, dY) → (−dY, dX)), so that a block to the north gets "K" and one to the east "D".
QString BlockDirection(settings::ModuleContext& context, const host::ICadObj& a,
                       const host::ICadObj& b);

}  // namespace parvex::cadastre
