#include "cadastre/structures/WriteUnregisteredWays.h"

#include <QHash>

#include "cadastre/Neighbourhoods.h"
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

namespace {

/// The way layers the roles name, each with the word its rows carry. A layer named for several
/// roles takes the word of the later one.
struct WayLayers {
  host::Ref<host::ICadEnumSet> set;
  QHash<int, QString> word_of_layer;
};

WayLayers WayLayersOf(settings::ModuleContext& context) {
  const std::pair<const char*, QString> roles[] = {{"cxLYRTESCILSIZYOL", text::kRoad},
                                                   {"cxLYRDERE", text::kStream},
                                                   {"cxLYRARK", text::kChannel}};
  WayLayers ways{context.Host().CreateEnumSet(), {}};
  for (const auto& [control, word] : roles) {
    const QString name = context.Roles().Text(QString::fromLatin1(control));
    const int index = name.isEmpty() ? -1 : context.Layers().FindLayer(name);
    if (index <= 0) continue;
    ways.word_of_layer.insert(index, word);
    ways.set->Add(index);
  }
  return ways;
}

/// A point of the part of a way inside a parcel, where the parcel's neighbourhood is looked
/// up: the centroid of a closed part, the middle of an open one (its first vertex when the host
/// finds no middle).
host::Ref<host::ICadCoor> CrossingPoint(host::CadSObj& host, const host::ICadPline& piece,
                                        bool closed) {
  if (closed) return piece.Centroid();
  auto middle = host.CreateCoor(0.0, 0.0, 0.0);
  if (!piece.PointAtDistance(piece.GetLength(0, 0) / 2.0, 0.0, 0, *middle)) {
    return piece.GetVertex(0);
  }
  return middle;
}

/// Records the way `way` (at `position`) for every parcel its region meets that the way's line
/// crosses, each row with the neighbourhood where the way crosses that parcel (a way may cross
/// from one neighbourhood into the next, and block numbers repeat between them); the way is
/// tagged once a row of it is written.
void WriteWayOnParcels(settings::ModuleContext& context, CallsInOrder& calls,
                       NeighbourhoodLookup& neighbourhood, const host::Ref<host::ICadObj>& way,
                       int position, const QString& word) {
  host::CadSObj& host = context.Host();
  const CalledFor target{way, position, way->GetName()};
  const QString layer_name = host.GetLayerName(way->GetLayerIndex());
  const auto failure = ObjectFailure::Message({}, text::kWayFailure);
  auto line = way->GetPline();
  auto parcel = host.CreateObjectHolder();
  auto piece = host.CreatePline();
  auto region = way->GetRegion();
  const bool closed = way->GetFlags() % 2 != 0;
  ScopedScan scan(host, region.get(), LayerSets::Variant(context.sets.YeniParsel),
                  LayerSets::Variant(context.sets.OutlineKinds));
  while (scan.Next(*parcel)) {
    ForOneObject(calls, context.Window(), failure, target.name, [&] {
      const BlockParcel number = structures::RequireBlockParcel(parcel->GetName());
      auto ring = parcel->GetComplexPoly()->OuterRings()->Item(0);
      auto pieces = line->ClipByPolygon(*ring, 0);
      if (pieces->Count() == 0) return;
      pieces->GetPiece(0, *piece);
      if (piece->VertexCount() < 2) return;
      const QString id = neighbourhood.At(*CrossingPoint(host, *piece, closed));
      CallThenTag(calls, context, QStringLiteral("spTescilsizYaz"),
                  {id, number.block, number.parcel, layer_name, word}, target, text::kWayTag,
                  failure);
    });
  }
}

}  // namespace

bool WriteUnregisteredWays(settings::ModuleContext& context) {
  context.BuildLayerSets();
  host::CadSObj& host = context.Host();
  data::TDM& dm = context.DM();
  const WayLayers way_layers = WayLayersOf(context);
  if (way_layers.set->Count() < 1) {
    context.Window().ShowMessage(text::kSelectWayLayers);
    return false;
  }
  dm.qrExec().Close();
  dm.qrExec().Execute(QStringLiteral("DeleteTblParselTescilsiz"));

  const auto kinds = structures::SetOf(host, {host::kLineKind, host::kPolylineKind});
  const bool parcels_chosen = SelectsLayers(context.sets.YeniParsel);
  NeighbourhoodLookup neighbourhood(context);
  ScopedProgress progress(host, 500, text::kWaysProgress);
  CallsInOrder calls(dm);
  ScopedScan ways(host, nullptr, way_layers.set->AsVariant(), kinds->AsVariant());
  int counter = 0;
  // Each way in a holder of its own: it is tagged when a call made for it is answered.
  for (auto way = host.CreateObjectHolder(); ways.Next(*way); way = host.CreateObjectHolder()) {
    const int position = host.GetScanPosition();
    host.SetProgressPosition(++counter);
    const QString word = way_layers.word_of_layer.value(way->GetLayerIndex());
    if (!parcels_chosen) continue;
    WriteWayOnParcels(context, calls, neighbourhood, way, position, word);
  }
  ways.End();
  calls.Flush();
  return true;
}

}  // namespace parvex::cadastre
