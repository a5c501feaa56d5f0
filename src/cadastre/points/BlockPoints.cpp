/*
 * Holds the two later phases of a point registry run and the name rules they share. The
 * block-point phase grows each new-block outline by 35 and scans the new points inside that
 * region. It writes control points under that block, and detail points only when their name
 * derives that block. The control-point phase then writes the control points that no block took
 * under "000". Both phases skip positions the registry already took or set aside, and every
 * drawing tag waits on the writes through ChangeAfterWrites.
 */
#include <optional>

#include "cadastre/OperationSupport.h"
#include "cadastre/points/PointRegistry.h"
#include "cadastre/points/PointSupport.h"
#include "cadastre/points/PointTexts.h"
#include "data/TDM.h"
#include "geometry/PolygonOffset.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"

namespace parvex::cadastre::points {

using settings::LayerSets;

namespace {

/// The surroundings of a block in which its points are looked for.
constexpr double kBlockSurroundings = 35.0;
constexpr int kRoundJoin = 1;

// Control points are the names starting with "P" or "N", e.g. "P12" or "N3"; every other name is a
// detail point.
bool IsControlPointName(const QString& name) {
  return name.startsWith(QLatin1Char('P')) || name.startsWith(QLatin1Char('N'));
}

/// The block a detail point's number names, for a block whose name has `block_length`
/// characters; none for a name that holds none of "/", "OS", "ST" and is no integer.
std::optional<QString> DerivedBlock(const QString& name, qsizetype block_length) {
  // Examples for a block name of 3 characters: "104/7" gives "104", "OS5" stays "OS5", and "10412"
  // gives "104". "0104" reads as 104 and also gives "104", while "A12" gives none.
  if (name.contains(QLatin1Char('/'))) return ParseBlockParcel(name).block;
  if (name.contains(QLatin1String("OS")) || name.contains(QLatin1String("ST"))) return name;
  bool ok = false;
  const qlonglong number = name.trimmed().toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return QString::number(number).left(block_length);
}

QString DetailTag(const QString& name) {
  // "OS" is tested first, so a name holding both "OS" and "ST" takes the OS tag.
  if (name.contains(QLatin1String("OS"))) return text::kOsTag;
  if (name.contains(QLatin1String("ST"))) return text::kStTag;
  return text::kDetailTag;
}

}  // namespace

void PointRegistry::ControlInsert(const QString& block, const QString& number,
                                  const host::ICadCoor& at, const QString& layer) {
  // One row per number and block within this run; a second control point with the same number in
  // the same block writes nothing more.
  if (HasNumberInBlock(number, block)) return;
  Write(QStringLiteral("AppendKoordinatKontrol"),
        {block, number, block, number, at.GetX(), at.GetY(), layer});
  NoteRow(number, block, layer);
}

void PointRegistry::BlockPointPhase() {
  if (!SelectsLayers(context_.sets.YeniAda) || !SelectsLayers(new_points_)) return;
  auto block = host_.CreateObjectHolder();
  auto point = host_.CreateObjectHolder();
  ScopedScan blocks(host_, nullptr, LayerSets::Variant(context_.sets.YeniAda),
                    LayerSets::Variant(context_.sets.OutlineKinds));
  while (blocks.Next(*block)) {
    const QString block_name = block->GetName();
    auto grown =
        geometry::OffsetPolyline(host_, *block->GetPline(), kRoundJoin, kBlockSurroundings);
    // An offset that left no vertices has no region to search, so the block is passed over.
    if (grown->VertexCount() == 0) continue;
    auto surroundings = grown->GetRegion();
    ScopedScan points(host_, surroundings.get(), LayerSets::Variant(new_points_),
                      LayerSets::Variant(context_.sets.PointKinds));
    while (points.Next(*point)) {
      host_.MarkObject(*point, 4);
      const int position = host_.GetScanPosition();
      const QString name = point->GetName();
      // Corners registered earlier in this run, and points already set aside, are left to those
      // steps.
      if (corners_.contains(position) || SetAsideByName(*point, position, name)) continue;
      if (IsControlPointName(name)) {
        ControlInsert(block_name, name, *point->GetCoor(), LayerName(point->GetLayerIndex()));
        ChangeAfterWrites(point, [this, position, block_name](host::ICadObj& object) {
          StampTag(host_, position, object, text::kControlTag, block_name);
        });
        // Recorded so that the control-point phase does not write this point again under "000".
        block_controls_.insert(position);
        continue;
      }
      const std::optional<QString> block_of_name = DerivedBlock(name, block_name.size());
      if (!block_of_name) {
        SetAside(*point, position, text::kNotAnInteger.arg(name));
        continue;
      }
      const QString& derived = *block_of_name;
      // A point within these surroundings whose name derives another block is left for that
      // block's own scan.
      if (derived != block_name) continue;
      // A number already written in this run keeps its single detail row, but the point is still
      // tagged below.
      if (!HasNumber(name)) {
        auto at = point->GetCoor();
        const QString layer = LayerName(point->GetLayerIndex());
        Write(QStringLiteral("AppendKoordinatDetay"),
              {name, derived, name, at->GetX(), at->GetY(), layer});
        NoteRow(name, derived, layer);
      }
      ChangeAfterWrites(point,
                        [this, position, tag = DetailTag(name), derived](host::ICadObj& object) {
                          StampTag(host_, position, object, tag, derived);
                        });
    }
  }
}

void PointRegistry::ControlPointPhase() {
  if (!SelectsLayers(new_points_)) return;
  auto point = host_.CreateObjectHolder();
  ScopedScan points(host_, nullptr, LayerSets::Variant(new_points_),
                    LayerSets::Variant(context_.sets.PointKinds));
  while (points.Next(*point)) {
    host_.MarkObject(*point, 4);
    const int position = host_.GetScanPosition();
    if (block_controls_.contains(position)) continue;
    const QString name = point->GetName();
    if (!IsControlPointName(name) || SetAsideByName(*point, position, name)) continue;
    ControlInsert(text::kOutsideBlocks, name, *point->GetCoor(), LayerName(point->GetLayerIndex()));
    ChangeAfterWrites(point, [this, position](host::ICadObj& object) {
      object.SetTagName(text::kControlTag);
      host_.UpdateObject(position, object);
    });
  }
}

}  // namespace parvex::cadastre::points
