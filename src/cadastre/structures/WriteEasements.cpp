#include "cadastre/structures/WriteEasements.h"

#include <cfenv>
#include <cmath>
#include <memory>

#include "cadastre/Neighbourhoods.h"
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

namespace {

/// What the easements of one run share.
struct EasementRun {
  settings::ModuleContext& context;
  CallsInOrder& calls;
  NeighbourhoodLookup neighbourhood;
  int piece_layer;
  host::Ref<host::ICadObj> parcel;
  int counter = 1;
  /// The call of the easement's last piece (0 before its first piece), and whether it was
  /// refused once its answer came.
  long long piece_call = 0;
  std::shared_ptr<bool> piece_refused = std::make_shared<bool>(false);
  ObjectFailure failure = ObjectFailure::Message({}, text::kEasementFailure);

  void StartEasement() {
    piece_call = 0;
    piece_refused = std::make_shared<bool>(false);
  }
};

/// Draws the part of the easement on the parcel `run.parcel` on the piece layer, tagged with both
/// names, and records it; nothing stays when the easement only touches the parcel. A refused
/// piece is reported for the easement and ends it before its next piece is drawn: the call of a
/// piece travels while the easement's other parcels are looked at, and is awaited only when a
/// further piece of the easement is found; the easement's other parcels are then passed over.
void WriteEasementPiece(EasementRun& run, host::ICadObj& easement, const QString& easement_name,
                        const QString& layer_name, double easement_area) {
  if (*run.piece_refused) return;
  host::CadSObj& host = run.context.Host();
  host::ICadObj& parcel = *run.parcel;
  const QString id = run.neighbourhood.At(*parcel.GetPline()->Centroid());
  auto common = geometry::IntersectAreas(host, easement, parcel);
  if (!common) common = host.CreateComplexPoly();
  auto empty = host.CreatePline();
  auto piece = host.CreatePolylineObject(text::kEasementPiecePrefix + QString::number(run.counter),
                                         1, 0.0, run.piece_layer, 0, 0.0, *empty);
  const int piece_position = host.AddComplexPolyObject(*piece, *common);
  if (!(std::abs(RoundedToThreeDecimals(piece->GetArea())) > 0)) {
    host.DeleteObject(piece_position, *piece);
    return;
  }
  if (run.piece_call > 0) {
    run.calls.Await(run.piece_call);
    if (*run.piece_refused) {
      host.DeleteObject(piece_position, *piece);
      return;
    }
  }
  const QString parcel_name = parcel.GetName();
  StampTag(host, piece_position, *piece, easement_name, parcel_name);
  ++run.counter;
  const BlockParcel number = structures::RequireBlockParcel(parcel_name);
  host.SetProgress(run.counter, text::kEasementPieceProgress);
  run.context.DM().qrExec().Close();
  run.piece_call =
      run.calls.Call(QStringLiteral("spIrtifakYaz"),
                     {id, number.block, number.parcel,
                      parcel_name + text::kEasementSuffix + QString::number(run.counter),
                      layer_name, easement_area, std::abs(piece->GetArea())},
                     [&window = run.context.Window(), failure = run.failure, easement_name,
                      refused = run.piece_refused](const data::DataError* error) {
                       if (!error) return;
                       *refused = true;
                       failure.ReportTo(window, easement_name, *error);
                     });
}

}  // namespace

void WriteEasements(settings::ModuleContext& context) {
  host::CadSObj& host = context.Host();
  data::TDM& dm = context.DM();
  dm.qrExec().Close();
  dm.qrExec().Execute(QStringLiteral("DeleteTblParselIrtifak"));
  const bool by_name = EasementsByName(context);
  ScopedProgress progress(host, 500, text::kEasementsProgress);
  CallsInOrder calls(dm);
  EasementRun run{context, calls, NeighbourhoodLookup(context),
                  RenewLayer(context, text::kEasementLayer, 35), host.CreateObjectHolder()};
  const bool parcels_chosen = SelectsLayers(context.sets.YeniParsel);
  const auto failure = ObjectFailure::Message({}, text::kEasementFailure);

  ForEachObject(host, nullptr, context.sets.Irtifak, context.sets.OutlineKinds, context.Window(),
                failure, calls, [&](ScannedObject& easement) {
                  const int position = easement.Position();
                  const QString& easement_name = easement.Name();
                  const QString id = run.neighbourhood.At(*easement->GetPline()->Centroid());
                  const QString layer_name = LayerNameOf(context, *easement);
                  const double easement_area = std::abs(easement->GetArea());
                  if (by_name) {
                    const BlockParcel number = structures::RequireBlockParcel(easement_name);
                    CallThenTag(calls, context, QStringLiteral("spIrtifakYaz"),
                                {id, number.block, number.parcel, easement_name, layer_name,
                                 easement_area, easement_area},
                                {easement.Keep(), position, easement_name}, text::kEasementTag,
                                failure);
                    return;
                  }
                  if (!parcels_chosen) return;
                  auto region = easement->GetRegion();
                  ScopedScan scan(host, region.get(), LayerSets::Variant(context.sets.YeniParsel),
                                  LayerSets::Variant(context.sets.OutlineKinds));
                  run.StartEasement();
                  while (scan.Next(*run.parcel)) {
                    WriteEasementPiece(run, *easement, easement_name, layer_name, easement_area);
                  }
                });
  calls.Flush();
}

}  // namespace parvex::cadastre
