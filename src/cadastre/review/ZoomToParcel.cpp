#include "cadastre/review/ZoomToParcel.h"

#include "cadastre/Neighbourhoods.h"
#include "cadastre/OperationSupport.h"
#include "host/CadLayerManagerMC.h"
#include "host/CadSObj.h"
#include "host/ICadEnumSet.h"
#include "host/ICadObj.h"
#include "host/Region.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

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

namespace {

/// The objects of `kind` on the layer named `layer` that bear `name`, in drawing order.
std::vector<host::Ref<host::ICadObj>> Named(host::CadSObj& host,
                                            const host::CadLayerManagerMC& layers, int kind,
                                            const QString& name, const QString& layer) {
  std::vector<host::Ref<host::ICadObj>> named;
  // An empty layer set would mean every layer: a parcel without a layer is not looked for.
  if (layer.isEmpty()) return named;
  const int index = layers.FindLayer(layer);
  if (index < 0) return named;
  auto layer_set = host.CreateEnumSet();
  layer_set->Add(index);
  auto kind_set = host.CreateEnumSet();
  kind_set->Add(kind);
  auto object = host.CreateObjectHolder();
  ScopedScan scan(host, nullptr, layer_set->AsVariant(), kind_set->AsVariant());
  while (scan.Next(*object)) {
    if (object->GetName() != name) continue;
    named.push_back(object);
    object = host.CreateObjectHolder();
  }
  return named;
}

/// Zooms to and marks each object, so that the view ends on the last.
int Show(host::CadSObj& host, const std::vector<host::Ref<host::ICadObj>>& objects) {
  // The parcel shown before is no longer marked (the host clears its marks on a new check).
  if (!objects.empty()) host.StartCheck();
  for (const auto& object : objects) {
    auto region = object->GetRegion();
    host.ZoomToRegion(*region, kZoomMode);
    host.MarkObject(*object, kMarkMode);
  }
  return static_cast<int>(objects.size());
}

}  // namespace

int ZoomToParcel(host::CadSObj& host, const host::CadLayerManagerMC& layers, int kind,
                 const QString& name, const QString& layer) {
  return Show(host, Named(host, layers, kind, name, layer));
}

int ZoomToParcelOf(settings::ModuleContext& context, int kind, const QString& name,
                   const QString& layer, const QString& neighbourhood) {
  auto objects = Named(context.Host(), context.Layers(), kind, name, layer);
  const QString wanted = NeighbourhoodKey(neighbourhood);
  if (objects.size() > 1 && !wanted.isEmpty() &&
      context.Window().IsChecked(settings::ctl::cxMahGeo)) {
    context.EnsurePrepared();
    std::vector<host::Ref<host::ICadObj>> own;
    for (const auto& object : objects) {
      // A lookup of its own for each: an id found for another object must not stay.
      NeighbourhoodLookup lookup(context);
      if (NeighbourhoodKey(lookup.AtCentroid(*object)) == wanted) own.push_back(object);
    }
    if (!own.empty()) objects = std::move(own);
  }
  return Show(context.Host(), objects);
}

}  // namespace parvex::cadastre::review
