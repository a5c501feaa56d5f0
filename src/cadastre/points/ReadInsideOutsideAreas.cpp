#include <cmath>

#include "cadastre/OperationSupport.h"
#include "cadastre/points/PointOperations.h"
#include "cadastre/points/PointSupport.h"
#include "cadastre/points/PointTexts.h"
#include "data/TDM.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

namespace text = points::text;
using settings::LayerSets;

namespace {

/// The old-neighbourhood id at a point read from the drawing: the first old-neighbourhood
/// outline holding it; `id` keeps its value when none does.
void NeighbourhoodHolding(settings::ModuleContext& context, const host::ICadCoor& point,
                          QString& id) {
  if (!SelectsLayers(context.sets.EskiMahalle)) return;
  host::CadSObj& host = context.Host();
  auto outline = host.CreateObjectHolder();
  ScopedScan scan(host, nullptr, LayerSets::Variant(context.sets.EskiMahalle),
                  LayerSets::Variant(context.sets.OutlineKinds));
  while (scan.Next(*outline)) {
    if (outline->ContainsPoint(point)) {
      id = outline->GetTagValue();
      return;
    }
  }
}

}  // namespace

void ReadInsideOutsideAreas(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  host::CadSObj& host = context.Host();
  ScopedProgress progress(host);
  try {
    data::TDM& dm = context.DM();
    host::CadLayerManagerMC& layers = context.Layers();
    const int inner = layers.FindLayer(text::kInnerLayer);
    const int outer = layers.FindLayer(text::kOuterLayer);
    auto set = host.CreateEnumSet();
    set->Add(inner);
    set->Add(outer);
    data::Dataset& parcels = dm.qrParselListe();
    progress.Begin(parcels.Active() ? parcels.RecordCount() - 1 : 0, text::kAreasProgress);
    window.SetStatus(0, text::kAreasStatus);

    const bool new_parcels = window.IsChecked(settings::ctl::cxCbIcDisyeni);
    const bool from_drawing = window.IsChecked(settings::ctl::cxMahGeo);
    data::WriteBatch batch(dm);
    int counter = 1;
    QString old_id;
    ForEachObject(host, nullptr, set, context.sets.OutlineKinds, window,
                  ObjectFailure::Message(text::kAreaFailurePrefix, text::kAreaFailureInfix),
                  [&](ScannedObject& outline) {
                    host.SetProgress(counter, QString::number(counter) + text::kAreasProgress);
                    const QString& name = outline.Name();
                    if (!IsParcelName(name)) return;
                    ++counter;
                    const BlockParcel fields = ParseBlockParcel(name);
                    if (fields.parcel.isEmpty()) throw BadInput(text::kNoParcelNumber);
                    if (from_drawing) {
                      NeighbourhoodHolding(context, *outline->GetPline()->Centroid(), old_id);
                    } else {
                      old_id = window.Value(settings::ctl::cxEmahAdi);
                    }
                    const int layer = outline->GetLayerIndex();
                    if (layer != inner && layer != outer) return;
                    const bool is_inner = layer == inner;
                    // Areas are stored unsigned: the drawing direction of an outline is no area.
                    const double area = std::fabs(outline->GetArea());
                    dm.qrExec().Close();
                    if (new_parcels) {
                      dm.qrExec().Execute(is_inner ? QStringLiteral("UpdateParselIcAlanYeni")
                                                   : QStringLiteral("UpdateParselDisAlanYeni"),
                                          {area, fields.block, fields.parcel});
                    } else {
                      dm.qrExec().Execute(
                          is_inner ? QStringLiteral("UpdateParselIcAlanEski")
                                   : QStringLiteral("UpdateParselDisAlanEski"),
                          {std::round(area * 100.0) / 100.0, points::NeighbourhoodCode(old_id),
                           fields.block, fields.parcel});
                    }
                  });
    batch.Commit();
  } catch (const std::exception& error) {
    window.ReportFailure(settings::WindowState::Shown::Message,
                         text::kAreasFailure + ErrorMessage(error));
  }
}

}  // namespace parvex::cadastre
