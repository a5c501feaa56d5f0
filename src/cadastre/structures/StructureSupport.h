#pragma once

#include <QString>
#include <functional>

#include "cadastre/OperationSupport.h"
#include "host/HostTypes.h"

namespace parvex::data {
class TDM;
}

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre::structures {

/// The neighbourhood id of a structure, found at a reference point.
///
/// With "Mahalle Bilgisini Grafikten Al" checked, the tag value of the new-neighbourhood outlines
/// that hold the point (the last one the scan delivers wins); outlines a region scan delivers
/// merely because they are near are not counted. When none holds the point the id found for
/// the previous structure stays. Without the check box, the key of the box "Yeni Mahalle Adı".
class NeighbourhoodLookup {
 public:
  explicit NeighbourhoodLookup(settings::ModuleContext& context);
  /// The id at the point; also kept as the current id.
  const QString& At(const host::ICadCoor& point);
  const QString& Current() const { return id_; }

 private:
  settings::ModuleContext& context_;
  bool from_drawing_;
  QString id_;
  host::Ref<host::ICadObj> outline_;
};

/// Runs an operation's work with its writes grouped into transactions, and commits what it
/// wrote also when the work ends in an error, which then goes on to the caller: rows written
/// before an error stay, as they do when each row is committed on its own.
void KeepingWrites(data::TDM& dm, const std::function<void()>& work);

/// Reports the failure of one object of a scan, after which the scan goes on. Called inside the
/// catch block; an error that is no single object's is thrown on from here.
void ReportObjectFailure(settings::WindowState& window, settings::WindowState::Shown how,
                         const QString& text);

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

/// The layer of that name, added when the drawing has none; returns its index.
int FindOrAddLayer(settings::ModuleContext& context, const QString& name, int colour);

/// A set holding one value.
host::Ref<host::ICadEnumSet> SetOf(host::CadSObj& host, std::initializer_list<int> values);

/// Signed area of the first outer ring of a complex polygon; 0 when there is none (an empty
/// intersection) or the polygon is null.
double FirstOuterRingArea(const host::Ref<host::ICadComplexPoly>& polygon);

}  // namespace parvex::cadastre::structures
