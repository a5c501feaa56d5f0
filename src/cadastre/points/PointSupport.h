#pragma once

#include <QString>

#include "host/HostTypes.h"

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre::points {

/// The old-neighbourhood id at a point: with "Mahalle Bilgisini Grafikten Al" checked, the tag
/// value of the old-neighbourhood outlines that contain the point (the last one delivered wins;
/// `id` keeps its value when none contains it); otherwise the key of "Eski Mahalle Adı".
void OldNeighbourhoodAt(settings::ModuleContext& context, const host::ICadCoor& point, QString& id);

/// The neighbourhood id as the integer the statements take.
/// \throws BadInput for an empty or non-numeric id.
qlonglong NeighbourhoodCode(const QString& id);

/// Rounds to the nearest multiple of 10^-decimals (halves away from zero), as an integer count
/// of those units, so that comparisons are exact.
qlonglong RoundedUnits(double value, int decimals);

}  // namespace parvex::cadastre::points
