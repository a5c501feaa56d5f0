#pragma once

#include <QString>

#include "cadastre/OperationSupport.h"
#include "host/HostTypes.h"

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre::structures {

/// Block, parcel and building number of a building named "ada/parsel/bina no"; further fields
/// are ignored. \throws BadInput for a name of fewer than three fields.
struct BuildingName {
  QString block;
  QString parcel;
  QString number;
  QString Parcel() const { return block + QLatin1Char('/') + parcel; }
};
BuildingName ParseBuildingName(const QString& name);

/// Block and parcel number of a name "ada/parsel". \throws BadInput without a second field.
BlockParcel RequireBlockParcel(const QString& name);

/// A set holding one value.
host::Ref<host::ICadEnumSet> SetOf(host::CadSObj& host, std::initializer_list<int> values);

/// Signed area of the first outer ring of a complex polygon; 0 when there is none (an empty
/// intersection) or the polygon is null.
double FirstOuterRingArea(const host::Ref<host::ICadComplexPoly>& polygon);

}  // namespace parvex::cadastre::structures
