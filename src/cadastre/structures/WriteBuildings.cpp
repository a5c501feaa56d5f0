#include "cadastre/structures/WriteBuildings.h"

#include <cmath>
#include <vector>

#include "cadastre/OperationSupport.h"
#include "cadastre/structures/StructureSupport.h"
#include "cadastre/structures/StructureTexts.h"
#include "data/DataError.h"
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

void MarkBuilding(host::CadSObj& host, int position, host::ICadObj& building) {
  building.SetTagName(text::kBuildingTag);
  host.UpdateObject(position, building);
}

}  // namespace

static void RunWriteBuildings(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  host::CadSObj& host = context.Host();
  data::TDM& dm = context.DM();

  dm.qrExec().Close();
  dm.qrExec().Execute(QStringLiteral("DeleteTblBinaOverlap"));
  dm.qrExec().Close();
  dm.qrExec().Execute(QStringLiteral("DeleteTblBina"));

  auto parcel = host.CreateObjectHolder();
  structures::NeighbourhoodLookup neighbourhood(context);
  const bool parcels_chosen = SelectsLayers(context.sets.YeniParsel);
  const int quality_layer = RoleLayer(context, QStringLiteral("YAPINITELIK"));
  const int year_layer = RoleLayer(context, QStringLiteral("YAPIYIL"));
  QString quality, year;
  int counter = 0;
  CallsInOrder calls(dm);

  // The display's maximum is a fixed 500 whatever the number of buildings; past it the host
  // shows a full display (the terminal adds the count, "600/500").
  ScopedProgress progress(host, 500, text::kBuildingsProgress);
  ForEachObject(
      host, nullptr, context.sets.Yapi, context.sets.OutlineKinds, window,
      ObjectFailure::Log({}, text::kBuildingFailure), calls, [&](ScannedObject& building) {
        host.SetProgressPosition(++counter);
        bool own_parcel = false;
        const int position = building.Position();
        const BuildingName name = structures::ParseBuildingName(building.Name());
        auto outline = building->GetPline();
        const QString id = neighbourhood.At(*outline->Centroid());
        ReadBuildingTexts(context, *building, quality_layer, year_layer, quality, year);
        const QString layer_name = LayerNameOf(context, *building);
        const double area = std::abs(building->GetArea());
        const QString own_name = name.Parcel();
        const auto object = building.Keep();

        // A refused row is reported as `shown` says; with `after_previous` the row is written
        // only when the building's previous row was.
        auto write = [&](double overlap, settings::WindowState::Shown shown, bool after_previous) {
          dm.qrExec().Close();
          calls.Call(
              QStringLiteral("spBinaYaz"),
              {id, name.block, name.parcel, name.number, layer_name, area, overlap, quality, year},
              [&host, &window, position, object, shown,
               prefix = building.Name() + text::kBuildingFailure](const data::DataError* error) {
                if (error) {
                  structures::ReportObjectFailure(window, shown, prefix + ErrorMessage(*error));
                  return;
                }
                MarkBuilding(host, position, *object);
              },
              after_previous);
        };

        if (parcels_chosen) {
          auto region = building->GetRegion();
          ScopedScan scan(host, region.get(), LayerSets::Variant(context.sets.YeniParsel),
                          LayerSets::Variant(context.sets.OutlineKinds));
          while (scan.Next(*parcel)) {
            try {
              // Other parcels met by the region take no part; only the own one is clipped.
              if (parcel->GetName() != own_name) continue;
              // A refused piece ends the pieces of this parcel.
              bool first_piece = true;
              for (double overlap : PiecesInside(host, *outline, *parcel->GetComplexPoly())) {
                // Set before the write: a refused write is reported, never repeated below.
                own_parcel = true;
                write(overlap, settings::WindowState::Shown::Message, !first_piece);
                first_piece = false;
              }
            } catch (const data::CommitError&) {
              throw;  // rows did not reach the database: the operation stops here
            } catch (const std::exception& error) {
              calls.Show(
                  [&window, line = building.Name() + text::kBuildingFailure + ErrorMessage(error)] {
                    structures::ReportObjectFailure(window, settings::WindowState::Shown::Message,
                                                    line);
                  });
            }
          }
        }
        if (!own_parcel) {
          calls.Show(
              [&window, line = building.Name() + text::kBuildingOutside] { window.AddLog(line); });
          write(0.0, settings::WindowState::Shown::Log, false);
        }
      });
  calls.Flush();
}

void WriteBuildings(settings::ModuleContext& context) {
  structures::KeepingWrites(context.DM(), [&] { RunWriteBuildings(context); });
}

static void RunWriteBuildingEncroachments(settings::ModuleContext& context) {
  context.BuildLayerSets();
  settings::WindowState& window = context.Window();
  host::CadSObj& host = context.Host();
  data::TDM& dm = context.DM();

  dm.qrExec().Close();
  dm.qrExec().Execute(QStringLiteral("DeleteTblBinaOverlap"));

  const int layer = structures::FindOrAddLayer(context, text::kEncroachmentLayer, 125);
  auto building = host.CreateObjectHolder();
  auto other = host.CreateObjectHolder();
  structures::NeighbourhoodLookup neighbourhood(context);

  int count = 0;
  {
    ScopedScan scan(host, nullptr, LayerSets::Variant(context.sets.Yapi),
                    LayerSets::Variant(context.sets.OutlineKinds));
    while (scan.Next(*building)) ++count;
  }
  ScopedProgress progress(host, count, text::kEncroachmentsProgress);

  struct Pass {
    host::Ref<host::ICadEnumSet> layers;
    int kind;
  };
  const Pass passes[] = {{context.sets.YeniParsel, 1}, {context.sets.KomsuAlan, 2}};

  CallsInOrder calls(dm);
  ScopedScan buildings(host, nullptr, LayerSets::Variant(context.sets.Yapi),
                       LayerSets::Variant(context.sets.OutlineKinds));
  int i = 0;
  while (buildings.Next(*building)) {
    ++i;
    int k = 0;
    window.ProcessMessages();
    host.SetProgress(i, text::kEncroachmentStep.arg(i).arg(count));
    const QString building_name = building->GetName();
    const BuildingName name = structures::ParseBuildingName(building_name);
    const QString own_name = name.Parcel();
    const QString id = neighbourhood.At(*building->GetPline()->Centroid());
    auto region = building->GetRegion();

    for (const Pass& pass : passes) {
      if (!SelectsLayers(pass.layers)) continue;
      ScopedScan scan(host, region.get(), LayerSets::Variant(pass.layers),
                      LayerSets::Variant(context.sets.OutlineKinds));
      while (scan.Next(*other)) {
        try {
          const QString other_name = other->GetName();
          if (other_name == own_name) continue;
          auto common = geometry::IntersectAreas(host, *building, *other);
          // Rings of either orientation count; an empty intersection has area 0.
          if (!(std::abs(structures::FirstOuterRingArea(common)) > 0)) continue;
          ++k;
          auto empty = host.CreatePline();
          auto polygon = host.CreatePolylineObject(
              QString::number(k) + text::kEncroachmentInfix + building_name, 1, 0.0, layer, 0, 0.0,
              *empty);
          host.AddComplexPolyObject(*polygon, *common);
          // The polygon just drawn, not a namesake an earlier run left on the layer.
          const double area = polygon->GetArea();
          calls.Show([&window, line = QString::number(std::round(area * 1e6) / 1e6, 'g', 15)] {
            window.AddLog(line);
          });
          if (std::abs(area) > 0) {
            dm.qrExec().Close();
            calls.Call(
                QStringLiteral("spBinaOverlay"),
                {id, name.block, name.parcel, name.number, other_name, std::abs(area), pass.kind},
                [&window, prefix = building_name +
                                   text::kEncroachmentFailure](const data::DataError* error) {
                  if (!error) return;
                  structures::ReportObjectFailure(window, settings::WindowState::Shown::Message,
                                                  prefix + ErrorMessage(*error));
                });
          }
        } catch (const data::CommitError&) {
          throw;  // rows did not reach the database: the operation stops here
        } catch (const std::exception& error) {
          calls.Show([&window,
                      line = building_name + text::kEncroachmentFailure + ErrorMessage(error)] {
            structures::ReportObjectFailure(window, settings::WindowState::Shown::Message, line);
          });
        }
      }
    }
  }
  buildings.End();
  calls.Flush();
}

void WriteBuildingEncroachments(settings::ModuleContext& context) {
  structures::KeepingWrites(context.DM(), [&] { RunWriteBuildingEncroachments(context); });
}

}  // namespace parvex::cadastre
