#include "cadastre/structures/WriteEasements.h"

#include <cfenv>
#include <cmath>

#include "cadastre/OperationSupport.h"
#include "cadastre/structures/StructureSupport.h"
#include "cadastre/structures/StructureTexts.h"
#include "data/DataError.h"
#include "data/TDM.h"
#include "geometry/PolygonIntersection.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

using settings::LayerSets;
namespace text = structures::text;

/// An area rounded to the millimetre square, halves to even.
static double RoundedToThreeDecimals(double area) {
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(area * 1000.0) / 1000.0;
  std::fesetround(mode);
  return rounded;
}

/// The check box "İrtifakları Adından Al", bound to the settings field `TECAVUZALANEKLE`; clear
/// when the settings row is not open or empty.
static bool EasementsByName(settings::ModuleContext& context) {
  data::Dataset& settings_row = context.DM().tblListeLayer();
  if (!settings_row.Active() || settings_row.IsEmpty()) return false;
  return settings_row.FieldByName(QStringLiteral("TECAVUZALANEKLE")).toBool();
}

void WriteEasements(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  host::CadSObj& host = context.Host();
  data::TDM& dm = context.DM();
  data::WriteBatch batch(dm);
  CallsInOrder calls(dm);
  ScopedProgress progress(host);
  try {
    dm.qrExec().Close();
    dm.qrExec().Execute(QStringLiteral("DeleteTblParselIrtifak"));
    context.EnsurePrepared();
    const bool by_name = EasementsByName(context);
    progress.Begin(500, text::kEasementsProgress);
    const int piece_layer = RenewLayer(context, text::kEasementLayer, 35);
    const bool parcels_chosen = SelectsLayers(context.sets.YeniParsel);

    structures::NeighbourhoodLookup neighbourhood(context);
    auto parcel = host.CreateObjectHolder();
    auto empty = host.CreatePline();
    int counter = 1;

    ForEachObject(
        host, nullptr, context.sets.Irtifak, context.sets.OutlineKinds, window,
        ObjectFailure::Message({}, text::kEasementFailure), calls, [&](ScannedObject& easement) {
          const int position = easement.Position();
          const QString& easement_name = easement.Name();
          QString id = neighbourhood.At(*easement->GetPline()->Centroid());
          const QString layer_name = LayerNameOf(context, *easement);
          const double easement_area = std::abs(easement->GetArea());

          if (by_name) {
            const BlockParcel number = structures::RequireBlockParcel(easement_name);
            dm.qrExec().Close();
            calls.Call(QStringLiteral("spIrtifakYaz"),
                       {id, number.block, number.parcel, easement_name, layer_name, easement_area,
                        easement_area},
                       [&host, &window, position, object = easement.Keep(),
                        name = easement_name](const data::DataError* error) {
                         if (error) {
                           ObjectFailure::Message({}, text::kEasementFailure)
                               .ReportTo(window, name, *error);
                           return;
                         }
                         object->SetTagName(text::kEasementTag);
                         host.UpdateObject(position, *object);
                       });
            return;
          }

          if (!parcels_chosen) return;
          auto region = easement->GetRegion();
          ScopedScan scan(host, region.get(), LayerSets::Variant(context.sets.YeniParsel),
                          LayerSets::Variant(context.sets.OutlineKinds));
          while (scan.Next(*parcel)) {
            id = neighbourhood.At(*parcel->GetPline()->Centroid());
            auto common = geometry::IntersectAreas(host, *easement, *parcel);
            if (!common) common = host.CreateComplexPoly();
            auto piece =
                host.CreatePolylineObject(text::kEasementPiecePrefix + QString::number(counter), 1,
                                          0.0, piece_layer, 0, 0.0, *empty);
            const int piece_position = host.AddComplexPolyObject(*piece, *common);
            const double piece_area = RoundedToThreeDecimals(piece->GetArea());
            if (!(std::abs(piece_area) > 0)) {
              // The easement only touches the parcel: no piece stays.
              host.DeleteObject(piece_position, *piece);
              continue;
            }
            const QString parcel_name = parcel->GetName();
            piece->SetTagName(easement_name);
            piece->SetTagValue(parcel_name);
            host.UpdateObject(piece_position, *piece);
            ++counter;
            const BlockParcel number = structures::RequireBlockParcel(parcel_name);
            host.SetProgress(counter, text::kEasementPieceProgress);
            dm.qrExec().Close();
            // A refused piece ends the easement before its next piece is drawn: this call
            // waits for its answer (and for the calls still in flight).
            dm.CallProcedure(QStringLiteral("spIrtifakYaz"),
                             {id, number.block, number.parcel,
                              parcel_name + text::kEasementSuffix + QString::number(counter),
                              layer_name, easement_area, std::abs(piece->GetArea())});
          }
        });
    calls.Flush();
  } catch (const std::exception& error) {
    if (dynamic_cast<const data::CommitError*>(&error) == nullptr) calls.Flush();
    window.ReportFailure(settings::WindowState::Shown::Message,
                         text::kEasementsFailure + ErrorMessage(error));
  }
  batch.Commit();
}

}  // namespace parvex::cadastre
