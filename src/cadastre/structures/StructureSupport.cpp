/*
 * Reads the "ada/parsel" and "ada/parsel/bina no" names the structure operations rely on, and
 * gives two small host helpers: an enum set built from listed values and the signed area of a
 * polygon's first outer ring.
 */
#include "cadastre/structures/StructureSupport.h"

#include "cadastre/structures/StructureTexts.h"
#include "data/TDM.h"
#include "geometry/TextHelpers.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre::structures {

using settings::LayerSets;

BuildingName ParseBuildingName(const QString& name) {
  const QStringList parts = geometry::SplitDelimited(QLatin1Char('/'), name);
  // Only the first three fields are kept: "12/34/5/x" gives block 12, parcel 34, number 5, while
  // "12/34" throws with the count 2 in its message.
  if (parts.size() < 3) throw BadInput(text::kNotABuildingName.arg(parts.size()));
  return {parts[0], parts[1], parts[2]};
}

BlockParcel RequireBlockParcel(const QString& name) {
  const QStringList parts = geometry::SplitDelimited(QLatin1Char('/'), name);
  // The message carries the whole name, not a field count.
  if (parts.size() < 2) throw BadInput(text::kNotAParcelName.arg(name));
  return {parts[0], parts[1]};
}

host::Ref<host::ICadEnumSet> SetOf(host::CadSObj& host, std::initializer_list<int> values) {
  auto set = host.CreateEnumSet();
  // Adds every value in the order given; an empty list yields an empty set.
  for (int value : values) set->Add(value);
  return set;
}

double FirstOuterRingArea(const host::Ref<host::ICadComplexPoly>& polygon) {
  if (!polygon) return 0.0;
  auto outers = polygon->OuterRings();
  if (outers->Count() == 0) return 0.0;
  // The sign is kept, so callers that ignore orientation take its absolute value.
  return outers->Item(0)->SignedArea();
}

}  // namespace parvex::cadastre::structures
