#include "cadastre/boundaries/CheckBoundaries.h"

#include <QSet>

#include "cadastre/Neighbourhoods.h"
#include "cadastre/OperationRunner.h"
#include "cadastre/OperationSupport.h"
#include "cadastre/SetAside.h"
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

/// Wider than the host's point region: a piece on an edge's midpoint meets the part's extent
/// widened by this much.
constexpr double kPieceSearchMargin = 0.05;

/// A block or parcel number as the database compares it (texts of at most 50 characters).
QString NumberKey(const QString& number) { return number.left(50); }

void ReportError(settings::ModuleContext& context, const std::exception& error) {
  context.Window().ReportFailure(settings::WindowState::Shown::Message, ErrorMessage(error));
}

}  // namespace

void CheckOutlinePart(settings::ModuleContext& context, const host::ICadPline& part,
                      const QString& name) {
  try {
    host::CadSObj& host = context.Host();
    host::CadMath& math = context.Math();
    const int count = part.VertexCount();
    std::vector<host::Ref<host::ICadCoor>> vertices;
    vertices.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) vertices.push_back(part.GetVertex(i));
    std::vector<std::pair<int, int>> edges;
    for (int i = 0; i + 1 < count; ++i) edges.emplace_back(i, i + 1);
    // The host's outlines do not repeat their first vertex: the edge back to it is checked too.
    if (count > 2 && !vertices[count - 1]->IsEqual(*vertices[0])) {
      edges.emplace_back(count - 1, 0);
    }
    if (edges.empty()) return;

    // The pieces that can cover an edge: every piece meeting the region at an edge's midpoint
    // meets the part's extent widened by that region's size, so one scan finds them all.
    auto pieces_layer = host.CreateEnumSet();
    pieces_layer->Add(context.Layers().FindLayer(text::kBoundaryLayer));
    auto kinds = host.CreateEnumSet();
    kinds->Add(7);
    const int error_layer = context.Layers().FindLayer(text::kCheckLayer);
    auto part_region = part.GetRegion();
    auto around = part.GetRegion();
    around->Inflate(kPieceSearchMargin, kPieceSearchMargin);
    std::vector<host::Ref<host::ICadPline>> pieces;
    {
      auto piece = host.CreateObjectHolder();
      ScopedScan scan(host, around.get(), pieces_layer->AsVariant(), kinds->AsVariant());
      while (scan.Next(*piece)) pieces.push_back(piece->GetPline());
    }
    for (const auto& [from, to] : edges) {
      auto mid = math.MidPoint(*vertices[from], *vertices[to]);
      bool covered = false;
      for (const auto& piece : pieces) {
        if (piece->IsPointOnLine(0, *mid)) {
          covered = true;
          break;
        }
      }
      if (covered) continue;
      auto circle = host.CreateCircle(*mid, 4.0, error_layer, 0, 10.0);
      host.AddObject(*circle);
      host.ZoomToRegion(*part_region, -1);
      context.Window().AddLog(name + text::kUncoveredEdge);
    }
  } catch (const std::exception& error) {
    ReportError(context, error);
  }
}

void CheckBoundaries(settings::ModuleContext& context) {
  try {
    host::CadSObj& host = context.Host();
    settings::WindowState& window = context.Window();
    const LayerSets& sets = context.sets;
    host.StartCheck();
    auto outline = host.CreateObjectHolder();
    const auto parcels = LayerSets::Variant(sets.YeniParsel);
    const auto kinds = LayerSets::Variant(sets.OutlineKinds);
    // A parcel role that names no layer checks nothing (an empty set would scan every layer).
    const bool has_parcels = SelectsLayers(sets.YeniParsel);

    context.ParcelCount = 0;
    if (has_parcels) {
      ScopedScan scan(host, nullptr, parcels, kinds);
      while (scan.Next(*outline)) ++context.ParcelCount;
    }
    RenewLayer(context, text::kCheckLayer, text::kCheckLayerColour);
    ScopedProgress progress(host, context.ParcelCount, text::kCheckCaption);
    if (!has_parcels) return;

    // The parcels of type 1, read once: the same answer as one look-up per outline. Each
    // outline is the parcel of its own neighbourhood: block numbers repeat between them.
    data::Dataset& query = context.DM().qrSorgu();
    query.Close();
    query.Open(QStringLiteral("SelectParselTip1Keys"));
    ParcelKeys registrable;
    for (query.First(); !query.Eof(); query.Next()) {
      registrable.Insert(query.FieldText(2), NumberKey(query.FieldText(0)),
                         NumberKey(query.FieldText(1)));
    }
    query.Close();
    NeighbourhoodLookup neighbourhood(context);
    const QString total = QString::number(context.ParcelCount);
    CallsInOrder calls(context.DM());
    ScopedScan scan(host, nullptr, parcels, kinds);
    int i = 0;
    while (scan.Next(*outline)) {
      ++i;
      window.ProcessMessages();
      host.SetProgress(i, text::kCheckStep.arg(i).arg(total));
      // An outline that names no parcel is set aside; the check goes on with the next one.
      const int position = host.GetScanPosition();
      SetAsideOnError(calls, context, *outline, position, [&] {
        const QString name = outline->GetName();
        const QStringList parts = geometry::SplitDelimited(QLatin1Char('/'), name);
        if (parts.size() < 2) {
          // Named once in a run: the parcels' writing may have named it already.
          if (!FirstNaming(host, position)) return;
          throw BadInput(text::kNotAParcelName.arg(name));
        }
        if (!registrable.Contains(neighbourhood.AtCentroid(*outline), NumberKey(parts.at(0)),
                                  NumberKey(parts.at(1)))) {
          return;
        }
        auto rings = outline->GetComplexPoly()->OuterRings();
        const int count = rings->Count();
        if (count == 0) {
          CheckOutlinePart(context, *rings->Item(0), name);
          return;
        }
        for (int k = 0; k < count; ++k) CheckOutlinePart(context, *rings->Item(k), name);
      });
    }
  } catch (const std::exception& error) {
    ReportError(context, error);
  }
}

void ExtractAndCheckBoundaries(settings::ModuleContext& context) {
  // Without a parcel layer there is nothing to find: the pieces and marks of an earlier run stay.
  if (!SelectsLayers(context.sets.YeniParsel)) {
    context.ParcelCount = 0;
    NothingToWorkOn(context, text::kNoParcelLayer);
    return;
  }
  ExtractBoundaries(context);
  CheckBoundaries(context);
}

}  // namespace parvex::cadastre
