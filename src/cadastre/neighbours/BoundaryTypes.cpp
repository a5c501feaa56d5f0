/*
 * Gives boundary pieces on "SINIRLAR" a numeric boundary type in their tag value, either from
 * lines drawn on seven per-type layers or by picking pieces one at a time.
 * AssignBoundaryTypesFromLayers first runs FindDoubleBoundaryTypes, which moves type lines lying
 * on a line of another type layer to "SINIRHATA". It then calls ApplyBoundaryTypeLayer once for
 * each type whose role names a layer, in the table's order. Each application finds the pieces
 * holding a line's two ends and its midpoint and merges the new type with the piece's old one
 * through CombineBoundaryType, so the order of application decides which combinations are
 * recognised.
 */
#include "cadastre/neighbours/BoundaryTypes.h"

#include "cadastre/OperationSupport.h"
#include "cadastre/neighbours/NeighbourTexts.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/RoleControls.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

namespace text = neighbours::text;
using settings::LayerSets;

const std::array<BoundaryTypeLayer, 7>& BoundaryTypeLayers() {
  // Built once on first call; the type's position in this array is the index
  // ApplyBoundaryTypeLayer takes, and id is that position + 1.
  static const std::array<BoundaryTypeLayer, 7> layers = {{
      {1, QStringLiteral("SABITSINIR"), 16, QStringLiteral("Sabit Sınırlar")},
      {2, QStringLiteral("BELIRSIZSINIR"), 127, QStringLiteral("Belirsiz Sınırlar")},
      {3, QStringLiteral("CEKISMELISINIR"), 4, QStringLiteral("Çekişmeli Sınırlar")},
      {4, QStringLiteral("DEGISEBILIRSINIR"), 3, QStringLiteral("Değişebilir Sınırlar")},
      {5, QStringLiteral("GECERLISINIR"), 5, QStringLiteral("Geçerli Sınırlar")},
      {6, QStringLiteral("GECERLISAYSINIR"), 2, QStringLiteral("Geçerli sayılabilecek  Sınırlar")},
      {7, QStringLiteral("DEPREMSINIR"), 14, QStringLiteral("Deprem Sonrası Oluşan Sınırlar")},
  }};
  return layers;
}

int CombineBoundaryType(const QString& current, int type) {
  const QString added = QLatin1Char(',') + QString::number(type);
  QString combination;
  // Tag values 8 to 11 stand for combinations already made, so they are expanded back to their
  // type list before the new type is appended.
  if (current == QLatin1String("8")) {
    combination = QStringLiteral("1,5") + added;
  } else if (current == QLatin1String("9")) {
    combination = QStringLiteral("1,6") + added;
  } else if (current == QLatin1String("10")) {
    combination = QStringLiteral("1,4") + added;
  } else if (current == QLatin1String("11")) {
    combination = QStringLiteral("4,5") + added;
  } else {
    bool ok = false;
    // Any other value must be a plain integer; a non-integer tag throws instead of being treated
    // as untyped.
    const int value = current.trimmed().toInt(&ok);
    if (!ok) throw BadInput(text::kTypeNotInteger.arg(current));
    // Values 12 and above are three-type or final combinations that nothing extends, so the piece
    // keeps its type.
    if (value >= 12) return 0;
    combination = current + added;
  }
  // A combination is recognised only in ascending order: "5" then type 1 gives "5,1", which is not
  // listed. For example, "5" plus 6 gives "5,6" at index 4, which returns 12; "8" plus 6 gives
  // "1,5,6", which returns 13.
  static const QStringList kCombined = {QStringLiteral("1,5"),   QStringLiteral("1,6"),
                                        QStringLiteral("1,4"),   QStringLiteral("4,5"),
                                        QStringLiteral("5,6"),   QStringLiteral("1,5,6"),
                                        QStringLiteral("1,4,5"), QStringLiteral("4,5,6")};
  const int index = kCombined.indexOf(combination);
  return index < 0 ? 0 : 8 + index;
}

/// The index of the layer a type role names; -1 when it names none or names layer 0.
static int TypeLayerIndex(settings::ModuleContext& context, const BoundaryTypeLayer& type) {
  const QString name = context.Roles().Text(QStringLiteral("cxLYR") + type.role);
  // An empty role means the type has no layer and is skipped by every caller.
  if (name.isEmpty()) return -1;
  const int index = context.Layers().FindLayer(name);
  // Layer 0 is reported as absent, like a missing layer.
  return index > 0 ? index : -1;
}

static host::Ref<host::ICadEnumSet> SetOf(host::CadSObj& host, std::initializer_list<int> values) {
  auto set = host.CreateEnumSet();
  for (int value : values) set->Add(value);
  return set;
}

static bool Contains(const host::Ref<host::ICadEnumSet>& set, int value) {
  for (int i = 0; i < set->Count(); ++i) {
    if (set->Item(i) == value) return true;
  }
  return false;
}

bool FindDoubleBoundaryTypes(settings::ModuleContext& context) {
  try {
    host::CadSObj& host = context.Host();
    auto type_layers = host.CreateEnumSet();
    for (const BoundaryTypeLayer& type : BoundaryTypeLayers()) {
      const int index = TypeLayerIndex(context, type);
      if (index > 0) type_layers->Add(index);
    }
    // No type layer: nothing to compare (an empty set would mean every layer).
    if (type_layers->Count() == 0) return false;
    const auto lines = SetOf(host, {host::kLineKind});
    bool found = false;
    int overlap_layer = -1;

    // Both holders are reused across all scans, so each Next overwrites the object read before.
    auto x = host.CreateObjectHolder();
    auto y = host.CreateObjectHolder();
    ScopedScan outer(host, nullptr, LayerSets::Variant(type_layers), LayerSets::Variant(lines));
    while (outer.Next(*x)) {
      // A line already moved to "SINIRHATA" is no type line any more.
      if (!Contains(type_layers, x->GetLayerIndex())) continue;
      const auto s = x->GetCoor();
      const auto e = x->GetCoor2();
      const auto m = context.Math().MidPoint(*s, *e);
      // Only lines near x's region are compared, and only those on a different type layer.
      ScopedScan inner(host, x->GetRegion().get(), LayerSets::Variant(type_layers),
                       LayerSets::Variant(lines));
      while (inner.Next(*y)) {
        if (y->GetLayerIndex() == x->GetLayerIndex()) continue;
        if (!Contains(type_layers, y->GetLayerIndex())) continue;
        // The scan position is read before any other host call, for the later UpdateObject of y.
        const int position = host.GetScanPosition();
        auto q = host.CreatePline();
        q->AddVertex(*y->GetCoor());
        q->AddVertex(*y->GetCoor2());
        // y counts as overlapping only when x's start, end and midpoint all lie on y's segment, so
        // a mere crossing or a shared end point is not enough.
        if (!q->IsPointOnLine(0, *s) || !q->IsPointOnLine(0, *e) || !q->IsPointOnLine(0, *m)) {
          continue;
        }
        host.ZoomToRegion(*y->GetRegion(), -1);
        // The overlap layer is looked up, or created with its colour, only on the first overlap of
        // the run and then cached.
        if (overlap_layer < 0) overlap_layer = context.Layers().FindLayer(text::kOverlapLayer);
        if (overlap_layer < 0) {
          overlap_layer = context.Layers().AddLayer(text::kOverlapLayer, text::kOverlapColour);
        }
        y->SetLayerIndex(overlap_layer);
        host.UpdateObject(position, *y);
        // The circle is centred on x's midpoint with half y's length as radius, marking the place
        // on "SINIRHATA".
        auto circle = host.CreateCircle(*m, q->GetLength(0, 0) / 2.0, overlap_layer, 0, 0.0);
        host.AddObject(*circle);
        found = true;
      }
    }
    return found;
  } catch (const std::exception&) {
    return false;
  }
}

void ApplyBoundaryTypeLayer(settings::ModuleContext& context, int type_index,
                            const QString& layer_name) {
  host::CadSObj& host = context.Host();
  const BoundaryTypeLayer& type = BoundaryTypeLayers().at(type_index);
  const auto pieces = SetOf(host, {context.Layers().FindLayer(text::kBoundaryLayer)});
  const auto type_layer = SetOf(host, {context.Layers().FindLayer(layer_name)});
  const auto kinds = SetOf(host, {host::kPolylineKind, host::kLineKind});
  const QString type_text = QString::number(type.id);

  auto line = host.CreateObjectHolder();
  // The count is kept in the shared context field and also used as the progress total.
  context.ParcelCount = 0;
  {
    ScopedScan count(host, nullptr, LayerSets::Variant(type_layer), LayerSets::Variant(kinds));
    while (count.Next(*line)) ++context.ParcelCount;
  }
  const int total = context.ParcelCount;
  ScopedProgress progress(host, total, type.caption + text::kTypeProgress);

  auto piece = host.CreateObjectHolder();
  ScopedScan scan(host, nullptr, LayerSets::Variant(type_layer), LayerSets::Variant(kinds));
  int k = 0;
  while (scan.Next(*line)) {
    ++k;
    host.SetProgress(
        k, QStringLiteral("%1/%2 %3").arg(k).arg(total).arg(type.caption) + text::kTypeProgress);
    // Lines of 0.01 or shorter are skipped, because a near-zero line has almost the same ends and
    // midpoint and would match almost any piece.
    if (line->GetLength(0) <= 0.01) continue;
    // First and second point of a line, first and last vertex of a polyline.
    const auto s = line->GetCoor();
    const auto e = line->GetCoor2();
    const auto m = context.Math().MidPoint(*s, *e);

    ScopedScan inner(host, line->GetRegion().get(), LayerSets::Variant(pieces),
                     LayerSets::Variant(kinds));
    // Several pieces can hold the same line, and each of them is typed.
    while (inner.Next(*piece)) {
      const int position = host.GetScanPosition();
      const auto vertices = piece->GetPline();
      if (!vertices->IsPointOnLine(0, *s) || !vertices->IsPointOnLine(0, *e) ||
          !vertices->IsPointOnLine(0, *m)) {
        continue;
      }
      const QString current = piece->GetTagValue();
      if (current.isEmpty()) {
        piece->SetTagValue(type_text);
      } else {
        const int combined = CombineBoundaryType(current, type.id);
        // A combination that is not recognised leaves both the tag and the colour of the piece
        // unchanged.
        if (combined == 0) continue;
        piece->SetTagValue(QString::number(combined));
      }
      piece->SetColour(type.colour);
      host.UpdateObject(position, *piece);
    }
  }
}

bool AssignBoundaryTypesFromLayers(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  window.ClearLog();
  // Without "SINIRLAR" there are no pieces to type; the message is shown and the call still counts
  // as handled.
  if (context.Layers().FindLayer(text::kBoundaryLayer) < 0) {
    window.ShowMessage(text::kFindBoundariesFirst);
    return true;
  }
  // When overlaps exist and the user answers no, nothing is typed, so the lines moved to
  // "SINIRHATA" can be inspected first.
  if (FindDoubleBoundaryTypes(context) && !window.AskYesNo(text::kDoubleTypeQuestion)) {
    return true;
  }
  try {
    const auto& types = BoundaryTypeLayers();
    for (int t = 0; t < static_cast<int>(types.size()); ++t) {
      // Types whose role names no layer are skipped, and the layer name passed on is the role text
      // itself.
      if (TypeLayerIndex(context, types[t]) < 0) continue;
      ApplyBoundaryTypeLayer(context, t,
                             context.Roles().Text(QStringLiteral("cxLYR") + types[t].role));
    }
  } catch (const std::exception& error) {
    window.ReportFailure(settings::WindowState::Shown::Error, text::kFailure + ErrorMessage(error));
    window.RequestClose();
    return false;
  }
  // The closing message is shown only when cbTabakaSinir is unchecked.
  if (!window.IsChecked(settings::ctl::cbTabakaSinir)) window.ShowMessage(text::kTypesTaken);
  return true;
}

void AssignSingleBoundaries(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  try {
    host::CadSObj& host = context.Host();
    auto picked = host.CreatePickHolder();
    auto piece = host.CreateObjectHolder();
    const host::EnumSetVariant kinds = {host::kPolylineKind};
    while (host.PickObject(text::kPickBoundary, 1, kinds, *picked)) {
      picked->GetPicked(0, *piece);
      const int position = picked->GetPickedPosition(0);
      // The boundary layer is looked up again at every pick; picks that are not on it are ignored.
      const int boundary_layer = context.Layers().FindLayer(text::kBoundaryLayer);
      if (boundary_layer < 0 || piece->GetLayerIndex() != boundary_layer) continue;
      // All seven types are applied to the picked piece in turn. An untyped piece becomes 1, type
      // 4 makes it 10 ("1,4"), type 5 makes it 14 ("1,4,5"), and types 2, 3, 6 and 7 return 0 and
      // change nothing.
      for (int type = 1; type <= 7; ++type) {
        const QString current = piece->GetTagValue();
        if (current.isEmpty()) {
          piece->SetTagValue(QString::number(type));
          piece->SetColour(text::kSingleFirstColour);
        } else {
          const int combined = CombineBoundaryType(current, type);
          if (combined == 0) continue;
          piece->SetTagValue(QString::number(combined));
          piece->SetColour(text::kSingleCombinedColour);
        }
        host.UpdateObject(position, *piece);
      }
    }
  } catch (const std::exception& error) {
    window.ReportFailure(settings::WindowState::Shown::Error, text::kFailure + ErrorMessage(error));
    window.RequestClose();
  }
}

}  // namespace parvex::cadastre
