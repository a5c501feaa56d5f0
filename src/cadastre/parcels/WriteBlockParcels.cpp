#include "cadastre/parcels/WriteBlockParcels.h"

#include "cadastre/OperationSupport.h"
#include "cadastre/parcels/ParcelLookups.h"
#include "data/TDM.h"
#include "geometry/TextHelpers.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

using settings::LayerSets;

static bool SheetsFromCentroid(settings::ModuleContext& context) {
  data::Dataset& settings_row = context.DM().tblListeLayer();
  if (!settings_row.Active() || settings_row.IsEmpty()) return false;
  return settings_row.FieldByName(QStringLiteral("PAFTAAGIRLIKMERKEZI")).toBool();
}

/// Sheet numbers of a parcel: with the centroid setting, the sheets whose outline holds the
/// centroid, found in a slightly widened region at it; otherwise every sheet met by the
/// parcel's region.
static QString ParcelSheetNumbers(settings::ModuleContext& context, const host::INetCadObj& parcel,
                                  bool from_centroid) {
  host::NCSObj& host = context.Host();
  if (!from_centroid) return SheetNumbersInRegion(context, *parcel.GetRegion(), true);

  auto centroid = parcel.GetPline()->Centroid();
  auto region = host.RegionAtPoint(*centroid);
  region->Inflate(0.01, 0.01);
  auto sheet = host.CreateObjectHolder();
  QStringList names;
  ScopedScan scan(host, region.get(), LayerSets::Variant(context.sets.SheetLayerSet),
                  LayerSets::Variant(context.sets.SheetKinds));
  while (scan.Next(*sheet)) {
    if (sheet->GetPline()->ContainsPoint(*centroid)) {
      names << geometry::TurkishTitleCase(sheet->GetName());
    }
  }
  return names.join(QStringLiteral(", "));
}

void WriteBlockParcels(settings::ModuleContext& context, const host::INetCadObj& block,
                       const QString& new_neighbourhood_id, QString old_neighbourhood_id) {
  settings::WindowState& window = context.Window();
  try {
    host::NCSObj& host = context.Host();
    window.SetStatus(0, QStringLiteral("Parsel Bilgileri Yazılıyor..."));
    const bool from_centroid = SheetsFromCentroid(context);
    const QString block_name = block.GetName();
    auto parcel = host.CreateObjectHolder();
    auto block_region = block.GetRegion();
    ScopedScan scan(host, block_region.get(), LayerSets::Variant(context.sets.YeniParsel),
                    LayerSets::Variant(context.sets.OutlineKinds));
    while (scan.Next(*parcel)) {
      QString name;
      try {
        name = parcel->GetName();
        if (!name.contains(QLatin1Char('/'))) {
          window.AddLog(QStringLiteral("---") + name + QStringLiteral("--- Bu alan Parsel Değil!!!"));
          continue;
        }
        ++context.ParcelSequence;
        const int position = host.GetScanPosition();
        const QStringList parts = geometry::SplitDelimited(QLatin1Char('/'), name);
        const QString block_number = parts.value(0);
        const QString parcel_number = parts.value(1);
        if (block_number != block_name) continue;

        const QString sheets = ParcelSheetNumbers(context, *parcel, from_centroid);
        const OldParcel old = FindOldParcel(context, *parcel, old_neighbourhood_id, nullptr,
                                            QStringLiteral(" Eski YeniPARSELNO:"));
        const double area = parcel->GetArea();
        const QString layer_name = LayerNameOf(context, *parcel);
        const double measure = parcel->GetMeasure();

        context.DM().qrExec().Close();
        context.DM().CallProcedure(
            QStringLiteral("spParselYaz"),
            {new_neighbourhood_id, block_number, parcel_number, sheets, area, layer_name,
             old_neighbourhood_id, old.block, old.parcel, measure});

        parcel->SetTagName(QStringLiteral("YPARSEL"));
        parcel->SetTagValue(QString::number(context.ParcelSequence));
        host.UpdateObject(position, *parcel);
      } catch (const std::exception& error) {
        window.ShowMessage(QStringLiteral("PARSELNO:") + name +
                           QStringLiteral("__Hata Oluştu!!!...") + ErrorMessage(error));
      }
    }
  } catch (const std::exception& error) {
    window.ShowMessage(QStringLiteral("Hata Oluştu!!!...") + ErrorMessage(error));
  }
}

}  // namespace parvex::cadastre
