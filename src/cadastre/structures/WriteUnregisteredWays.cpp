#include "cadastre/structures/WriteUnregisteredWays.h"

#include <QHash>

#include "cadastre/OperationSupport.h"
#include "cadastre/structures/StructureSupport.h"
#include "cadastre/structures/StructureTexts.h"
#include "data/DataError.h"
#include "data/TDM.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"
#include "settings/RoleControls.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

using settings::LayerSets;
namespace text = structures::text;

static bool RunWriteUnregisteredWays(settings::ModuleContext& context) {
  context.BuildLayerSets();
  settings::WindowState& window = context.Window();
  host::CadSObj& host = context.Host();
  data::TDM& dm = context.DM();

  // A layer named for several roles takes the word of the later one.
  const std::pair<const char*, QString> roles[] = {{"cxLYRTESCILSIZYOL", text::kRoad},
                                                   {"cxLYRDERE", text::kStream},
                                                   {"cxLYRARK", text::kChannel}};
  auto way_layers = host.CreateEnumSet();
  QHash<int, QString> word_of_layer;
  for (const auto& [control, word] : roles) {
    const QString name = context.Roles().Text(QString::fromLatin1(control));
    const int index = name.isEmpty() ? -1 : context.Layers().FindLayer(name);
    if (index <= 0) continue;
    word_of_layer.insert(index, word);
    way_layers->Add(index);
  }
  if (way_layers->Count() < 1) {
    window.ShowMessage(text::kSelectWayLayers);
    return false;
  }

  dm.qrExec().Close();
  dm.qrExec().Execute(QStringLiteral("DeleteTblParselTescilsiz"));

  const auto kinds = structures::SetOf(host, {host::kLineKind, host::kPolylineKind});
  const bool parcels_chosen = SelectsLayers(context.sets.YeniParsel);
  structures::NeighbourhoodLookup neighbourhood(context);
  auto way = host.CreateObjectHolder();
  auto parcel = host.CreateObjectHolder();
  auto piece = host.CreatePline();
  ScopedProgress progress(host, 500, text::kWaysProgress);

  CallsInOrder calls(dm);
  ScopedScan ways(host, nullptr, way_layers->AsVariant(), kinds->AsVariant());
  int counter = 0;
  // Each way in a holder of its own: it is tagged when a call made for it is answered.
  for (; ways.Next(*way); way = host.CreateObjectHolder()) {
    const int position = host.GetScanPosition();
    auto line = way->GetPline();
    auto centroid = line->Centroid();
    host.SetProgressPosition(++counter);
    const int layer = way->GetLayerIndex();
    const QString word = word_of_layer.value(layer);
    const QString id = neighbourhood.At(*centroid);
    if (!parcels_chosen) continue;
    const QString way_name = way->GetName();
    const QString layer_name = host.GetLayerName(layer);

    auto region = way->GetRegion();
    ScopedScan scan(host, region.get(), LayerSets::Variant(context.sets.YeniParsel),
                    LayerSets::Variant(context.sets.OutlineKinds));
    while (scan.Next(*parcel)) {
      try {
        const BlockParcel number = structures::RequireBlockParcel(parcel->GetName());
        auto ring = parcel->GetComplexPoly()->OuterRings()->Item(0);
        auto pieces = line->ClipByPolygon(*ring, 0);
        if (pieces->Count() == 0) continue;
        pieces->GetPiece(0, *piece);
        if (piece->VertexCount() < 2) continue;
        dm.qrExec().Close();
        calls.Call(
            QStringLiteral("spTescilsizYaz"), {id, number.block, number.parcel, layer_name, word},
            [&host, &window, position, object = way,
             prefix = way_name + text::kWayFailure](const data::DataError* error) {
              if (error) {
                structures::ReportObjectFailure(window, settings::WindowState::Shown::Message,
                                                prefix + ErrorMessage(*error));
                return;
              }
              object->SetTagName(text::kWayTag);
              host.UpdateObject(position, *object);
            });
      } catch (const data::CommitError&) {
        throw;  // rows did not reach the database: the operation stops here
      } catch (const std::exception& error) {
        calls.Show([&window, line = way_name + text::kWayFailure + ErrorMessage(error)] {
          structures::ReportObjectFailure(window, settings::WindowState::Shown::Message, line);
        });
      }
    }
  }
  ways.End();
  calls.Flush();
  return true;
}

bool WriteUnregisteredWays(settings::ModuleContext& context) {
  bool ran = false;
  structures::KeepingWrites(context.DM(), [&] { ran = RunWriteUnregisteredWays(context); });
  return ran;
}

}  // namespace parvex::cadastre
