/*
 * Reads the area of each parcel outline on the inner and outer area layers and writes it into that
 * parcel's row in the database. Every outline of the outline kinds on those two layers is scanned.
 * Those with a parcel name are split into block and parcel, and their centroid is looked up in the
 * old and new neighbourhoods. Their unsigned area goes through one of four update statements,
 * chosen by layer and by the new-parcels checkbox. Parcel outlines whose update matched no row are
 * collected by name and reported in the log after the batch is committed.
 */
#include <cmath>

#include "cadastre/Neighbourhoods.h"
#include "cadastre/OperationRunner.h"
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

void ReadInsideOutsideAreas(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  host::CadSObj& host = context.Host();
  ScopedProgress progress(host);
  data::TDM& dm = context.DM();
  host::CadLayerManagerMC& layers = context.Layers();
  const int inner = layers.FindLayer(text::kInnerLayer);
  const int outer = layers.FindLayer(text::kOuterLayer);
  auto set = host.CreateEnumSet();
  set->Add(inner);
  set->Add(outer);
  data::Dataset& parcels = dm.qrParselListe();
  // The bar's range comes from the parcel list when it is open and is zero otherwise; the counter
  // below counts scanned parcel outlines, not list rows.
  progress.Begin(parcels.Active() ? parcels.RecordCount() - 1 : 0, text::kAreasProgress);
  window.SetStatus(0, text::kAreasStatus);

  const bool new_parcels = window.IsChecked(settings::ctl::cxCbIcDisyeni);
  // Where old neighbourhoods overlap, the lookup is told to take the first one; the new lookup
  // keeps its defaults.
  NeighbourhoodLookup old_neighbourhood(context, NeighbourhoodKind::Old, Overlapping::FirstWins);
  NeighbourhoodLookup new_neighbourhood(context);
  data::WriteBatch batch(dm);
  int counter = 1;
  int written = 0;
  QStringList without_rows;
  ForEachObject(host, nullptr, set, context.sets.OutlineKinds, window,
                ObjectFailure::Message(text::kAreaFailurePrefix, text::kAreaFailureInfix),
                [&](ScannedObject& outline) {
                  // This is set before the name test, so an outline without a parcel name shows
                  // the same count as the parcel outline after it.
                  host.SetProgress(counter, QString::number(counter) + text::kAreasProgress);
                  const QString& name = outline.Name();
                  if (!IsParcelName(name)) return;
                  ++counter;
                  const BlockParcel fields = ParseBlockParcel(name);
                  // A parcel name with an empty parcel number ends this outline with BadInput
                  // instead of running an update with an empty parcel.
                  if (fields.parcel.isEmpty()) throw BadInput(text::kNoParcelNumber);
                  auto centroid = outline->GetPline()->Centroid();
                  const QString& old_id = old_neighbourhood.At(*centroid);
                  const QString& new_id = new_neighbourhood.At(*centroid);
                  const int layer = outline->GetLayerIndex();
                  // The scan is limited to the two layers, so this return only skips an outline
                  // whose layer index is neither of them.
                  if (layer != inner && layer != outer) return;
                  const bool is_inner = layer == inner;
                  // Areas are stored unsigned: the drawing direction of an outline is no area.
                  const double area = std::fabs(outline->GetArea());
                  dm.qrExec().Close();
                  int updated = 0;
                  // New parcels get the unrounded area and the new neighbourhood id. Old parcels
                  // get the area rounded to two decimals (123.456 → round(12345.6)/100 = 123.46)
                  // and the old id passed through NeighbourhoodCode.
                  if (new_parcels) {
                    updated =
                        dm.qrExec().Execute(is_inner ? QStringLiteral("UpdateParselIcAlanYeni")
                                                     : QStringLiteral("UpdateParselDisAlanYeni"),
                                            {area, fields.block, fields.parcel, new_id});
                  } else {
                    updated = dm.qrExec().Execute(
                        is_inner ? QStringLiteral("UpdateParselIcAlanEski")
                                 : QStringLiteral("UpdateParselDisAlanEski"),
                        {std::round(area * 100.0) / 100.0, points::NeighbourhoodCode(old_id),
                         fields.block, fields.parcel});
                  }
                  // Execute's result counts the rows updated; zero means no row matched this
                  // block, parcel and neighbourhood.
                  if (updated > 0) {
                    ++written;
                  } else {
                    without_rows << name;
                  }
                });
  batch.Commit();
  // With nothing written, an empty name list means no parcel outline reached an update at all
  // (kNoAreas). Otherwise every update missed its row (kNoAreaRows).
  if (written == 0) {
    NothingToWorkOn(context, without_rows.isEmpty() ? text::kNoAreas : text::kNoAreaRows);
  } else if (!without_rows.isEmpty()) {
    window.AddLog(text::kAreasWithoutRows.arg(without_rows.size())
                      .arg(ListedNames(without_rows, text::kAreasAndMore)));
  }
}

}  // namespace parvex::cadastre
