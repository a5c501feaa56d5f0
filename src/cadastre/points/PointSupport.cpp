#include "cadastre/points/PointSupport.h"

#include <cmath>

#include "cadastre/OperationSupport.h"
#include "cadastre/points/PointTexts.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"

namespace parvex::cadastre::points {

void OldNeighbourhoodAt(settings::ModuleContext& context, const host::ICadCoor& point,
                        QString& id) {
  settings::WindowState& window = context.Window();
  if (!window.IsChecked(settings::ctl::cxMahGeo)) {
    id = window.Value(settings::ctl::cxEmahAdi);
    return;
  }
  if (!SelectsLayers(context.sets.EskiMahalle)) return;
  host::CadSObj& host = context.Host();
  auto region = host.RegionAtPoint(point);
  auto outline = host.CreateObjectHolder();
  ScopedScan scan(host, region.get(), settings::LayerSets::Variant(context.sets.EskiMahalle),
                  settings::LayerSets::Variant(context.sets.OutlineKinds));
  while (scan.Next(*outline)) {
    if (outline->ContainsPoint(point)) id = outline->GetTagValue();
  }
}

qlonglong NeighbourhoodCode(const QString& id) {
  if (id.trimmed().isEmpty()) throw BadInput(text::kNoOldNeighbourhood);
  bool ok = false;
  const qlonglong code = id.trimmed().toLongLong(&ok, 10);
  if (!ok) throw BadInput(text::kBadNeighbourhood.arg(id));
  return code;
}

qlonglong RoundedUnits(double value, int decimals) {
  return std::llround(value * std::pow(10.0, decimals));
}

}  // namespace parvex::cadastre::points
