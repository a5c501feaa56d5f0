#pragma once

#include <QString>

namespace parvex::cadastre::points {

/// The neighbourhood id as the integer the statements take.
/// \throws BadInput for an empty or non-numeric id.
qlonglong NeighbourhoodCode(const QString& id);

/// Rounds to the nearest multiple of 10^-decimals (halves away from zero), as an integer count
/// of those units, so that comparisons are exact.
qlonglong RoundedUnits(double value, int decimals);

}  // namespace parvex::cadastre::points
