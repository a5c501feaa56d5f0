#include "cadastre/parcels/WriteParcelsFromOldAreas.h"

#include "cadastre/OperationSupport.h"
#include "cadastre/parcels/ParcelLookups.h"
#include "data/TDM.h"
#include "geometry/TextHelpers.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

using settings::LayerSets;

void WriteParcelsFromOldAreas(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  QString old_id = window.Value(QStringLiteral("cxEmahAdi"));
  QString new_id = window.Value(QStringLiteral("cxYmahAdi"));
  bool progress_started = false;
  host::NCSObj* host_ptr = nullptr;
  try {
    host::NCSObj& host = context.Host();
    host_ptr = &host;
    auto area = host.CreateObjectHolder();
    window.SetStatus(0, QStringLiteral("Parsel Bilgileri Yazılıyor..."));
    context.ParcelSequence = 0;

    data::Dataset& settings_row = context.DM().tblListeLayer();
    const bool from_centroid =
        settings_row.Active() && !settings_row.IsEmpty() &&
        settings_row.FieldByName(QStringLiteral("PAFTAAGIRLIKMERKEZI")).toBool();

    const auto area_layers = LayerSets::Variant(context.sets.EskiParselAlan);
    const auto outline_kinds = LayerSets::Variant(context.sets.OutlineKinds);
    int count = 0;
    {
      ScopedScan counting(host, nullptr, area_layers, outline_kinds);
      while (counting.Next(*area)) ++count;
    }
    host.BeginProgress(count, 0, 0, QStringLiteral(" Eski Parsel Bilgileri Eşleştiriliyor"));
    progress_started = true;

    ScopedScan scan(host, nullptr, area_layers, outline_kinds);
    while (scan.Next(*area)) {
      QString name;
      try {
        name = area->GetName();
        if (!name.contains(QLatin1Char('/'))) {
          window.AddLog(QStringLiteral("---") + name + QStringLiteral("--- Bu alan Parsel Değil!!!"));
          continue;
        }
        ++context.ParcelSequence;
        host.SetProgress(context.ParcelSequence,
                         QStringLiteral("%1/%2 Parseller Eşleştiriliyor..")
                             .arg(context.ParcelSequence)
                             .arg(count));
        const int position = host.GetScanPosition();
        const QStringList parts = geometry::SplitDelimited(QLatin1Char('/'), name);

        QString sheets;
        if (from_centroid) {
          auto centroid = area->GetPline()->Centroid();
          sheets = SheetNumbersInRegion(context, *host.RegionAtPoint(*centroid), false);
        } else {
          sheets = SheetNumbersInRegion(context, *area->GetRegion(), false);
        }
        const OldParcel old =
            FindOldParcel(context, *area, old_id, &new_id, QStringLiteral(" Eski PARSELNO:"));

        context.DM().qrExec().Close();
        context.DM().CallProcedure(
            QStringLiteral("spParselYaz"),
            {new_id, parts.value(0), parts.value(1), sheets, area->GetArea(),
             LayerNameOf(context, *area), old_id, old.block, old.parcel, area->GetMeasure()});

        area->SetTagName(QStringLiteral("YPARSEL"));
        area->SetTagValue(QString::number(context.ParcelSequence));
        host.UpdateObject(position, *area);
      } catch (const std::exception& error) {
        window.ShowMessage(QStringLiteral("PARSELNO:") + name +
                           QStringLiteral("__Hata Oluştu!!!...") + ErrorMessage(error));
      }
    }
    scan.End();
    host.EndProgress();
    progress_started = false;
  } catch (const std::exception& error) {
    if (progress_started && host_ptr) {
      try {
        host_ptr->EndProgress();
      } catch (...) {
      }
    }
    window.ShowMessage(QStringLiteral("Hata Oluştu!!!...") + ErrorMessage(error));
  }
}

}  // namespace parvex::cadastre
