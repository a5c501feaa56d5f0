/*
 * Converts neighbourhood ids to integers and rounds values to exact integer units for the point
 * statements.
 */
#include "cadastre/points/PointSupport.h"

#include <cmath>

#include "cadastre/OperationSupport.h"
#include "cadastre/points/PointTexts.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"

namespace parvex::cadastre::points {

qlonglong NeighbourhoodCode(const QString& id) {
  if (id.trimmed().isEmpty()) throw BadInput(text::kNoOldNeighbourhood);
  bool ok = false;
  const qlonglong code = id.trimmed().toLongLong(&ok, 10);
  if (!ok) throw BadInput(text::kBadNeighbourhood.arg(id));
  return code;
}

qlonglong RoundedUnits(double value, int decimals) {
  // Example: 1.2345 at 2 decimals is 123.45, which gives 123; 0.125 gives 12.5, which rounds away
  // from zero to 13.
  return std::llround(value * std::pow(10.0, decimals));
}

}  // namespace parvex::cadastre::points
