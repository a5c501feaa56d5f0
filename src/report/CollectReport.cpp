#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "cadastre/Neighbourhoods.h"
#include "cadastre/OperationSupport.h"
#include "cadastre/boundaries/BoundaryTexts.h"
#include "cadastre/neighbours/NeighbourTexts.h"
#include "cadastre/points/PointTexts.h"
#include "cadastre/structures/StructureTexts.h"
#include "common/Error.h"
#include "data/Dataset.h"
#include "data/TDM.h"
#include "geometry/TextHelpers.h"
#include "host/Host.h"
#include "report/Report.h"
#include "report/ReportTexts.h"

namespace parvex::report {

namespace boundaries_text = cadastre::boundaries::text;
namespace neighbours_text = cadastre::neighbours::text;
namespace points_text = cadastre::points::text;
namespace structures_text = cadastre::structures::text;

QString KindCode(FindingKind kind) {
  static const char* const kCodes[kFindingKinds] = {
      "kapsanmayan_kenar", "cift_sinir_tipi", "noktasiz_kose", "parsel_disi_bina", "bina_tecavuz",
      "irtifak_parcasi",   "tescilsiz_gecis", "mukerrer_alan", "tanimsiz_sinir",   "tecviz_disi"};
  return QString::fromLatin1(kCodes[static_cast<int>(kind)]);
}

QString RuleText(FindingKind kind) {
  switch (kind) {
    case FindingKind::UncoveredEdge:
      return boundaries_text::kUncoveredEdge.trimmed();
    case FindingKind::DoubleBoundaryType:
      return QStringLiteral("Çift sınır tipi tanımlanmış");
    case FindingKind::CornerWithoutPoint:
      return points_text::kMissingAfter.trimmed();
    case FindingKind::BuildingOutside:
      return structures_text::kBuildingOutside.trimmed();
    case FindingKind::Encroachment:
      return QStringLiteral("Bina Tecavüzü");
    case FindingKind::EasementPiece:
      return QStringLiteral("İrtifak");
    case FindingKind::UnregisteredWay:
      return QStringLiteral("Tescilsiz Yol/Dere/Ark");
    case FindingKind::DuplicateArea:
      return QStringLiteral("Mükerrer Alan");
    case FindingKind::UndefinedType:
      return neighbours_text::kUndefinedAfter.trimmed();
    case FindingKind::OutsideTolerance:
      return QStringLiteral("Tecviz ") + text::kOutside;
  }
  return {};
}

QString ValueUnit(FindingKind kind) {
  switch (kind) {
    case FindingKind::UncoveredEdge:
    case FindingKind::DoubleBoundaryType:
      return QStringLiteral("m");
    case FindingKind::CornerWithoutPoint:
      return QStringLiteral("köşe");
    case FindingKind::BuildingOutside:
    case FindingKind::Encroachment:
    case FindingKind::EasementPiece:
    case FindingKind::DuplicateArea:
    case FindingKind::OutsideTolerance:
      return QStringLiteral("m²");
    case FindingKind::UnregisteredWay:
    case FindingKind::UndefinedType:
      return {};
  }
  return {};
}

QString RuleCode(FindingKind kind) {
  static const char* const kCodes[kFindingKinds] = {"SNR-1", "SNR-2", "NKT-1", "BNA-1", "BNA-2",
                                                    "IRT-1", "TSZ-1", "MKR-1", "SNR-3", "ALN-1"};
  return QString::fromLatin1(kCodes[static_cast<int>(kind)]);
}

QString RuleStatement(FindingKind kind) {
  static const QString* const kStatements[kFindingKinds] = {
      &text::kRuleUncoveredEdge,   &text::kRuleDoubleBoundaryType, &text::kRuleCornerWithoutPoint,
      &text::kRuleBuildingOutside, &text::kRuleEncroachment,       &text::kRuleEasementPiece,
      &text::kRuleUnregisteredWay, &text::kRuleDuplicateArea,      &text::kRuleUndefinedType,
      &text::kRuleOutsideTolerance};
  return *kStatements[static_cast<int>(kind)];
}

std::vector<std::pair<QString, std::vector<int>>> Report::Blocks() const {
  std::vector<std::pair<QString, std::vector<int>>> blocks;
  QHash<QString, std::size_t> at;
  for (int i = 0; i < static_cast<int>(parcels.size()); ++i) {
    const QString& block = parcels[i].block;
    auto it = at.find(parcels[i].neighbourhood + QChar(0x1f) + block);
    if (it == at.end()) {
      it = at.insert(parcels[i].neighbourhood + QChar(0x1f) + block, blocks.size());
      blocks.push_back({block, {}});
    }
    blocks[it.value()].second.push_back(i);
  }
  return blocks;
}

bool Report::SeveralNeighbourhoods() const {
  for (const Parcel& p : parcels) {
    if (p.neighbourhood != parcels.front().neighbourhood) return true;
  }
  return false;
}

QString NeighbourhoodLabel(const QString& id, const QString& name) {
  if (!name.isEmpty()) return name;
  return id.isEmpty() ? text::kNoNeighbourhood : id;
}

QString ParcelLabel(const Parcel& parcel, bool with_neighbourhood) {
  QString label = parcel.block + u'/' + parcel.parcel;
  if (with_neighbourhood) {
    label += QStringLiteral(" (%1)").arg(
        NeighbourhoodLabel(parcel.neighbourhood, parcel.neighbourhood_name));
  }
  return label;
}

namespace {

/// A finding's parcel index for "the project has none", whatever the finding names.
constexpr int kNoParcel = -3;

/// How many parcels' owners and neighbours are read at a time.
constexpr std::size_t kParcelsPerRead = 5000;

/// How far a marker may lie from the vertex or edge midpoint it was drawn at.
constexpr double kMarkerTolerance = 0.01;

QString Key(const QString& block, const QString& parcel) { return block + QChar(0x1f) + parcel; }

/// A parcel number within its neighbourhood: block numbers repeat between neighbourhoods.
QString Key(const QString& neighbourhood, const QString& block, const QString& parcel) {
  return neighbourhood + QChar(0x1f) + Key(block, parcel);
}

/// A position rounded to the millimetre, as a hash key.
QString PointKey(const QPointF& p) {
  return QString::number(std::llround(p.x() * 1000)) + u':' +
         QString::number(std::llround(p.y() * 1000));
}

Vertices VerticesOf(const host::ICadPline& line) {
  Vertices vertices;
  const int count = line.VertexCount();
  vertices.reserve(count);
  for (int i = 0; i < count; ++i) {
    auto v = line.GetVertex(i);
    vertices.emplace_back(v->GetX(), v->GetY());
  }
  return vertices;
}

std::vector<Vertices> RingsOf(host::ICadObj& object) {
  std::vector<Vertices> rings;
  auto poly = object.GetComplexPoly();
  if (!poly) return rings;
  for (auto collection : {poly->OuterRings(), poly->HoleRings()}) {
    for (int i = 0; i < collection->Count(); ++i) rings.push_back(VerticesOf(*collection->Item(i)));
  }
  if (rings.empty()) rings.push_back(VerticesOf(*object.GetPline()));
  return rings;
}

double Distance(const QPointF& a, const QPointF& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

double DistanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b) {
  const double dx = b.x() - a.x();
  const double dy = b.y() - a.y();
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return Distance(p, QPointF(a.x() + t * dx, a.y() + t * dy));
}

/// The edges of a ring, the closing edge included.
template <typename F>
void ForEachEdge(const Vertices& ring, F&& f) {
  const std::size_t n = ring.size();
  for (std::size_t i = 0; i + 1 < n; ++i) f(i, ring[i], ring[i + 1]);
  if (n > 2 && Distance(ring[n - 1], ring[0]) > 0) f(n - 1, ring[n - 1], ring[0]);
}

QPointF Centre(const std::vector<Vertices>& rings) {
  double x = 0, y = 0;
  int n = 0;
  if (rings.empty()) return {};
  for (const QPointF& p : rings.front()) {
    x += p.x();
    y += p.y();
    ++n;
  }
  return n ? QPointF(x / n, y / n) : QPointF();
}

struct DrawingParcel {
  QString name;
  cadastre::BlockParcel key;
  QString neighbourhood;  ///< the id of the neighbourhood outline holding it, empty for none
  int number = 0;
  std::vector<Vertices> rings;  ///< moved to its parcel of the report once placed (see Rings)
  bool duplicate = false;
  int project = -1;  ///< its parcel in the report, -1 for none
};

class Collector {
 public:
  Collector(host::CadSObj& host, host::CadLayerManagerMC& layers, data::TDM& dm)
      : host_(host), layers_(layers), dm_(dm) {}

  Report Run() {
    ReadNeighbourhoodLayer();
    ReadDrawingParcels();
    ReadProject();
    CheckBelongs();
    PlaceOutlines();
    ReadPieces();
    ReadCircleLayers();
    ReadPolygonLayers();
    ReadDatabaseFindings();
    return std::move(report_);
  }

 private:
  /// The layer of the project's new-neighbourhood outlines, when the drawing has it.
  void ReadNeighbourhoodLayer() {
    data::Dataset& q = dm_.qrSorgu();
    q.Close();
    q.Open(QStringLiteral("ReportNeighbourhoodLayer"));
    const QString name = q.Eof() ? QString() : q.FieldText(0).trimmed();
    q.Close();
    if (!name.isEmpty()) neighbourhood_layer_ = layers_.FindLayer(name);
  }

  /// The id of the last neighbourhood outline holding `p`; empty when none holds it.
  QString NeighbourhoodAt(double x, double y) {
    if (neighbourhood_layer_ < 0) return {};
    auto at = host_.CreateCoor(y, x, 0);
    auto region = host_.RegionAtPoint(*at);
    auto holder = host_.CreateObjectHolder();
    QString id;
    cadastre::ScopedScan scan(host_, region.get(), {neighbourhood_layer_}, {7});
    while (scan.Next(*holder)) {
      if (holder->ContainsPoint(*at)) id = cadastre::NeighbourhoodKey(holder->GetTagValue());
    }
    return id;
  }
  QString NeighbourhoodAt(const host::ICadObj& outline) {
    if (neighbourhood_layer_ < 0) return {};
    const auto centroid = outline.GetPline()->Centroid();
    return NeighbourhoodAt(centroid->GetX(), centroid->GetY());
  }

  /// Every outline the parcel writing tagged "YPARSEL" (any layer).
  void ReadDrawingParcels() {
    auto holder = host_.CreateObjectHolder();
    cadastre::ScopedScan scan(host_, nullptr, {}, {7});
    while (scan.Next(*holder)) {
      const QString tag = holder->GetTagName();
      if (tag == boundaries_text::kParcelTag) {
        DrawingParcel parcel;
        parcel.name = holder->GetName();
        parcel.key = cadastre::ParseBlockParcel(parcel.name);
        parcel.neighbourhood = NeighbourhoodAt(*holder);
        parcel.number = holder->GetTagValue().toInt();
        parcel.rings = RingsOf(*holder);
        by_position_.insert(host_.GetScanPosition(), static_cast<int>(drawing_parcels_.size()));
        parcel_layers_.insert(holder->GetLayerIndex());
        drawing_parcels_.push_back(std::move(parcel));
      } else if (tag == structures_text::kBuildingTag) {
        const QString name = holder->GetName();
        buildings_.insert(Key(NeighbourhoodAt(*holder), name), RingsOf(*holder));
        if (++building_names_[name] == 1) building_by_name_.insert(name, RingsOf(*holder));
      }
    }
  }

  /// The parcel of the report a number names in a neighbourhood: in that neighbourhood when the
  /// project has parcels there, else the one parcel of the project with that number. -1 for
  /// none, -2 when the number stands in several neighbourhoods and nothing says which.
  int ProjectIndex(const QString& neighbourhood, const QString& block,
                   const QString& parcel) const {
    const QString id = cadastre::NeighbourhoodKey(neighbourhood);
    if (!id.isEmpty() && neighbourhoods_.contains(id))
      return project_keys_.value(Key(id, block, parcel), -1);
    const auto it = by_number_.constFind(Key(block, parcel));
    if (it == by_number_.constEnd()) return -1;
    return it.value().size() == 1 ? it.value().front() : -2;
  }

  void ReadProject() {
    data::Dataset& q = dm_.qrSorgu();
    q.Close();
    q.Open(QStringLiteral("ReportBlockCount"));
    report_.blocks = q.FieldValue(0).toInt();
    q.Close();

    q.Open(QStringLiteral("ReportParcelCount"));
    report_.parcels.reserve(q.FieldValue(0).toLongLong());
    q.Close();

    // The rows a part at a time: a large project's rows are not held beside its parcels.
    bool any_scale = false;
    q.ReadEach(QStringLiteral("ReportParcels"), [&] {
      Parcel p;
      const auto number = [&](int i) -> std::optional<double> {
        const QVariant v = q.FieldValue(i);
        if (v.isNull()) return std::nullopt;
        return v.toDouble();
      };
      p.id = q.FieldValue(0).toLongLong();
      p.block = q.FieldText(1);
      p.parcel = q.FieldText(2);
      p.sheet = q.FieldText(3);
      p.old_block = q.FieldText(4);
      p.old_parcel = q.FieldText(5);
      p.parcel_type = q.FieldValue(6).toInt();
      p.register_area = number(7);
      p.area = number(8);
      if (p.area) p.area = std::abs(*p.area);
      p.scale = number(9);
      if (!q.FieldValue(10).isNull()) p.settled = q.FieldValue(10).toInt();
      p.difference = number(11);
      p.tolerance = number(12);
      if (p.scale) any_scale = true;
      if (p.tolerance && p.difference) {
        p.verdict = std::abs(*p.difference) > *p.tolerance ? text::kOutside : text::kInside;
      }
      if (p.old_block.isEmpty() && p.old_parcel.isEmpty()) {
        p.old_block = q.FieldText(13);
        p.old_parcel = q.FieldText(14);
      }
      p.neighbourhood = cadastre::NeighbourhoodKey(q.FieldText(15));
      p.neighbourhood_name = q.FieldText(16);
      ++report_.parcels_written;
      if (p.parcel_type == 1) ++report_.parcels_matched;
      const int index = static_cast<int>(report_.parcels.size());
      by_id_.insert(p.id, index);
      project_keys_.insert(Key(p.neighbourhood, p.block, p.parcel), index);
      by_number_[Key(p.block, p.parcel)].push_back(index);
      if (!p.neighbourhood.isEmpty()) {
        neighbourhoods_.insert(p.neighbourhood);
        if (!p.neighbourhood_name.isEmpty())
          neighbourhood_names_.insert(p.neighbourhood, p.neighbourhood_name);
      }
      report_.parcels.push_back(std::move(p));
    });
    several_ = report_.SeveralNeighbourhoods();
    if (!report_.parcels.empty() && !any_scale) report_.gaps << text::kNoLabels;

    // Owners and neighbours a range of parcel IDs at a time: the rows of a large project are
    // not held all at once.
    std::vector<qlonglong> ids;
    ids.reserve(report_.parcels.size());
    for (const Parcel& p : report_.parcels) ids.push_back(p.id);
    std::sort(ids.begin(), ids.end());
    for (std::size_t from = 0; from < ids.size(); from += kParcelsPerRead) {
      const QVariant first = ids[from];
      const QVariant last = ids[std::min(from + kParcelsPerRead, ids.size()) - 1];
      q.Open(QStringLiteral("ReportOwners"), {first, last});
      for (q.First(); !q.Eof(); q.Next()) {
        const auto it = by_id_.constFind(q.FieldValue(0).toLongLong());
        if (it == by_id_.constEnd()) continue;
        report_.parcels[it.value()].owners << (q.FieldText(1) + u' ' + q.FieldText(2)).trimmed();
      }
      q.Close();

      q.Open(QStringLiteral("ReportNeighbours"), {first, last});
      for (q.First(); !q.Eof(); q.Next()) {
        const auto it = by_id_.constFind(q.FieldValue(0).toLongLong());
        if (it == by_id_.constEnd()) continue;
        Neighbour n;
        n.name = q.FieldText(1);
        n.direction = Shared(q.FieldText(2));
        n.type = Shared(q.FieldText(4).isEmpty() ? q.FieldText(3) : q.FieldText(4));
        n.kind = q.FieldValue(5).toInt();
        report_.parcels[it.value()].neighbours.push_back(std::move(n));
      }
      q.Close();
    }
    q.Open(QStringLiteral("ReportAnyNeighbour"));
    if (q.Eof()) report_.gaps << text::kNoNeighbours;
    q.Close();
  }

  /// One copy of a text that many rows repeat (directions, boundary types).
  QString Shared(const QString& text) {
    const auto it = shared_texts_.constFind(text);
    if (it != shared_texts_.constEnd()) return *it;
    shared_texts_.insert(text);
    return text;
  }

  void CheckBelongs() {
    if (drawing_parcels_.empty()) throw BadInput(text::kNoParcelsInDrawing);
    if (report_.parcels.empty()) return;  // nothing written yet: every parcel is an omission
    for (const DrawingParcel& parcel : drawing_parcels_) {
      if (by_number_.contains(Key(parcel.key.block, parcel.key.parcel))) return;
    }
    throw BadInput(text::kNotOfProject.arg(drawing_parcels_.size()).arg(dm_.ProjectName()));
  }

  /// A drawing parcel's name for the reader, with its neighbourhood where the project has several.
  QString DrawingLabel(const DrawingParcel& parcel) const {
    if (!several_) return parcel.name;
    return parcel.name +
           QStringLiteral(" (%1)").arg(NeighbourhoodLabel(
               parcel.neighbourhood, neighbourhood_names_.value(parcel.neighbourhood)));
  }

  /// A drawing parcel's outline, wherever it is kept.
  const std::vector<Vertices>& Rings(const DrawingParcel& parcel) const {
    return parcel.project >= 0 ? report_.parcels[parcel.project].outline : parcel.rings;
  }

  void PlaceOutlines() {
    QSet<int> placed;
    QSet<QString> unplaced;  // names of drawing parcels without their parcel, by neighbourhood
    for (DrawingParcel& parcel : drawing_parcels_) {
      const int index = ProjectIndex(parcel.neighbourhood, parcel.key.block, parcel.key.parcel);
      parcel.duplicate =
          index >= 0
              ? placed.contains(index)
              : unplaced.contains(Key(parcel.neighbourhood, parcel.key.block, parcel.key.parcel));
      if (parcel.duplicate) {
        report_.omissions.push_back(
            {QStringLiteral("Parsel"), DrawingLabel(parcel), text::kParcelTwice});
      } else if (index < 0) {
        unplaced.insert(Key(parcel.neighbourhood, parcel.key.block, parcel.key.parcel));
        report_.omissions.push_back(
            {QStringLiteral("Parsel"), DrawingLabel(parcel),
             index == -2 ? text::kParcelInSeveralNeighbourhoods : text::kParcelNotInProject});
      } else {
        placed.insert(index);
        parcel.project = index;
        Parcel& p = report_.parcels[index];
        p.outline = std::move(parcel.rings);
        p.number = parcel.number;
        number_to_parcel_.insert(parcel.number, index);
      }
    }
    for (const Parcel& p : report_.parcels) {
      if (p.outline.empty()) {
        report_.omissions.push_back(
            {QStringLiteral("Parsel"), ParcelLabel(p, several_), text::kParcelNotInDrawing});
      }
    }
  }

  void ReadPieces() {
    const int layer = layers_.FindLayer(boundaries_text::kBoundaryLayer);
    if (layer < 0) return;
    auto holder = host_.CreateObjectHolder();
    cadastre::ScopedScan scan(host_, nullptr, {layer}, {7});
    while (scan.Next(*holder)) {
      Piece piece;
      piece.owner = holder->GetTagName();
      piece.type = holder->GetTagValue().toInt();
      piece.line = VerticesOf(*holder->GetPline());
      if (!number_to_parcel_.contains(piece.owner.toInt())) {
        report_.omissions.push_back({QStringLiteral("Sınır parçası"), holder->GetName(),
                                     text::kPieceWithoutOwner.arg(piece.owner)});
        continue;
      }
      report_.pieces.push_back(std::move(piece));
    }
  }

  /// The drawing's parcels whose outline passes within the marker tolerance of `p`, in drawing
  /// order.
  std::vector<int> ParcelsAt(const QPointF& p) {
    std::vector<int> found;
    auto at = host_.CreateCoor(p.y(), p.x(), 0);
    auto region = host_.RegionAtPoint(*at);
    region->Inflate(kMarkerTolerance, kMarkerTolerance);
    auto holder = host_.CreateObjectHolder();
    const host::EnumSetVariant layers(parcel_layers_.begin(), parcel_layers_.end());
    cadastre::ScopedScan scan(host_, region.get(), layers, {7});
    while (scan.Next(*holder)) {
      const auto it = by_position_.constFind(host_.GetScanPosition());
      if (it == by_position_.constEnd()) continue;
      const DrawingParcel& parcel = drawing_parcels_[it.value()];
      bool near = false;
      for (const Vertices& ring : Rings(parcel)) {
        ForEachEdge(ring, [&](std::size_t, const QPointF& a, const QPointF& b) {
          if (!near && DistanceToSegment(p, a, b) <= kMarkerTolerance) near = true;
        });
      }
      if (near) found.push_back(it.value());
    }
    return found;
  }

  /// Places a finding on its parcel of the report (`index`; for -1 the one its neighbourhood,
  /// block and parcel name), or among the unplaced when it has none in the project (kNoParcel).
  void Place(Finding finding, int index = -1) {
    // To the millimetre (square millimetre): every output shows the same number.
    if (finding.value) finding.value = std::round(*finding.value * 1000.0) / 1000.0;
    if (index == -1 && (!finding.block.isEmpty() || !finding.parcel.isEmpty()))
      index = ProjectIndex(finding.neighbourhood, finding.block, finding.parcel);
    if (index >= 0) {
      const Parcel& p = report_.parcels[index];
      finding.block = p.block;
      finding.parcel = p.parcel;
      finding.neighbourhood = p.neighbourhood;
      finding.neighbourhood_name = p.neighbourhood_name;
      report_.findings.push_back(std::move(finding));
      return;
    }
    finding.neighbourhood = cadastre::NeighbourhoodKey(finding.neighbourhood);
    finding.neighbourhood_name = neighbourhood_names_.value(finding.neighbourhood);
    report_.unplaced.push_back(std::move(finding));
  }

  /// Places a finding on a parcel of the drawing.
  void Place(Finding finding, const DrawingParcel* parcel) {
    if (!parcel || parcel->duplicate) return Place(std::move(finding), -1);
    finding.block = parcel->key.block;
    finding.parcel = parcel->key.parcel;
    finding.neighbourhood = parcel->neighbourhood;
    // A parcel of the drawing that the project lacks leaves the finding unplaced, under its name.
    Place(std::move(finding), parcel->project >= 0 ? parcel->project : kNoParcel);
  }

  /// The circles of "PGSNR_HATA", "SINIRHATA" and "NOKTA_HATA".
  void ReadCircleLayers() {
    struct CircleLayer {
      QString name;
      FindingKind kind;
    };
    const CircleLayer circle_layers[] = {
        {boundaries_text::kCheckLayer, FindingKind::UncoveredEdge},
        {neighbours_text::kOverlapLayer, FindingKind::DoubleBoundaryType},
        {points_text::kErrorLayer, FindingKind::CornerWithoutPoint},
    };
    for (const CircleLayer& layer : circle_layers) {
      const int index = layers_.FindLayer(layer.name);
      if (index < 0) {
        report_.gaps << text::kLayerMissing.arg(layer.name);
        continue;
      }
      // The type lines moved to "SINIRHATA", by their midpoint.
      QHash<QString, Vertices> lines;
      std::vector<std::pair<QPointF, double>> circles;
      auto holder = host_.CreateObjectHolder();
      {
        cadastre::ScopedScan scan(host_, nullptr, {index}, {2, 3});
        while (scan.Next(*holder)) {
          auto s = holder->GetCoor();
          const QPointF a(s->GetX(), s->GetY());
          if (holder->GetKind() == 3) {
            circles.emplace_back(a, holder->GetRadius());
          } else {
            auto e = holder->GetCoor2();
            const QPointF b(e->GetX(), e->GetY());
            lines.insert(PointKey((a + b) / 2.0), Vertices{a, b});
          }
        }
      }
      QHash<QString, int> used;  // markers already placed at a position
      for (const auto& [centre, radius] : circles) {
        Finding finding{layer.kind, {}, {}, {}, {}, {}, layer.name, centre, {}, false, {}, {}};
        std::vector<int> candidates = ParcelsAt(centre);
        if (layer.kind == FindingKind::UncoveredEdge) {
          // The marker stands at the midpoint of the uncovered edge: a parcel whose outline
          // merely passes there (a longer edge, or one cut by a vertex the other lacks) comes
          // after those that have an edge with its midpoint there.
          std::stable_partition(candidates.begin(), candidates.end(), [&](int c) {
            bool at_middle = false;
            for (const Vertices& ring : Rings(drawing_parcels_[c])) {
              ForEachEdge(ring, [&](std::size_t, const QPointF& a, const QPointF& b) {
                if (Distance((a + b) / 2.0, centre) <= kMarkerTolerance) at_middle = true;
              });
            }
            return at_middle;
          });
        }
        const DrawingParcel* parcel = nullptr;
        if (!candidates.empty()) {
          // Several markers at one place belong to as many parcels, in drawing order.
          const int n = used[PointKey(centre)]++;
          parcel = &drawing_parcels_[candidates[n % candidates.size()]];
        }
        switch (layer.kind) {
          case FindingKind::UncoveredEdge:
            if (parcel) {
              for (const Vertices& ring : Rings(*parcel)) {
                ForEachEdge(ring, [&](std::size_t, const QPointF& a, const QPointF& b) {
                  if (finding.value || Distance((a + b) / 2.0, centre) > kMarkerTolerance) return;
                  finding.value = Distance(a, b);
                  finding.shape = {Vertices{a, b}};
                });
              }
            }
            break;
          case FindingKind::DoubleBoundaryType: {
            const auto it = lines.constFind(PointKey(centre));
            if (it != lines.constEnd()) {
              finding.value = Distance(it.value()[0], it.value()[1]);
              finding.shape = {it.value()};
            } else {
              finding.value = 2.0 * radius;
            }
            QStringList names;
            for (int c : candidates) names << drawing_parcels_[c].name;
            if (names.size() > 1) finding.detail = names.join(QStringLiteral(" | "));
            break;
          }
          default:
            if (parcel) {
              for (const Vertices& ring : Rings(*parcel)) {
                for (std::size_t k = 0; k < ring.size() && !finding.value; ++k) {
                  if (Distance(ring[k], centre) <= kMarkerTolerance) finding.value = double(k);
                }
                if (finding.value) break;
              }
            }
            break;
        }
        Place(std::move(finding), parcel);
      }
    }
  }

  /// The polygons of "BINA_TECAVUZ", "PGIRTIFAK_ALN" and "PGMUKERRER_ALN".
  void ReadPolygonLayers() {
    // The recorded encroachments (other parcel and area) by building.
    struct Overlap {
      double area;
      QString other;
      QString neighbourhood;
      int parcel;  // index in the report, -1 when its row names none
    };
    QMultiHash<QString, Overlap> overlaps;
    data::Dataset& q = dm_.qrSorgu();
    q.Close();
    q.Open(QStringLiteral("ReportEncroachments"));
    for (q.First(); !q.Eof(); q.Next()) {
      const QVariant parcel_id = q.FieldValue(6);
      overlaps.insert(
          q.FieldText(0) + u'/' + q.FieldText(1) + u'/' + q.FieldText(2),
          {q.FieldValue(4).toDouble(), q.FieldText(3), cadastre::NeighbourhoodKey(q.FieldText(5)),
           parcel_id.isNull() ? -1 : by_id_.value(parcel_id.toLongLong(), -1)});
    }
    q.Close();

    struct PolygonLayer {
      QString name;
      FindingKind kind;
    };
    const PolygonLayer polygon_layers[] = {
        {structures_text::kEncroachmentLayer, FindingKind::Encroachment},
        {structures_text::kEasementLayer, FindingKind::EasementPiece},
        {structures_text::kDuplicateLayer, FindingKind::DuplicateArea},
    };
    for (const PolygonLayer& layer : polygon_layers) {
      const int index = layers_.FindLayer(layer.name);
      if (index < 0) {
        report_.gaps << text::kLayerMissing.arg(layer.name);
        continue;
      }
      auto holder = host_.CreateObjectHolder();
      cadastre::ScopedScan scan(host_, nullptr, {index}, {7});
      while (scan.Next(*holder)) {
        Finding finding{layer.kind, {}, {}, {}, {}, {}, layer.name, {}, {}, true, {}, {}};
        finding.shape = RingsOf(*holder);
        finding.marker = Centre(finding.shape);
        finding.value = std::abs(holder->GetArea());
        finding.neighbourhood = NeighbourhoodAt(*holder);
        int index = -1;
        QString parcel_name;
        if (layer.kind == FindingKind::Encroachment) {
          // Named number + "T" + the building's "ada/parsel/bina".
          const QString name = holder->GetName();
          const qsizetype t = name.indexOf(structures_text::kEncroachmentInfix);
          const QString building = t >= 0 ? name.mid(t + 1) : name;
          // Read as the operation read the building's name when it recorded the row.
          const QStringList parts = geometry::SplitDelimited(u'/', building);
          if (parts.size() < 3) continue;
          parcel_name = parts[0] + u'/' + parts[1];
          const QString key = parcel_name + u'/' + parts[2];
          finding.detail = QStringLiteral("Bina ") + building;
          // Only a polygon with its row is an encroachment of the project, each row once: a
          // polygon drawn again or left after its building was mended is none. A row of the
          // polygon's own neighbourhood comes first.
          auto row = overlaps.end();
          for (auto it = overlaps.find(key); it != overlaps.end() && it.key() == key; ++it) {
            if (!(std::abs(it.value().area - *finding.value) < 0.001)) continue;
            if (row == overlaps.end() || it.value().neighbourhood == finding.neighbourhood)
              row = it;
          }
          if (row == overlaps.end()) continue;
          finding.detail += QStringLiteral(", üzerinde: ") + row.value().other;
          finding.neighbourhood = row.value().neighbourhood;
          index = row.value().parcel;
          overlaps.erase(row);
        } else {
          parcel_name = holder->GetTagValue();
          finding.detail = holder->GetTagName();
        }
        if (cadastre::IsParcelName(parcel_name)) {
          const cadastre::BlockParcel bp = cadastre::ParseBlockParcel(parcel_name);
          finding.block = bp.block;
          finding.parcel = bp.parcel;
        }
        Place(std::move(finding), index);
      }
    }
  }

  /// The parcel of a row: by its PARSELID when it has one, else by its neighbourhood and number.
  int RowParcel(const QVariant& parcel_id, const Finding& finding) const {
    if (!parcel_id.isNull()) {
      const auto it = by_id_.constFind(parcel_id.toLongLong());
      if (it != by_id_.constEnd()) return it.value();
    }
    return ProjectIndex(finding.neighbourhood, finding.block, finding.parcel);
  }

  /// Marks a finding at the centre of its parcel's outline, when the drawing has it.
  void MarkAtParcel(Finding& finding, int index) const {
    if (index < 0) return;
    const Parcel& p = report_.parcels[index];
    if (!p.outline.empty()) finding.marker = Centre(p.outline);
  }

  void ReadDatabaseFindings() {
    data::Dataset& q = dm_.qrSorgu();
    q.Close();
    q.Open(QStringLiteral("ReportBuildingsOutside"));
    for (q.First(); !q.Eof(); q.Next()) {
      const QString building = q.FieldText(0) + u'/' + q.FieldText(1) + u'/' + q.FieldText(2);
      Finding finding{FindingKind::BuildingOutside,
                      q.FieldText(0),
                      q.FieldText(1),
                      std::abs(q.FieldValue(3).toDouble()),
                      {},
                      QStringLiteral("Bina ") + building,
                      QStringLiteral("tblBina"),
                      {},
                      {},
                      true,
                      {},
                      {}};
      finding.neighbourhood = cadastre::NeighbourhoodKey(q.FieldText(4));
      const int index = RowParcel(q.FieldValue(5), finding);
      const std::vector<Vertices>* outline = nullptr;
      if (const auto it = buildings_.constFind(Key(finding.neighbourhood, building));
          it != buildings_.constEnd()) {
        outline = &it.value();
      } else if (building_names_.value(building) == 1) {
        // A building whose neighbourhood the drawing does not show is found by its name alone
        // while one building bears it.
        outline = &building_by_name_.find(building).value();
      }
      if (outline) {
        finding.shape = *outline;
        finding.marker = Centre(finding.shape);
      } else {
        MarkAtParcel(finding, index);
      }
      Place(std::move(finding), index >= 0 ? index : -1);
    }
    q.Close();

    q.Open(QStringLiteral("ReportUnregisteredWays"));
    for (q.First(); !q.Eof(); q.Next()) {
      Finding finding{FindingKind::UnregisteredWay,
                      q.FieldText(0),
                      q.FieldText(1),
                      {},
                      {},
                      q.FieldText(2) + QStringLiteral(" (") + q.FieldText(3) + u')',
                      QStringLiteral("tblParselTescilsiz"),
                      {},
                      {},
                      false,
                      {},
                      {}};
      finding.neighbourhood = cadastre::NeighbourhoodKey(q.FieldText(4));
      const int index = RowParcel(q.FieldValue(5), finding);
      MarkAtParcel(finding, index);
      Place(std::move(finding), index >= 0 ? index : -1);
    }
    q.Close();

    // Undefined types between parcels are one finding per pair, as the log line says.
    // Pairs are kept apart by neighbourhood: the same two numbers stand in each of them.
    QSet<QString> pairs;
    for (int index = 0; index < static_cast<int>(report_.parcels.size()); ++index) {
      const Parcel& p = report_.parcels[index];
      if (p.parcel_type != 1) continue;
      for (const Neighbour& n : p.neighbours) {
        if (n.type != QLatin1String("0") && !n.type.isEmpty()) continue;
        const QString own = p.block + u'/' + p.parcel;
        const QString pair = p.neighbourhood + QChar(0x1f) +
                             (own < n.name ? own + u'|' + n.name : n.name + u'|' + own);
        if (n.kind == 1 && pairs.contains(pair)) continue;
        pairs.insert(pair);
        Finding finding{FindingKind::UndefinedType,
                        p.block,
                        p.parcel,
                        {},
                        {},
                        own + neighbours_text::kUndefinedBetween + n.name,
                        QStringLiteral("tblParselKomsu"),
                        {},
                        {},
                        false,
                        {},
                        {}};
        MarkAtParcel(finding, index);
        Place(std::move(finding), index);
      }
    }

    for (int index = 0; index < static_cast<int>(report_.parcels.size()); ++index) {
      const Parcel& p = report_.parcels[index];
      if (p.verdict != text::kOutside) continue;
      Finding finding{
          FindingKind::OutsideTolerance, p.block, p.parcel, p.difference, p.tolerance, {},
          QStringLiteral("tblParsel"),   {},      {},       false,        {},          {}};
      MarkAtParcel(finding, index);
      Place(std::move(finding), index);
    }
  }

  host::CadSObj& host_;
  host::CadLayerManagerMC& layers_;
  data::TDM& dm_;
  Report report_;
  std::vector<DrawingParcel> drawing_parcels_;
  QHash<int, int> by_position_;
  std::set<int> parcel_layers_;
  int neighbourhood_layer_ = -1;
  QHash<QString, std::vector<Vertices>> buildings_;         ///< by neighbourhood and name
  QHash<QString, std::vector<Vertices>> building_by_name_;  ///< the first of each name
  QHash<QString, int> building_names_;                      ///< how many buildings bear each name
  QHash<qlonglong, int> by_id_;
  QHash<QString, int> project_keys_;            ///< by neighbourhood, block and parcel
  QHash<QString, std::vector<int>> by_number_;  ///< by block and parcel, in every neighbourhood
  QSet<QString> neighbourhoods_;
  QHash<QString, QString> neighbourhood_names_;
  bool several_ = false;
  QHash<int, int> number_to_parcel_;
  QSet<QString> shared_texts_;
};

}  // namespace

Report CollectReport(host::CadSObj& host, host::CadLayerManagerMC& layers, data::TDM& dm) {
  // The report reads the parcels itself: the list of every parcel that connecting opened is not
  // held beside the drawing while the report is made.
  dm.qrParselListe().Close();
  Report report = Collector(host, layers, dm).Run();
  report.project = dm.ProjectName();
  return report;
}

}  // namespace parvex::report
