#include "cadastre/structures/StructureSupport.h"

#include "cadastre/structures/StructureTexts.h"
#include "data/TDM.h"
#include "geometry/TextHelpers.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre::structures {

using settings::LayerSets;

NeighbourhoodLookup::NeighbourhoodLookup(settings::ModuleContext& context)
    : context_(context), from_drawing_(context.Window().IsChecked(settings::ctl::cxMahGeo)) {
  if (from_drawing_) outline_ = context.Host().CreateObjectHolder();
}

const QString& NeighbourhoodLookup::At(const host::ICadCoor& point) {
  if (!from_drawing_) {
    id_ = context_.Window().Value(settings::ctl::cxYmahAdi);
    return id_;
  }
  host::CadSObj& host = context_.Host();
  auto region = host.RegionAtPoint(point);
  ScopedScan scan(host, region.get(), LayerSets::Variant(context_.sets.YeniMahalle),
                  LayerSets::Variant(context_.sets.OutlineKinds));
  while (scan.Next(*outline_)) {
    if (outline_->ContainsPoint(point)) id_ = outline_->GetTagValue();
  }
  return id_;
}

void KeepingWrites(data::TDM& dm, const std::function<void()>& work) {
  data::WriteBatch batch(dm);
  try {
    work();
  } catch (...) {
    try {
      batch.Commit();
    } catch (...) {
      // The work's own error is the one to show; rows that did not reach the database are
      // counted as lost by the data module.
    }
    throw;
  }
  batch.Commit();
}

void ReportObjectFailure(settings::WindowState& window, settings::WindowState::Shown how,
                         const QString& text) {
  window.ReportFailure(how, text);
}

BuildingName ParseBuildingName(const QString& name) {
  const QStringList parts = geometry::SplitDelimited(QLatin1Char('/'), name);
  if (parts.size() < 3) throw BadInput(text::kNotABuildingName.arg(parts.size()));
  return {parts[0], parts[1], parts[2]};
}

BlockParcel RequireBlockParcel(const QString& name) {
  const QStringList parts = geometry::SplitDelimited(QLatin1Char('/'), name);
  if (parts.size() < 2) throw BadInput(text::kNotAParcelName.arg(name));
  return {parts[0], parts[1]};
}

int FindOrAddLayer(settings::ModuleContext& context, const QString& name, int colour) {
  const int index = context.Layers().FindLayer(name);
  if (index > 0) return index;
  return context.Layers().AddLayer(name, colour);
}

host::Ref<host::ICadEnumSet> SetOf(host::CadSObj& host, std::initializer_list<int> values) {
  auto set = host.CreateEnumSet();
  for (int value : values) set->Add(value);
  return set;
}

double FirstOuterRingArea(const host::Ref<host::ICadComplexPoly>& polygon) {
  if (!polygon) return 0.0;
  auto outers = polygon->OuterRings();
  if (outers->Count() == 0) return 0.0;
  return outers->Item(0)->SignedArea();
}

}  // namespace parvex::cadastre::structures
