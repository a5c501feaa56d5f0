#include "cadastre/structures/WriteBuildings.h"

#include <cmath>
#include <vector>

#include "cadastre/Neighbourhoods.h"
#include "cadastre/OperationRunner.h"
#include "cadastre/OperationSupport.h"
#include "cadastre/SetAside.h"
#include "cadastre/structures/StructureSupport.h"
#include "cadastre/structures/StructureTexts.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/TDM.h"
#include "geometry/PolygonIntersection.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"
#include "settings/RoleControls.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

using settings::LayerSets;
namespace text = structures::text;
using structures::BuildingName;

namespace {

/// Index of the layer a single-layer role names; -1 (a layer no object has) when it names none.
int RoleLayer(settings::ModuleContext& context, const QString& role) {
  const QString name = context.Roles().Text(QStringLiteral("cxLYR") + role);
  if (name.isEmpty()) return -1;
  return context.Layers().FindLayer(name);
}

/// Quality and year from the texts inside a building; the last matching text wins, and one
/// text sets both when both roles name its layer.
void ReadBuildingTexts(settings::ModuleContext& context, const host::ICadObj& building,
                       int quality_layer, int year_layer, QString& quality, QString& year) {
  quality.clear();
  year.clear();
  if (quality_layer < 0 && year_layer < 0) return;
  host::CadSObj& host = context.Host();
  auto text_object = host.CreateObjectHolder();
  auto region = building.GetRegion();
  // Texts of every layer: the empty filter, on purpose.
  ScopedScan scan(host, region.get(), host::EnumSetVariant{},
                  LayerSets::Variant(context.sets.TextKinds));
  while (scan.Next(*text_object)) {
    const int layer = text_object->GetLayerIndex();
    if (layer != quality_layer && layer != year_layer) continue;
    auto point = host.GetTextPoint(*text_object);
    if (!building.ContainsPoint(*point)) continue;
    if (layer == quality_layer) quality = text_object->GetText();
    if (layer == year_layer) year = text_object->GetText();
  }
}

/// The areas of the pieces of a building inside a parcel, one per piece in clip order. A
/// parcel's holes (land of other parcels inside it) are not its own: what of a piece lies in
/// a hole is taken off, and a piece lying wholly in one is none.
std::vector<double> PiecesInside(host::CadSObj& host, const host::ICadPline& building,
                                 host::ICadComplexPoly& parcel) {
  std::vector<double> areas;
  auto piece_ref = host.CreatePline();
  auto part = host.CreatePline();
  host::ICadPline& piece = *piece_ref;
  auto outers = parcel.OuterRings();
  auto holes = parcel.HoleRings();
  for (int o = 0; o < outers->Count(); ++o) {
    auto pieces = building.ClipByPolygon(*outers->Item(o), 0);
    for (int i = 0; i < pieces->Count(); ++i) {
      pieces->GetPiece(i, piece);
      double area = std::abs(piece.SignedArea());
      for (int h = 0; h < holes->Count(); ++h) {
        auto in_hole = piece.ClipByPolygon(*holes->Item(h), 0);
        for (int j = 0; j < in_hole->Count(); ++j) {
          in_hole->GetPiece(j, *part);
          area -= std::abs(part->SignedArea());
        }
      }
      if (area > 0) areas.push_back(area);
    }
  }
  return areas;
}

/// What the buildings of one run share: the lookups made once, the texts read per building.
struct BuildingRun {
  settings::ModuleContext& context;
  CallsInOrder& calls;
  NeighbourhoodLookup neighbourhood;
  bool parcels_chosen;
  int quality_layer;
  int year_layer;
  host::Ref<host::ICadObj> parcel;
};

/// The row of one building: what every piece of it is written with.
struct BuildingRow {
  CalledFor target;
  BuildingName name;
  QString id;
  QString layer;
  double area;
  QString quality{};
  QString year{};
};

/// Writes one piece of a building (`overlap` its area inside its parcel); a refused row is
/// reported as `failure` says. With `after_previous` the row is written only when the
/// building's previous row was.
void WritePiece(BuildingRun& run, const BuildingRow& row, double overlap,
                const ObjectFailure& failure, bool after_previous) {
  CallThenTag(run.calls, run.context, QStringLiteral("spBinaYaz"),
              {row.id, row.name.block, row.name.parcel, row.name.number, row.layer, row.area,
               overlap, row.quality, row.year},
              row.target, text::kBuildingTag, failure, std::nullopt, after_previous);
}

/// Writes the pieces of a building inside its own parcel, one row each; false when no piece of
/// it lies in its own parcel. A refused piece ends the pieces of that parcel.
bool WritePiecesInOwnParcel(BuildingRun& run, const BuildingRow& row, host::ICadObj& building) {
  host::CadSObj& host = run.context.Host();
  const auto failure = ObjectFailure::Message({}, text::kBuildingFailure);
  const QString own_name = row.name.Parcel();
  auto outline = building.GetPline();
  auto region = building.GetRegion();
  bool own_parcel = false;
  ScopedScan scan(host, region.get(), LayerSets::Variant(run.context.sets.YeniParsel),
                  LayerSets::Variant(run.context.sets.OutlineKinds));
  while (scan.Next(*run.parcel)) {
    ForOneObject(run.calls, run.context.Window(), failure, row.target.name, [&] {
      // Other parcels met by the region take no part; only the own one is clipped.
      if (run.parcel->GetName() != own_name) return;
      bool first_piece = true;
      for (double overlap : PiecesInside(host, *outline, *run.parcel->GetComplexPoly())) {
        // Set before the write: a refused write is reported, never repeated outside.
        own_parcel = true;
        WritePiece(run, row, overlap, failure, !first_piece);
        first_piece = false;
      }
    });
  }
  return own_parcel;
}

void WriteBuilding(BuildingRun& run, ScannedObject& building) {
  BuildingRow row{.target = {building.Keep(), building.Position(), building.Name()},
                  .name = structures::ParseBuildingName(building.Name()),
                  .id = run.neighbourhood.At(*building->GetPline()->Centroid()),
                  .layer = LayerNameOf(run.context, *building),
                  .area = std::abs(building->GetArea())};
  ReadBuildingTexts(run.context, *building, run.quality_layer, run.year_layer, row.quality,
                    row.year);
  if (run.parcels_chosen && WritePiecesInOwnParcel(run, row, *building)) return;
  run.calls.Show([&window = run.context.Window(), line = building.Name() + text::kBuildingOutside] {
    window.AddLog(line);
  });
  WritePiece(run, row, 0.0, ObjectFailure::Log({}, text::kBuildingFailure), false);
}

/// True when the project holds at least one parcel row.
bool HoldsParcelRows(data::TDM& dm) {
  data::Dataset& query = dm.qrSorgu();
  query.Close();
  query.Open(QStringLiteral("SelectParselVarMi"));
  const bool held = query.FieldValue(0).toInt() > 0;
  query.Close();
  return held;
}

}  // namespace

void WriteBuildings(settings::ModuleContext& context) {
  host::CadSObj& host = context.Host();
  data::TDM& dm = context.DM();
  const bool parcels_chosen = SelectsLayers(context.sets.YeniParsel);
  // Buildings found in parcels whose rows are not written yet would all be recorded as standing
  // in none; the earlier rows stay until the parcels are written.
  if (parcels_chosen && !HoldsParcelRows(dm)) {
    NothingToWorkOn(context, text::kNoParcelRowsForBuildings);
    return;
  }
  dm.qrExec().Close();
  dm.qrExec().Execute(QStringLiteral("DeleteTblBinaOverlap"));
  dm.qrExec().Close();
  dm.qrExec().Execute(QStringLiteral("DeleteTblBina"));

  CallsInOrder calls(dm);
  BuildingRun run{context,
                  calls,
                  NeighbourhoodLookup(context),
                  parcels_chosen,
                  RoleLayer(context, QStringLiteral("YAPINITELIK")),
                  RoleLayer(context, QStringLiteral("YAPIYIL")),
                  host.CreateObjectHolder()};
  // The display's maximum is a fixed 500 whatever the number of buildings; past it the host
  // shows a full display (the terminal adds the count, "600/500").
  ScopedProgress progress(host, 500, text::kBuildingsProgress);
  int counter = 0;
  ForEachObject(host, nullptr, context.sets.Yapi, context.sets.OutlineKinds, context.Window(),
                ObjectFailure::Log({}, text::kBuildingFailure), calls,
                [&](ScannedObject& building) {
                  host.SetProgressPosition(++counter);
                  WriteBuilding(run, building);
                });
  calls.Flush();
}

namespace {

/// The other parcels (kind 1) and the neighbour areas (kind 2) a building may encroach on.
struct EncroachedLayers {
  host::Ref<host::ICadEnumSet> layers;
  int kind;
};

/// What the encroachments of one run share.
struct EncroachmentRun {
  settings::ModuleContext& context;
  CallsInOrder& calls;
  NeighbourhoodLookup neighbourhood;
  int layer;
  host::Ref<host::ICadObj> other;
};

int CountBuildings(settings::ModuleContext& context, host::ICadObj& holder) {
  int count = 0;
  ScopedScan scan(context.Host(), nullptr, LayerSets::Variant(context.sets.Yapi),
                  LayerSets::Variant(context.sets.OutlineKinds));
  while (scan.Next(holder)) ++count;
  return count;
}

/// Draws the part of `building` on `other` as the building's next encroachment (numbered by
/// `k`, counted up first) and records it; nothing when they share no area.
void RecordEncroachment(EncroachmentRun& run, host::ICadObj& building, const QString& building_name,
                        const QString& id, const QString& other_name, int kind, int& k) {
  host::CadSObj& host = run.context.Host();
  auto common = geometry::IntersectAreas(host, building, *run.other);
  // Rings of either orientation count; an empty intersection has area 0.
  if (!(std::abs(structures::FirstOuterRingArea(common)) > 0)) return;
  ++k;
  auto empty = host.CreatePline();
  auto polygon =
      host.CreatePolylineObject(QString::number(k) + text::kEncroachmentInfix + building_name, 1,
                                0.0, run.layer, 0, 0.0, *empty);
  host.AddComplexPolyObject(*polygon, *common);
  // The polygon just drawn, not a namesake an earlier run left on the layer.
  const double area = polygon->GetArea();
  run.calls.Show(
      [&window = run.context.Window(),
       line = QString::number(std::round(area * 1e6) / 1e6, 'g', 15)] { window.AddLog(line); });
  if (!(std::abs(area) > 0)) return;
  const BuildingName name = structures::ParseBuildingName(building_name);
  run.context.DM().qrExec().Close();
  run.calls.Call(QStringLiteral("spBinaOverlay"),
                 {id, name.block, name.parcel, name.number, other_name, std::abs(area), kind},
                 [&window = run.context.Window(), building_name](const data::DataError* error) {
                   if (error) {
                     ObjectFailure::Message({}, text::kEncroachmentFailure)
                         .ReportTo(window, building_name, *error);
                   }
                 });
}

void FindEncroachments(EncroachmentRun& run, const EncroachedLayers (&passes)[2],
                       host::ICadObj& building) {
  const QString building_name = building.GetName();
  const QString own_name = structures::ParseBuildingName(building_name).Parcel();
  const QString id = run.neighbourhood.At(*building.GetPline()->Centroid());
  auto region = building.GetRegion();
  const auto failure = ObjectFailure::Message({}, text::kEncroachmentFailure);
  int k = 0;
  for (const EncroachedLayers& pass : passes) {
    if (!SelectsLayers(pass.layers)) continue;
    ScopedScan scan(run.context.Host(), region.get(), LayerSets::Variant(pass.layers),
                    LayerSets::Variant(run.context.sets.OutlineKinds));
    while (scan.Next(*run.other)) {
      ForOneObject(run.calls, run.context.Window(), failure, building_name, [&] {
        const QString other_name = run.other->GetName();
        if (other_name == own_name) return;
        RecordEncroachment(run, building, building_name, id, other_name, pass.kind, k);
      });
    }
  }
}

}  // namespace

void WriteBuildingEncroachments(settings::ModuleContext& context) {
  context.BuildLayerSets();
  settings::WindowState& window = context.Window();
  host::CadSObj& host = context.Host();
  data::TDM& dm = context.DM();
  dm.qrExec().Close();
  dm.qrExec().Execute(QStringLiteral("DeleteTblBinaOverlap"));

  CallsInOrder calls(dm);
  // What an earlier run drew there is renewed, not repeated.
  EncroachmentRun run{context, calls, NeighbourhoodLookup(context),
                      RenewLayer(context, text::kEncroachmentLayer, 125),
                      host.CreateObjectHolder()};
  auto building = host.CreateObjectHolder();
  const int count = CountBuildings(context, *building);
  ScopedProgress progress(host, count, text::kEncroachmentsProgress);
  const EncroachedLayers passes[] = {{context.sets.YeniParsel, 1}, {context.sets.KomsuAlan, 2}};

  ScopedScan buildings(host, nullptr, LayerSets::Variant(context.sets.Yapi),
                       LayerSets::Variant(context.sets.OutlineKinds));
  for (int i = 1; buildings.Next(*building); ++i) {
    window.ProcessMessages();
    host.SetProgress(i, text::kEncroachmentStep.arg(i).arg(count));
    SetAsideOnError(calls, context, *building, host.GetScanPosition(),
                    [&] { FindEncroachments(run, passes, *building); });
  }
  buildings.End();
  calls.Flush();
}

}  // namespace parvex::cadastre
