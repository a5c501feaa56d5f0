#include "cadastre/parcels/ParcelLookups.h"

#include "cadastre/OperationSupport.h"
#include "geometry/TextHelpers.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

using settings::LayerSets;

QString SheetNumbersInRegion(settings::ModuleContext& context, const host::Region& region,
                             bool title_case) {
  host::NCSObj& host = context.Host();
  auto sheet = host.CreateObjectHolder();
  QStringList names;
  ScopedScan scan(host, &region, LayerSets::Variant(context.sets.SheetLayerSet),
                  LayerSets::Variant(context.sets.SheetKinds));
  while (scan.Next(*sheet)) {
    names << (title_case ? geometry::TurkishTitleCase(sheet->GetName()) : sheet->GetName());
  }
  return names.join(QStringLiteral(", "));
}

static QString NeighbourhoodAt(settings::ModuleContext& context, const host::INCCoor& point,
                               bool* found) {
  host::NCSObj& host = context.Host();
  auto outline = host.CreateObjectHolder();
  ScopedScan scan(host, nullptr, LayerSets::Variant(context.sets.EskiMahalle),
                  LayerSets::Variant(context.sets.OutlineKinds));
  while (scan.Next(*outline)) {
    if (outline->ContainsPoint(point)) {
      *found = true;
      return outline->GetTagValue();
    }
  }
  *found = false;
  return {};
}

OldParcel FindOldParcel(settings::ModuleContext& context, const host::INetCadObj& outline,
                        QString& old_id, QString* new_id, const QString& error_infix) {
  host::NCSObj& host = context.Host();
  const bool from_drawing = context.Window().IsChecked(QStringLiteral("cxMahGeo"));
  OldParcel old;
  auto label = host.CreateObjectHolder();
  auto region = outline.GetRegion();
  ScopedScan scan(host, region.get(), LayerSets::Variant(context.sets.EskiParsel),
                  LayerSets::Variant(context.sets.PointKinds));
  while (scan.Next(*label)) {
    QString label_name;
    try {
      auto point = label->GetCoor();
      if (!outline.ContainsPoint(*point)) continue;
      label_name = label->GetName();
      if (!label_name.contains(QLatin1Char('/'))) {
        old.block = QStringLiteral("0");
        old.parcel = label_name;
      } else {
        const QStringList parts = geometry::SplitDelimited(QLatin1Char('/'), label_name);
        old.block = parts.value(0);
        old.parcel = parts.value(1);
      }
      if (from_drawing) {
        bool found = false;
        QString id = NeighbourhoodAt(context, *point, &found);
        if (found) {
          old_id = id;
          if (new_id) *new_id = id;
        }
      }
      break;
    } catch (const std::exception& error) {
      if (label_name.isEmpty()) {
        try {
          label_name = label->GetName();
        } catch (...) {
        }
      }
      context.Window().AddLog(label_name + error_infix + outline.GetName() +
                              QStringLiteral("__Hata Oluştu!!!...") + ErrorMessage(error));
    }
  }
  return old;
}

QString LayerNameOf(settings::ModuleContext& context, const host::INetCadObj& object) {
  return context.Layers().GetLayer(object.GetLayerIndex())->GetName();
}

}  // namespace parvex::cadastre
