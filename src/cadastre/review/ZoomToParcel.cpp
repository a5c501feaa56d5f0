#include "cadastre/review/ZoomToParcel.h"

#include "cadastre/OperationSupport.h"
#include "host/CadLayerManagerMC.h"
#include "host/CadSObj.h"
#include "host/ICadEnumSet.h"
#include "host/ICadObj.h"
#include "host/Region.h"

namespace parvex::cadastre::review {

namespace {
// Marks in the colour the host shows a chosen object in.
constexpr int kMarkMode = 4;
// The host fits the region into the view at its own scale.
constexpr int kZoomMode = -1;
}  // namespace

QString ParcelName(const QString& block, const QString& parcel) {
  return block + QLatin1Char('/') + parcel;
}

int ZoomToParcel(host::CadSObj& host, const host::CadLayerManagerMC& layers, int kind,
                 const QString& name, const QString& layer) {
  // An empty layer set would mean every layer: a parcel without a layer is not looked for.
  if (layer.isEmpty()) return 0;
  const int index = layers.FindLayer(layer);
  if (index < 0) return 0;
  auto layer_set = host.CreateEnumSet();
  layer_set->Add(index);
  auto kind_set = host.CreateEnumSet();
  kind_set->Add(kind);
  auto object = host.CreateObjectHolder();
  int found = 0;
  ScopedScan scan(host, nullptr, layer_set->AsVariant(), kind_set->AsVariant());
  while (scan.Next(*object)) {
    if (object->GetName() != name) continue;
    // The parcel shown before is no longer marked (the host clears its marks on a new check).
    if (found == 0) host.StartCheck();
    auto region = object->GetRegion();
    host.ZoomToRegion(*region, kZoomMode);
    host.MarkObject(*object, kMarkMode);
    ++found;
  }
  return found;
}

}  // namespace parvex::cadastre::review
