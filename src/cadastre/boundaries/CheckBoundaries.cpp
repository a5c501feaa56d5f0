#include "cadastre/boundaries/CheckBoundaries.h"

#include <QTime>

#include "cadastre/OperationSupport.h"
#include "cadastre/boundaries/BoundaryTexts.h"
#include "cadastre/boundaries/ExtractBoundaries.h"
#include "data/TDM.h"
#include "geometry/TextHelpers.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

using settings::LayerSets;
namespace text = boundaries::text;

namespace {

QString Now() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

void ReportError(settings::ModuleContext& context, const std::exception& error) {
  context.Window().ReportFailure(settings::WindowState::Shown::Message, ErrorMessage(error));
}

}  // namespace

void CheckOutlinePart(settings::ModuleContext& context, const host::INCPline& part,
                      const QString& name) {
  try {
    host::NCSObj& host = context.Host();
    host::NCMath& math = context.Math();
    auto pieces = host.CreateEnumSet();
    pieces->Add(context.Layers().FindLayer(text::kBoundaryLayer));
    auto kinds = host.CreateEnumSet();
    kinds->Add(7);
    const int error_layer = context.Layers().FindLayer(text::kCheckLayer);
    auto piece = host.CreateObjectHolder();

    const int count = part.VertexCount();
    std::vector<std::pair<int, int>> edges;
    for (int i = 0; i + 1 < count; ++i) edges.emplace_back(i, i + 1);
    // The host's outlines do not repeat their first vertex: the edge back to it is checked too.
    if (count > 2 && !part.GetVertex(count - 1)->IsEqual(*part.GetVertex(0))) {
      edges.emplace_back(count - 1, 0);
    }
    for (const auto& [from, to] : edges) {
      auto mid = math.MidPoint(*part.GetVertex(from), *part.GetVertex(to));
      auto region = host.RegionAtPoint(*mid);
      bool covered = false;
      {
        ScopedScan scan(host, region.get(), pieces->AsVariant(), kinds->AsVariant());
        while (!covered && scan.Next(*piece)) covered = piece->GetPline()->IsPointOnLine(0, *mid);
      }
      if (covered) continue;
      auto circle = host.CreateCircle(*mid, 4.0, error_layer, 0, 10.0);
      host.AddObject(*circle);
      host.ZoomToRegion(*part.GetRegion(), -1);
      context.Window().AddLog(name + text::kUncoveredEdge);
    }
  } catch (const std::exception& error) {
    ReportError(context, error);
  }
}

void CheckBoundaries(settings::ModuleContext& context) {
  try {
    host::NCSObj& host = context.Host();
    settings::WindowState& window = context.Window();
    const LayerSets& sets = context.sets;
    host.StartCheck();
    auto outline = host.CreateObjectHolder();
    const auto parcels = LayerSets::Variant(sets.YeniParsel);
    const auto kinds = LayerSets::Variant(sets.OutlineKinds);
    // A parcel role that names no layer checks nothing (an empty set would scan every layer).
    const bool has_parcels = sets.YeniParsel && sets.YeniParsel->Count() > 0;

    context.ParcelCount = 0;
    if (has_parcels) {
      ScopedScan scan(host, nullptr, parcels, kinds);
      while (scan.Next(*outline)) ++context.ParcelCount;
    }
    RenewLayer(context, text::kCheckLayer, text::kCheckLayerColour, 0);
    ScopedProgress progress(host, context.ParcelCount, text::kCheckCaption);
    if (!has_parcels) return;

    data::Dataset& query = context.DM().qrSorgu();
    const QString total = QString::number(context.ParcelCount);
    ScopedScan scan(host, nullptr, parcels, kinds);
    int i = 0;
    while (scan.Next(*outline)) {
      ++i;
      window.ProcessMessages();
      const QString name = outline->GetName();
      const QStringList parts = geometry::SplitDelimited(QLatin1Char('/'), name);
      host.SetProgress(i, text::kCheckStep.arg(i).arg(total));
      if (parts.size() < 2) {
        throw BadInput(QStringLiteral("'%1' bir parsel adı değil (ada/parsel)").arg(name));
      }
      query.Close();
      query.Open(QStringLiteral("SelectParselTip1"), {parts.at(0), parts.at(1)});
      if (query.IsEmpty()) continue;
      auto rings = outline->GetComplexPoly()->OuterRings();
      const int count = rings->Count();
      if (count == 0) {
        CheckOutlinePart(context, *rings->Item(0), name);
        continue;
      }
      for (int k = 0; k < count; ++k) CheckOutlinePart(context, *rings->Item(k), name);
    }
  } catch (const std::exception& error) {
    ReportError(context, error);
  }
}

void FindBoundaries(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  window.ClearLog();
  window.AddLog(text::kStarted + Now());
  context.EnsurePrepared();
  ExtractBoundaries(context);
  CheckBoundaries(context);
  window.AddLog(text::kFinished + Now());
  window.ShowMessage(text::kDone);
}

void BoundariesStep(settings::ModuleContext& context) {
  ExtractBoundaries(context);
  CheckBoundaries(context);
  context.Window().AddLog(text::kBatchDone);
}

}  // namespace parvex::cadastre
