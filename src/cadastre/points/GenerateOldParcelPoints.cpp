/*
 * Replaces the old-parcel point layer with one point per old-parcel area outline, placed at the
 * outline's centroid and named like the area. The layer is emptied by deleting it and adding it
 * again with its colour. The layer sets are then rebuilt, and they are also rebuilt after any
 * failure that comes once the layer is gone.
 */
#include "cadastre/OperationSupport.h"
#include "cadastre/points/PointOperations.h"
#include "cadastre/points/PointSupport.h"
#include "cadastre/points/PointTexts.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"
#include "settings/RoleControls.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

namespace text = points::text;
using settings::LayerSets;

namespace {

const QString kOldPointRole = QStringLiteral("cxLYRESKIPARSEL");

// An empty holder counts as holding nothing.
bool Holds(const host::Ref<host::ICadEnumSet>& set, int value) {
  for (int i = 0; set && i < set->Count(); ++i) {
    if (set->Item(i) == value) return true;
  }
  return false;
}

}  // namespace

void GenerateOldParcelPoints(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  bool layer_removed = false;
  try {
    context.EnsurePrepared();
    const QString layer_name = window.Roles().Text(kOldPointRole).trimmed();
    if (!SelectsLayers(context.sets.EskiParselAlan) || layer_name.isEmpty()) {
      window.ShowMessage(text::kOldLayersMissing);
      return;
    }
    host::CadSObj& host = context.Host();
    host::CadLayerManagerMC& layers = context.Layers();
    const int old_index = layers.FindLayer(layer_name);
    if (old_index < 0) throw BadInput(text::kNoSuchLayer.arg(layer_name));
    // Refused when the point layer is one of the area layers, since deleting it would delete the
    // areas being read.
    if (Holds(context.sets.EskiParselAlan, old_index)) {
      window.ReportFailure(settings::WindowState::Shown::Message, text::kOldPointLayerIsArea);
      return;
    }
    const int colour = layers.GetLayer(old_index)->GetColour();
    layers.DeleteLayer(old_index, -1);
    layer_removed = true;
    layers.AddLayer(layer_name, colour);
    // Looked up again instead of reusing `old_index`, since the re-added layer's index comes from
    // the manager.
    const int layer = layers.FindLayer(layer_name);

    auto area = host.CreateObjectHolder();
    ScopedScan scan(host, nullptr, LayerSets::Variant(context.sets.EskiParselAlan),
                    LayerSets::Variant(context.sets.OutlineKinds));
    while (scan.Next(*area)) {
      auto centroid = area->GetPline()->Centroid();
      auto point = host.CreatePoint(*centroid, area->GetName(), QStringLiteral("0"), layer);
      host.AddObject(*point);
    }
    scan.End();
    // The sets held the removed layer's index; the next operation must find the new points.
    context.BuildLayerSets();
    window.ShowMessage(layer_name + text::kOldPointsDone);
  } catch (const std::exception& error) {
    // Rebuild errors are swallowed so that the original failure is the one reported.
    if (layer_removed) {
      try {
        context.BuildLayerSets();
      } catch (...) {
      }
    }
    window.ReportFailure(settings::WindowState::Shown::Message,
                         text::kOldPointsFailure + ErrorMessage(error));
  }
}

}  // namespace parvex::cadastre
