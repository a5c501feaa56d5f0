#include "SampleProject.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <random>

#include "common/Error.h"
#include "data/TDM.h"
#include "host/HostTypes.h"

namespace parvex::cli {
namespace {

using drawing::Document;
using drawing::ObjectData;
using drawing::Path;
using drawing::Vertex;

constexpr double kEast0 = 500000.0;
constexpr double kNorth0 = 4400000.0;
constexpr double kBlockWidth = 200.0;  // east-west
constexpr double kBlockHeight = 80.0;  // north-south
constexpr double kRoad = 15.0;
constexpr int kColumns = 10;  // parcels per row; two rows per block

/// A point given as (easting, northing); the drawing keeps x = northing, y = easting.
struct Pt {
  double e = 0;
  double n = 0;
};
Vertex V(Pt p) { return {p.n, p.e}; }

/// Deterministic numbers for a seed, the same on every machine.
class Random {
 public:
  explicit Random(unsigned seed) : engine_(seed) {}
  double Uniform(double low, double high) {
    return low + (high - low) * (static_cast<double>(engine_()) / 4294967296.0);
  }
  int Below(int n) { return static_cast<int>(engine_() % static_cast<unsigned>(n)); }

 private:
  std::mt19937 engine_;
};

double Round3(double v) { return std::round(v * 1000.0) / 1000.0; }
Pt R(Pt p) { return {Round3(p.e), Round3(p.n)}; }

double SignedArea(const Path& ring) {
  double sum = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const Vertex& a = ring[i];
    const Vertex& b = ring[(i + 1) % ring.size()];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum / 2.0;
}

Pt Centroid(const std::vector<Pt>& ring) {
  Pt c;
  for (const Pt& p : ring) {
    c.e += p.e;
    c.n += p.n;
  }
  c.e /= ring.size();
  c.n /= ring.size();
  return c;
}

Path ToPath(const std::vector<Pt>& ring) {
  Path path;
  for (const Pt& p : ring) path.push_back(V(p));
  return path;
}

std::vector<Pt> Rect(double e0, double n0, double e1, double n1) {
  // South-west, north-west, north-east, south-east: clockwise on the map.
  return {R({e0, n0}), R({e0, n1}), R({e1, n1}), R({e1, n0})};
}

/// The faults a sample plants, in the order they are planted. Six go into one block, each at its
/// own parcel (a slot): the first and the seventh at the block's western parcels, which alone
/// hold their outer corner.
enum class Fault {
  MissingCorner,     // no new point at the parcel's corner on the block's western edge
  StreetEdge,        // the street leaves the parcel's outer edge undrawn
  Gap,               // the parcel's eastern edge bent 0.5 m west at its middle
  UndefinedType,     // no type line on the boundary with the eastern neighbour
  Encroachment,      // the parcel's building reaches 2 m over its eastern edge
  Easement,          // an easement on the parcel
  Tolerance,         // a register area 10% larger than the parcel
  Overlap,           // the parcel's eastern edge bent 0.5 m east at its middle
  DoubleType,        // two type lines on the boundary with the eastern neighbour
  BuildingOutside,   // a building named after the parcel standing in the street
  UnregisteredRoad,  // a village road from the street into the parcel
  Duplicate,         // a duplicate area named after the eastern neighbour on the parcel
  MissingVertex,     // a vertex on the eastern edge that the eastern neighbour lacks
};
constexpr int kFaultKinds = 13;
constexpr int kSlots = 6;

const char* FaultName(Fault fault) {
  static const char* const kNames[kFaultKinds] = {
      "kose_noktasi_yok", "yol_komsu_alansiz", "bosluk",           "sinir_tipi_yok",
      "bina_tasmasi",     "irtifak",           "alan_tecviz_disi", "bindirme",
      "cift_sinir_tipi",  "parsel_disi_bina",  "tescilsiz_yol",    "mukerrer_alan",
      "tek_tarafta_kose"};
  return kNames[static_cast<int>(fault)];
}

/// The parcel number of a slot: 1, 4, 7 in the southern row, 11, 14, 17 in the northern.
int SlotParcel(int slot) { return (slot / 3) * kColumns + (slot % 3) * 3 + 1; }

struct Parcel {
  int block = 0;  // block number (101, 102, ...)
  int number = 0;
  std::vector<Pt> ring;
  std::vector<Pt> hole;
  int neighbourhood = 0;
  QString Name() const { return QStringLiteral("%1/%2").arg(block).arg(number); }
  /// The block number in the names of new points: from the second neighbourhood on, with the
  /// neighbourhood's number in front.
  int PointBlock() const { return block + 1000 * neighbourhood; }
  bool North() const { return number > kColumns && number <= 2 * kColumns; }
  std::optional<Fault> fault;
};

/// Names of the old and the new neighbourhoods after the first.
QString OldNeighbourhoodName(int index) { return QStringLiteral("ESKİ MAHALLE %1").arg(index + 1); }
QString NewNeighbourhoodName(int index) { return QStringLiteral("YENİ MAHALLE %1").arg(index + 1); }

class Builder {
 public:
  explicit Builder(const SampleOptions& options) : options_(options), random_(options.seed) {}

  Sample Build();

 private:
  int Layer(const QString& name, int colour) { return sample_.drawing.AddLayer(name, colour); }
  void Add(ObjectData object) { sample_.drawing.AddObject(std::move(object)); }
  void Outline(int layer, const QString& name, const std::vector<Pt>& ring,
               const std::vector<std::vector<Pt>>& holes = {}, const QString& tag_value = {});
  void Sheet(int layer, const QString& name, const std::vector<Pt>& ring);
  void Point(int layer, const QString& name, Pt p);
  void Text(int layer, const QString& text, Pt p, double height);
  void Line(int layer, const QString& name, Pt a, Pt b);
  void Polyline(int layer, const QString& name, const std::vector<Pt>& points);

  void MakeBlock(int neighbourhood, int index, int column, int row);
  void PlanFaults();
  void Planted(const Parcel& p, Fault fault, const QString& kind, Pt at,
               std::optional<double> value, const QString& block = {}, const QString& parcel = {});
  void MakeStreets();
  void MakeTypeLines();
  void MakeParcelFaults(const Parcel& p);
  void MakeSurroundings();
  void MakeParcelFeatures();
  void MakePoints();
  void MakeBorderRoads();
  /// The east-west extent of a neighbourhood's outlines: the borders lie in the middle of the
  /// road between the last column of blocks of one and the first of the next.
  double WestOf(int neighbourhood) const;
  double EastOf(int neighbourhood) const;

  const SampleOptions& options_;
  Random random_;
  Sample sample_;
  std::vector<Parcel> parcels_;
  std::vector<std::vector<Pt>> blocks_;
  std::vector<int> block_numbers_;
  std::vector<std::vector<Pt>> street_holes_;  // the block outlines as the street leaves them
  std::vector<std::pair<size_t, size_t>> block_parcels_;  // [first, end) in parcels_
  QHash<int, QHash<int, Fault>> faults_;  // by block (all neighbourhoods counted) and parcel
  QSet<QString> missing_corners_;         // corners left without a new point
  int columns_ = 1;                       // columns of blocks in each neighbourhood
  double east_max_ = kEast0;
  double north_max_ = kNorth0;
  QHash<QString, int> layer_;
};

void Builder::Outline(int layer, const QString& name, const std::vector<Pt>& ring,
                      const std::vector<std::vector<Pt>>& holes, const QString& tag_value) {
  ObjectData o;
  o.kind = host::kPolylineKind;
  o.flags = 1;
  o.layer = layer;
  o.name = name;
  o.tag_value = tag_value;
  o.path = ToPath(ring);
  for (const auto& hole : holes) o.holes.push_back(ToPath(hole));
  Add(std::move(o));
}

void Builder::Sheet(int layer, const QString& name, const std::vector<Pt>& ring) {
  ObjectData o;
  o.kind = host::kSheetKind;
  o.flags = 1;
  o.layer = layer;
  o.name = name;
  o.path = ToPath(ring);
  Add(std::move(o));
}

void Builder::Point(int layer, const QString& name, Pt p) {
  ObjectData o;
  o.kind = host::kPointKind;
  o.layer = layer;
  o.name = name;
  o.path = {V(R(p))};
  Add(std::move(o));
}

void Builder::Text(int layer, const QString& text, Pt p, double height) {
  ObjectData o;
  o.kind = host::kTextKind;
  o.layer = layer;
  o.text = text;
  o.height = height;
  o.path = {V(R(p))};
  Add(std::move(o));
}

void Builder::Line(int layer, const QString& name, Pt a, Pt b) {
  ObjectData o;
  o.kind = host::kLineKind;
  o.layer = layer;
  o.name = name;
  o.path = {V(a), V(b)};
  Add(std::move(o));
}

void Builder::Polyline(int layer, const QString& name, const std::vector<Pt>& points) {
  ObjectData o;
  o.kind = host::kPolylineKind;
  o.layer = layer;
  o.name = name;
  o.path = ToPath(points);
  Add(std::move(o));
}

/// One block of two rows of parcels. Parcels share their corners; the division points inside
/// the block are shifted a little so that no two blocks look alike. The second block has
/// T-junctions: its two rows are divided at different places along a straight middle line.
void Builder::MakeBlock(int neighbourhood, int index, int column, int row) {
  const int number = 101 + index;
  const double e0 = kEast0 + column * (kBlockWidth + kRoad);
  const double n0 = kNorth0 + row * (kBlockHeight + kRoad);
  const double e1 = e0 + kBlockWidth;
  const double n1 = n0 + kBlockHeight;
  const bool t_junctions = index == 1;
  const double step = kBlockWidth / kColumns;

  std::vector<double> south(kColumns + 1), north(kColumns + 1), middle(kColumns + 1);
  for (int k = 0; k <= kColumns; ++k) {
    const bool inner = k > 0 && k < kColumns;
    south[k] = e0 + k * step + (inner ? random_.Uniform(-2.0, 2.0) : 0.0);
    middle[k] = n0 + kBlockHeight / 2 + (t_junctions ? 0.0 : random_.Uniform(-2.0, 2.0));
  }
  for (int k = 0; k <= kColumns; ++k) {
    if (!t_junctions) {
      north[k] = south[k];
    } else {
      north[k] = k == 0 ? e0 : (k == kColumns ? e1 : e0 + k * step - step / 2);
    }
  }
  if (t_junctions) middle.assign(kColumns + 1, n0 + kBlockHeight / 2);
  const double mid_west = middle[0];
  const double mid_east = middle[kColumns];

  // Where the rows are divided at different places, each side of the middle line holds the
  // corners of the other side too.
  auto corners_between = [&](const std::vector<double>& corners, double from, double to) {
    std::vector<Pt> between;
    for (double e : corners) {
      if (e > std::min(from, to) && e < std::max(from, to)) between.push_back(R({e, mid_west}));
    }
    std::sort(between.begin(), between.end(),
              [&](const Pt& a, const Pt& b) { return from < to ? a.e < b.e : a.e > b.e; });
    return between;
  };
  auto south_row = [&](int i) {
    std::vector<Pt> ring{R({south[i], n0}), R({south[i], middle[i]})};
    if (t_junctions) {
      for (const Pt& c : corners_between(north, south[i], south[i + 1])) ring.push_back(c);
    }
    ring.insert(ring.end(), {R({south[i + 1], middle[i + 1]}), R({south[i + 1], n0})});
    return ring;
  };
  auto north_row = [&](int i) {
    if (!t_junctions) {
      return std::vector<Pt>{R({north[i], middle[i]}), R({north[i], n1}), R({north[i + 1], n1}),
                             R({north[i + 1], middle[i + 1]})};
    }
    std::vector<Pt> ring{R({north[i], mid_west}), R({north[i], n1}), R({north[i + 1], n1}),
                         R({north[i + 1], mid_west})};
    for (const Pt& c : corners_between(south, north[i + 1], north[i])) ring.push_back(c);
    return ring;
  };

  const size_t first = parcels_.size();
  for (int i = 0; i < kColumns; ++i)
    parcels_.push_back({number, i + 1, south_row(i), {}, neighbourhood, {}});
  for (int i = 0; i < kColumns; ++i)
    parcels_.push_back({number, kColumns + i + 1, north_row(i), {}, neighbourhood, {}});

  // The first block: parcel 3 has a hole, filled by an enclave parcel.
  if (index == 0) {
    Parcel& host_parcel = parcels_[parcels_.size() - 2 * kColumns + 2];
    const Pt c = Centroid(host_parcel.ring);
    host_parcel.hole = Rect(c.e - 3, c.n - 3, c.e + 3, c.n + 3);
    parcels_.push_back({number, 2 * kColumns + 1, host_parcel.hole, {}, neighbourhood, {}});
  }

  std::vector<Pt> outline;
  outline.push_back(R({e0, n0}));
  outline.push_back(R({e0, mid_west}));
  outline.push_back(R({e0, n1}));
  for (int k = 1; k <= kColumns; ++k) outline.push_back(R({north[k], n1}));
  outline.push_back(R({e1, mid_east}));
  outline.push_back(R({e1, n0}));
  for (int k = kColumns - 1; k >= 1; --k) outline.push_back(R({south[k], n0}));
  // The planted faults of the block: the street's edge around it, then the parcels' outlines.
  std::vector<Pt> hole = outline;
  const auto planned = faults_.value(neighbourhood * std::max(1, options_.blocks) + index);
  for (auto it = planned.begin(); it != planned.end(); ++it) {
    Parcel& p = parcels_[first + it.key() - 1];
    p.fault = it.value();
    if (p.fault == Fault::StreetEdge) {
      // The outer edge: the southern one of a southern parcel, the northern one of a northern.
      const Pt a = p.North() ? p.ring[1] : p.ring[3];
      const Pt b = p.North() ? p.ring[2] : p.ring[0];
      const double away = p.North() ? 3.0 : -3.0;
      for (size_t k = 0; k < hole.size(); ++k) {
        const Pt here = hole[k];
        const Pt next = hole[(k + 1) % hole.size()];
        const bool forward = here.e == a.e && here.n == a.n && next.e == b.e && next.n == b.n;
        const bool backward = here.e == b.e && here.n == b.n && next.e == a.e && next.n == a.n;
        if (!forward && !backward) continue;
        hole.insert(hole.begin() + static_cast<long>(k) + 1,
                    {R({here.e, here.n + away}), R({next.e, next.n + away})});
        break;
      }
    } else if (p.fault == Fault::Gap || p.fault == Fault::Overlap ||
               p.fault == Fault::MissingVertex) {
      // A vertex on the eastern edge: 0.5 m off it at its middle, or on it at four tenths.
      const Pt top = p.ring[2];
      const Pt bottom = p.ring[3];
      const double t = p.fault == Fault::MissingVertex ? 0.4 : 0.5;
      const double shift = p.fault == Fault::Gap ? -0.5 : (p.fault == Fault::Overlap ? 0.5 : 0.0);
      p.ring.insert(p.ring.begin() + 3,
                    R({top.e + t * (bottom.e - top.e) + shift, top.n + t * (bottom.n - top.n)}));
    }
  }
  street_holes_.push_back(hole);
  block_parcels_.push_back({first, parcels_.size()});
  blocks_.push_back(outline);
  block_numbers_.push_back(number);
  east_max_ = std::max(east_max_, e1);
  north_max_ = std::max(north_max_, n1);
}

double Builder::WestOf(int neighbourhood) const {
  if (neighbourhood == 0) return kEast0 - 60;
  return kEast0 + neighbourhood * columns_ * (kBlockWidth + kRoad) - kRoad / 2;
}

double Builder::EastOf(int neighbourhood) const {
  if (neighbourhood == options_.neighbourhoods - 1) return east_max_ + 60;
  return WestOf(neighbourhood + 1);
}

void Builder::MakeSurroundings() {
  const double w = kEast0, s = kNorth0, e = east_max_, n = north_max_;
  // Neighbourhoods: the old one and the new one hold the whole project (with several, each its
  // own blocks); the next village lies beyond the eastern neighbour area.
  Outline(layer_["ESKI_MAHALLE"], QStringLiteral("MERKEZ"),
          Rect(WestOf(0), s - 60, EastOf(0), n + 60), {}, QString::number(kOldNeighbourhood));
  Outline(layer_["ESKI_MAHALLE"], QStringLiteral("YENİKÖY"), Rect(e + 60, s - 60, e + 600, n + 60),
          {}, QString::number(kNextVillage));
  Outline(layer_["YENI_MAHALLE"], QStringLiteral("CUMHURİYET"),
          Rect(WestOf(0), s - 60, EastOf(0), n + 60), {}, QString::number(kNewNeighbourhood));
  for (int j = 1; j < options_.neighbourhoods; ++j) {
    const auto outline = Rect(WestOf(j), s - 60, EastOf(j), n + 60);
    Outline(layer_["ESKI_MAHALLE"], OldNeighbourhoodName(j), outline, {},
            QString::number(OldNeighbourhoodId(j)));
    Outline(layer_["YENI_MAHALLE"], NewNeighbourhoodName(j), outline, {},
            QString::number(NewNeighbourhoodId(j)));
  }

  MakeStreets();

  // Sheet index: 1:1000 sheets over everything, two 1:500 sheets over the first block.
  const double sheet_w = 250, sheet_h = 200;
  int sheet = 1;
  for (double y = s - 60; y < n + 60; y += sheet_h) {
    for (double x = w - 60; x < e + 60; x += sheet_w) {
      Sheet(layer_["PINDEX_1000"],
            QStringLiteral("İZMİR-K17-A-%1").arg(sheet++, 2, 10, QLatin1Char('0')),
            Rect(x, y, x + sheet_w, y + sheet_h));
    }
  }
  Sheet(layer_["PİNDEX_500"], QStringLiteral("İZMİR-K17-A-01-A"), Rect(w, s, w + 100, s + 80));
  Sheet(layer_["PİNDEX_500"], QStringLiteral("İZMİR-K17-A-01-B"),
        Rect(w + 100, s, w + 200, s + 80));

  for (size_t b = 0; b < blocks_.size(); ++b) {
    Outline(layer_["ADA"], QString::number(block_numbers_[b]), blocks_[b]);
  }
}

/// The streets between the blocks and round the project as neighbour areas "YOL", one round
/// every block to the middle of the street (its hole the block), and beyond them the pasture,
/// the forest, the treasury land and the stream bed.
void Builder::MakeStreets() {
  const double w = kEast0, s = kNorth0, e = east_max_, n = north_max_;
  const int neighbours = layer_["KOMSU_ALAN"];
  for (size_t b = 0; b < blocks_.size(); ++b) {
    const Pt south_west = blocks_[b].front();
    const Pt north_east = {south_west.e + kBlockWidth, south_west.n + kBlockHeight};
    Outline(neighbours, QStringLiteral("YOL"),
            Rect(south_west.e - kRoad / 2, south_west.n - kRoad / 2, north_east.e + kRoad / 2,
                 north_east.n + kRoad / 2),
            {street_holes_[b]});
  }
  Outline(neighbours, QStringLiteral("MERA"), Rect(w - 45, s - 45, e + 45, s - kRoad));
  Outline(neighbours, QStringLiteral("ORMAN"), Rect(w - 45, n + kRoad, e + 45, n + 45));
  Outline(neighbours, QStringLiteral("HAZİNE"), Rect(w - 45, s - kRoad, w - kRoad, n + kRoad));
  Outline(neighbours, QStringLiteral("DERE"), Rect(e + kRoad, s - kRoad, e + 45, n + kRoad));
}

/// A line on a boundary-type layer along every boundary of every parcel, each once: edges are
/// cut where another parcel's corner lies on them, so that each line lies on one boundary piece.
void Builder::MakeTypeLines() {
  static const char* kTypes[] = {"SINIR_SABIT",    "SINIR_GECERLI",     "SINIR_GECERLI_SAY",
                                 "SINIR_BELIRSIZ", "SINIR_DEGISEBILIR", "SINIR_CEKISMELI",
                                 "SINIR_DEPREM"};
  auto key = [](Pt a, Pt b) {
    if (std::make_pair(b.e, b.n) < std::make_pair(a.e, a.n)) std::swap(a, b);
    return QStringLiteral("%1;%2;%3;%4")
        .arg(a.e, 0, 'f', 3)
        .arg(a.n, 0, 'f', 3)
        .arg(b.e, 0, 'f', 3)
        .arg(b.n, 0, 'f', 3);
  };
  for (size_t b = 0; b < block_parcels_.size(); ++b) {
    const auto [first, end] = block_parcels_[b];
    std::vector<Pt> corners;
    for (size_t i = first; i < end; ++i)
      corners.insert(corners.end(), parcels_[i].ring.begin(), parcels_[i].ring.end());
    QSet<QString> seen;
    for (size_t i = first; i < end; ++i) {
      const Parcel& p = parcels_[i];
      const bool faulty_edge = p.fault == Fault::UndefinedType || p.fault == Fault::DoubleType;
      const QString fault_key = faulty_edge ? key(p.ring[2], p.ring[3]) : QString();
      for (size_t k = 0; k < p.ring.size(); ++k) {
        const Pt a = p.ring[k];
        const Pt z = p.ring[(k + 1) % p.ring.size()];
        const double length = std::hypot(z.e - a.e, z.n - a.n);
        // The corners on the edge, by their distance from `a`.
        std::vector<std::pair<double, Pt>> cuts = {{0.0, a}, {length, z}};
        for (const Pt& c : corners) {
          const double t = ((c.e - a.e) * (z.e - a.e) + (c.n - a.n) * (z.n - a.n)) / length;
          const double off =
              std::abs((c.e - a.e) * (z.n - a.n) - (c.n - a.n) * (z.e - a.e)) / length;
          if (off < 1e-6 && t > 1e-6 && t < length - 1e-6) cuts.push_back({t, c});
        }
        std::sort(cuts.begin(), cuts.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        for (size_t c = 0; c + 1 < cuts.size(); ++c) {
          const Pt from = cuts[c].second;
          const Pt to = cuts[c + 1].second;
          if (cuts[c + 1].first - cuts[c].first < 1e-6) continue;
          const QString edge = key(from, to);
          if (seen.contains(edge)) continue;
          seen.insert(edge);
          const Pt lo = std::make_pair(from.e, from.n) < std::make_pair(to.e, to.n) ? from : to;
          const Pt hi = lo.e == from.e && lo.n == from.n ? to : from;
          const int type =
              static_cast<int>(std::fmod(std::abs(lo.e * 7 + lo.n * 3 + hi.e + hi.n), 7.0));
          std::vector<int> types = {type};
          if (edge == fault_key && p.fault == Fault::UndefinedType) types.clear();
          if (edge == fault_key && p.fault == Fault::DoubleType) types.push_back((type + 1) % 7);
          for (int t : types) {
            const int layer = layer_[QString::fromLatin1(kTypes[t])];
            // Lines (not polylines) are what the check for double types compares.
            if (b == 0 || types.size() > 1) {
              Line(layer, QString(), from, to);
            } else {
              Polyline(layer, QString(), {from, to});
            }
          }
        }
      }
    }
  }
}

void Builder::Planted(const Parcel& p, Fault fault, const QString& kind, Pt at,
                      std::optional<double> value, const QString& block, const QString& parcel) {
  PlantedFault row;
  row.fault = QString::fromLatin1(FaultName(fault));
  row.kind = kind;
  row.neighbourhood = p.neighbourhood;
  row.block = block.isEmpty() ? QString::number(p.block) : block;
  row.parcel = parcel.isEmpty() ? QString::number(p.number) : parcel;
  row.east = Round3(at.e);
  row.north = Round3(at.n);
  if (value) value = Round3(*value);
  row.value = value;
  sample_.faults.append(row);
}

double Length(Pt a, Pt b) { return std::hypot(b.e - a.e, b.n - a.n); }
Pt Middle(Pt a, Pt b) { return {(a.e + b.e) / 2, (a.n + b.n) / 2}; }

/// The drawing's objects of a planted fault and the findings it leaves.
void Builder::MakeParcelFaults(const Parcel& p) {
  if (!p.fault) return;
  const Fault fault = *p.fault;
  const Pt c = Centroid(p.ring);
  const QString next = QString::number(p.number + 1);
  // In the street beside the parcel (south of a southern parcel, north of a northern one), on
  // the block's own side of it.
  const double street = p.North() ? p.ring[1].n + 4 : p.ring[0].n - 4;
  switch (fault) {
    case Fault::MissingCorner: {
      // The corner of the parcel and of the block: marked once for each.
      const int k = p.North() ? 1 : 0;
      const Pt corner = p.ring[k];
      missing_corners_.insert(
          QStringLiteral("%1;%2").arg(corner.e, 0, 'f', 3).arg(corner.n, 0, 'f', 3));
      Planted(p, fault, QStringLiteral("noktasiz_kose"), corner, k);
      Planted(p, fault, QStringLiteral("noktasiz_kose"), corner, k);
      break;
    }
    case Fault::StreetEdge: {
      const Pt a = p.North() ? p.ring[1] : p.ring[3];
      const Pt b = p.North() ? p.ring[2] : p.ring[0];
      Planted(p, fault, QStringLiteral("kapsanmayan_kenar"), Middle(a, b), Length(a, b));
      break;
    }
    case Fault::Gap:
    case Fault::Overlap:
    case Fault::MissingVertex: {
      // Both parts of the bent edge and the neighbour's edge: no boundary piece covers them.
      const Parcel& east = *(&p + 1);
      for (int k : {2, 3}) {
        Planted(p, fault, QStringLiteral("kapsanmayan_kenar"), Middle(p.ring[k], p.ring[k + 1]),
                Length(p.ring[k], p.ring[k + 1]));
      }
      Planted(p, fault, QStringLiteral("kapsanmayan_kenar"), Middle(east.ring[0], east.ring[1]),
              Length(east.ring[0], east.ring[1]), {}, next);
      break;
    }
    case Fault::UndefinedType:
      Planted(p, fault, QStringLiteral("tanimsiz_sinir"), Middle(p.ring[2], p.ring[3]), {});
      break;
    case Fault::DoubleType:
      Planted(p, fault, QStringLiteral("cift_sinir_tipi"), Middle(p.ring[2], p.ring[3]),
              Length(p.ring[2], p.ring[3]));
      break;
    case Fault::Encroachment: {
      const double east_edge = (p.ring[2].e + p.ring[3].e) / 2;
      Outline(layer_["BINA"], QStringLiteral("%1/%2/1").arg(p.block).arg(p.number),
              Rect(east_edge - 6, c.n - 5, east_edge + 2, c.n + 5));
      Planted(p, fault, QStringLiteral("bina_tecavuz"), {east_edge + 1, c.n}, 20.0);
      break;
    }
    case Fault::BuildingOutside:
      // In the street: outside every parcel and over the street's neighbour area.
      Outline(layer_["BINA"], QStringLiteral("%1/%2/2").arg(p.block).arg(p.number),
              Rect(c.e - 4, street - 2.5, c.e + 4, street + 2.5));
      Planted(p, fault, QStringLiteral("parsel_disi_bina"), {c.e, street}, 40.0);
      Planted(p, fault, QStringLiteral("bina_tecavuz"), {c.e, street}, 40.0);
      break;
    case Fault::Easement:
      Outline(layer_["IRTIFAK"], QStringLiteral("ENERJİ HATTI"),
              Rect(c.e - 8, c.n - 1.5, c.e + 8, c.n + 1.5));
      Planted(p, fault, QStringLiteral("irtifak_parcasi"), c, 48.0);
      break;
    case Fault::UnregisteredRoad:
      Polyline(layer_["TESCILSIZ_YOL"], QStringLiteral("KÖY YOLU"),
               {R({c.e, street}), R({c.e + 1, c.n})});
      Planted(p, fault, QStringLiteral("tescilsiz_gecis"), c, {});
      break;
    case Fault::Duplicate:
      Outline(layer_["MUKERRER"], QStringLiteral("%1/%2").arg(p.block).arg(next),
              Rect(c.e - 5, c.n + 8, c.e + 5, c.n + 18));
      Planted(p, fault, QStringLiteral("mukerrer_alan"), {c.e, c.n + 13}, 100.0);
      break;
    case Fault::Tolerance:
      break;  // planted with the register area
  }
}

void Builder::MakeParcelFeatures() {
  static const QStringList qualities = {QStringLiteral("Betonarme"), QStringLiteral("Kargir"),
                                        QStringLiteral("Ahşap"), QStringLiteral("Yığma")};
  int global = 0;
  for (const Parcel& p : parcels_) {
    std::vector<std::vector<Pt>> holes;
    if (!p.hole.empty()) holes.push_back(p.hole);
    Outline(layer_["PARSEL"], p.Name(), p.ring, holes);
    ++sample_.parcels;
    const Pt c = Centroid(p.ring);
    const int old_block = p.block - 100;
    const int k = global++;

    // Old parcel: the area as the old map had it, a few decimetres off, and its label point.
    // Its register area lies within a few thousandths of the new one.
    std::vector<Pt> old_ring;
    for (const Pt& v : p.ring) old_ring.push_back(R({v.e + 0.25, v.n - 0.15}));
    const bool no_block = options_.old_without_block && k % 7 == 6;
    const QString old_name =
        no_block ? QString::number(p.number) : QStringLiteral("%1/%2").arg(old_block).arg(p.number);
    Outline(layer_["ESKI_PARSEL_ALAN"], old_name, old_ring);
    const QString label = no_block ? QString::number(old_block * 100 + p.number) : old_name;
    // Beside the hole of a parcel that holds an enclave.
    Point(layer_["ESKI_PARSEL"], label, {c.e + 0.4, c.n + (p.hole.empty() ? 0.3 : 8.0)});
    double area = std::abs(SignedArea(ToPath(p.ring)));
    if (!p.hole.empty()) area -= std::abs(SignedArea(ToPath(p.hole)));
    double register_area =
        std::round(area * (1.0 + random_.Uniform(-0.002, 0.002)) * 100.0) / 100.0;
    if (p.fault == Fault::Tolerance) {
      register_area = std::round(area * 110.0) / 100.0;
      // The difference of the new area as stored (to the centimetre) and the register's.
      Planted(p, Fault::Tolerance, QStringLiteral("tecviz_disi"), c,
              std::trunc(area * 100.0 + 0.5) / 100.0 - register_area);
    }
    sample_.old_parcels.append(
        {no_block ? QString() : QString::number(old_block),
         no_block ? QString::number(old_block * 100 + p.number) : QString::number(p.number),
         register_area, QStringLiteral("K17-A-%1").arg(1 + p.number % 4), p.neighbourhood});
    MakeParcelFaults(p);

    // Buildings in every third parcel, inside it.
    if (k % 3 == 0 && p.hole.empty() && p.ring.size() == 4 && p.fault != Fault::Encroachment) {
      const auto building = Rect(c.e - 4, c.n - 5, c.e + 4, c.n + 5);
      Outline(layer_["BINA"], QStringLiteral("%1/%2/1").arg(p.block).arg(p.number), building);
      Text(layer_["YAPI_NITELIK"], qualities[random_.Below(qualities.size())], {c.e, c.n - 2}, 1.2);
      Text(layer_["YAPI_YIL"], QString::number(1960 + random_.Below(60)), {c.e, c.n + 2}, 1.2);
    } else if (p.fault == Fault::Encroachment) {
      const double east_edge = (p.ring[2].e + p.ring[3].e) / 2;
      Text(layer_["YAPI_NITELIK"], qualities[random_.Below(qualities.size())],
           {east_edge - 2, c.n - 2}, 1.2);
      Text(layer_["YAPI_YIL"], QString::number(1960 + random_.Below(60)), {east_edge - 2, c.n + 2},
           1.2);
    }

    // Structure texts and inner/outer area outlines in the first block.
    if (p.block == 101 && p.number <= 5) {
      Text(layer_["MUH_MALIK"], QStringLiteral("AHMET YILMAZ : MEHMET"), {c.e - 3, c.n + 6}, 1.0);
      Text(layer_["MUH_TCKIMLIK"], QStringLiteral("1234567890%1").arg(p.number), {c.e - 3, c.n + 4},
           1.0);
      Text(layer_["MUH_YIL"], QString::number(1980 + p.number), {c.e - 3, c.n - 4}, 1.0);
      Text(layer_["MUH_NITELIK"], QStringLiteral("Ev"), {c.e - 3, c.n - 6}, 1.0);
      Text(layer_["MUH_MEVKI"], QStringLiteral("Köyiçi"), {c.e - 3, c.n - 8}, 1.0);
      std::vector<Pt> inner, outer;
      for (const Pt& v : p.ring) {
        inner.push_back(R({c.e + (v.e - c.e) * 0.95, c.n + (v.n - c.n) * 0.95}));
        outer.push_back(R({c.e + (v.e - c.e) * 1.05, c.n + (v.n - c.n) * 1.05}));
      }
      Outline(layer_["TCV_ICALAN"], p.Name(), inner);
      Outline(layer_["TCV_DISALAN"], p.Name(), outer);
    }
  }
  MakeTypeLines();

  // The stream, the channel, the unregistered road, a power line's easement and a duplicate area
  // of the old map: in the streets and beyond the project, crossing no parcel.
  const std::vector<Pt>& first = blocks_.front();
  const double e0 = first.front().e, n0 = first.front().n;
  const double w = kEast0, s = kNorth0, e = east_max_;
  Outline(layer_["IRTIFAK"], QStringLiteral("ENERJİ HATTI"),
          Rect(w - kRoad + 2, s, w - kRoad + 5, north_max_));
  Polyline(
      layer_["TESCILSIZ_YOL"], QStringLiteral("KÖY YOLU"),
      {R({e0 + kBlockWidth + kRoad / 2, n0 - 5}), R({e0 + kBlockWidth + kRoad / 2 + 0.5, n0 + 40}),
       R({e0 + kBlockWidth + kRoad / 2, n0 + 85})});
  Polyline(layer_["ARK"], QStringLiteral("SULAMA ARKI"),
           {R({w - 5, north_max_ + kRoad / 2}), R({e + 5, north_max_ + kRoad / 2 + 1})});
  std::vector<Pt> stream;
  for (int i = 0; i <= 11; ++i) {
    stream.push_back(R({w - 10 + i * (e - w + 20) / 11, s - kRoad / 2 + random_.Uniform(-3, 3)}));
  }
  Polyline(layer_["DERE"], QStringLiteral("KURU DERE"), stream);
  Outline(layer_["MUKERRER"], QStringLiteral("101/7"), Rect(w + 125, s - 40, w + 155, s - 20));
  MakeBorderRoads();
}

/// A road over every border between two neighbourhoods, in the street south of the first row.
void Builder::MakeBorderRoads() {
  for (int j = 1; j < options_.neighbourhoods; ++j) {
    const double border = WestOf(j);
    const double n = kNorth0 - kRoad / 2;
    Polyline(layer_["TESCILSIZ_YOL"], QStringLiteral("MAHALLE YOLU %1").arg(j),
             {R({border - 40, n}), R({border, n + 1}), R({border + 40, n})});
  }
}

/// New corner points at every parcel corner (numbered after their block), detail and control
/// points, and digitised and field-measured points near the corners.
void Builder::MakePoints() {
  static const char* kSay[] = {"SAY_FOTO",     "SAY_PRIZMA",    "SAY_TAKEO", "SAY_GPS",
                               "SAY_ELKTAKEO", "SAY_FOTOPAFTA", "SAY_PAFTA"};
  static const char* kOlc[] = {"OLC_GPS", "OLC_PRIZMA", "OLC_TAKEO"};
  QHash<QString, bool> seen;
  int block_index = -1;
  int counter = 0;
  int last_block = 0;
  for (const Parcel& p : parcels_) {
    if (p.PointBlock() != last_block) {
      last_block = p.PointBlock();
      ++block_index;
      counter = 0;
      const Pt c = Centroid(blocks_[block_index]);
      Point(layer_["YENI_NOKTA"], QStringLiteral("%1/D1").arg(p.PointBlock()), {c.e + 11, c.n + 7});
      Point(layer_["YENI_NOKTA"], QStringLiteral("%1/D2").arg(p.PointBlock()), {c.e - 31, c.n - 9});
      if (block_index % 5 == 0) {
        Point(layer_["YENI_NOKTA"], QStringLiteral("P%1").arg(block_index / 5 + 1),
              {blocks_[block_index].front().e - 7, blocks_[block_index].front().n - 7});
      }
    }
    for (const Pt& v : p.ring) {
      const QString key = QStringLiteral("%1;%2").arg(v.e, 0, 'f', 3).arg(v.n, 0, 'f', 3);
      if (seen.contains(key)) continue;
      seen.insert(key, true);
      const QString name =
          QStringLiteral("%1%2").arg(p.PointBlock()).arg(++counter, 3, 10, QLatin1Char('0'));
      if (!missing_corners_.contains(key)) Point(layer_["YENI_NOKTA"], name, v);
      if (random_.Uniform(0, 1) < 0.6) {
        Point(layer_[QString::fromLatin1(kSay[random_.Below(7)])], name,
              {v.e + random_.Uniform(-0.4, 0.4), v.n + random_.Uniform(-0.4, 0.4)});
      }
      if (random_.Uniform(0, 1) < 0.5) {
        Point(layer_[QString::fromLatin1(kOlc[random_.Below(3)])], name,
              {v.e + random_.Uniform(-0.03, 0.03), v.n + random_.Uniform(-0.03, 0.03)});
        if (sample_.staff_points.size() < 200) sample_.staff_points << name;
      }
    }
  }
  // A control point away from every block.
  Point(layer_["YENI_NOKTA"], QStringLiteral("N1"), {kEast0 - 45, kNorth0 - 45});
}

/// Six faults in a block, in every `stride`-th block from the first: the other blocks are clean.
/// The second block of each neighbourhood, whose rows are divided at different places, stays
/// clean.
void Builder::PlanFaults() {
  const int blocks = std::max(1, options_.blocks);
  std::vector<int> candidates;
  for (int j = 0; j < std::max(1, options_.neighbourhoods); ++j) {
    for (int b = 0; b < blocks; ++b) {
      if (b != 1) candidates.push_back(j * blocks + b);
    }
  }
  const int count = static_cast<int>(candidates.size());
  const int faults =
      std::min(options_.faults < 0 ? DefaultFaults(count) : options_.faults, MostFaults(count));
  if (faults <= 0) return;
  const int faulty_blocks = (faults + kSlots - 1) / kSlots;
  const int stride = std::max(1, count / faulty_blocks);
  for (int first = 0; first < faults; first += kSlots) {
    // A missing corner takes the first slot: its parcel alone holds the block's corner there.
    std::vector<Fault> planted;
    for (int i = first; i < std::min(faults, first + kSlots); ++i) {
      planted.push_back(static_cast<Fault>(i % kFaultKinds));
    }
    std::stable_partition(planted.begin(), planted.end(),
                          [](Fault f) { return f == Fault::MissingCorner; });
    QHash<int, Fault>& block = faults_[candidates[(first / kSlots) * stride]];
    for (size_t slot = 0; slot < planted.size(); ++slot) {
      block[SlotParcel(static_cast<int>(slot))] = planted[slot];
    }
  }
}

Sample Builder::Build() {
  struct LayerDef {
    const char* name;
    int colour;
  };
  static const LayerDef kLayers[] = {
      {"ESKI_MAHALLE", 6},
      {"YENI_MAHALLE", 5},
      {"PINDEX_1000", 8},
      {"PİNDEX_500", 8},
      {"ADA", 1},
      {"PARSEL", 7},
      {"KOMSU_ALAN", 3},
      {"ESKI_PARSEL_ALAN", 9},
      {"ESKI_PARSEL", 9},
      {"BINA", 2},
      {"YAPI_NITELIK", 2},
      {"YAPI_YIL", 2},
      {"IRTIFAK", 4},
      {"TESCILSIZ_YOL", 30},
      {"DERE", 5},
      {"ARK", 140},
      {"MUKERRER", 200},
      {"SINIR_SABIT", 1},
      {"SINIR_GECERLI", 3},
      {"SINIR_GECERLI_SAY", 4},
      {"SINIR_BELIRSIZ", 5},
      {"SINIR_DEGISEBILIR", 6},
      {"SINIR_CEKISMELI", 30},
      {"SINIR_DEPREM", 40},
      {"YENI_NOKTA", 7},
      {"SAY_FOTO", 11},
      {"SAY_PRIZMA", 21},
      {"SAY_TAKEO", 31},
      {"SAY_GPS", 41},
      {"SAY_ELKTAKEO", 51},
      {"SAY_FOTOPAFTA", 61},
      {"SAY_PAFTA", 71},
      {"OLC_GPS", 81},
      {"OLC_PRIZMA", 91},
      {"OLC_TAKEO", 101},
      {"TCV_ICALAN", 3},
      {"TCV_DISALAN", 1},
      {"MUH_MALIK", 7},
      {"MUH_TCKIMLIK", 7},
      {"MUH_YIL", 7},
      {"MUH_NITELIK", 7},
      {"MUH_MEVKI", 7},
  };
  for (const LayerDef& def : kLayers) {
    const QString name = QString::fromUtf8(def.name);
    layer_[name] = Layer(name, def.colour);
  }

  const int blocks = std::max(1, options_.blocks);
  const int neighbourhoods = std::max(1, options_.neighbourhoods);
  columns_ = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(blocks))));
  PlanFaults();
  for (int j = 0; j < neighbourhoods; ++j) {
    for (int b = 0; b < blocks; ++b) MakeBlock(j, b, j * columns_ + b % columns_, b / columns_);
  }
  sample_.blocks = blocks * neighbourhoods;
  sample_.neighbourhoods = neighbourhoods;
  MakeSurroundings();
  MakeParcelFeatures();
  MakePoints();
  return std::move(sample_);
}

}  // namespace

int DefaultFaults(int blocks) {
  return std::min(std::max(kFaultKinds, kSlots * (blocks / 10)), MostFaults(blocks));
}

int MostFaults(int blocks) { return kSlots * std::max(1, blocks); }

Sample MakeSample(const SampleOptions& options) { return Builder(options).Build(); }

void WriteSampleFaults(const Sample& sample, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
    throw BadInput(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
  }
  QTextStream out(&file);
  out << "hata;tur;mahalle;ada;parsel;dogu_y;kuzey_x;deger\n";
  for (const PlantedFault& f : sample.faults) {
    out << f.fault << ';' << f.kind << ';' << NewNeighbourhoodId(f.neighbourhood) << ';' << f.block
        << ';' << f.parcel << ';' << QString::number(f.east, 'f', 3) << ';'
        << QString::number(f.north, 'f', 3) << ';'
        << (f.value ? QString::number(*f.value, 'f', 3) : QString()) << '\n';
  }
  out.flush();
  if (out.status() != QTextStream::Ok || !file.flush()) {
    throw BadInput(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
  }
}

}  // namespace parvex::cli

namespace parvex::cli {

namespace {

const QStringList kFirstNames = {
    QStringLiteral("AHMET"),  QStringLiteral("MEHMET"),  QStringLiteral("AYŞE"),
    QStringLiteral("FATMA"),  QStringLiteral("İSMAİL"),  QStringLiteral("HÜSEYİN"),
    QStringLiteral("ZEYNEP"), QStringLiteral("EMİNE"),   QStringLiteral("ALİ"),
    QStringLiteral("HATİCE"), QStringLiteral("İBRAHİM"), QStringLiteral("ŞÜKRÜ")};
const QStringList kSurnames = {
    QStringLiteral("YILMAZ"), QStringLiteral("KAYA"),  QStringLiteral("DEMİR"),
    QStringLiteral("ŞAHİN"),  QStringLiteral("ÇELİK"), QStringLiteral("YILDIZ"),
    QStringLiteral("ÖZTÜRK"), QStringLiteral("AYDIN"), QStringLiteral("IŞIK")};
const QStringList kQualities = {QStringLiteral("Tarla"), QStringLiteral("Bahçe"),
                                QStringLiteral("Arsa"), QStringLiteral("Kargir Ev ve Avlusu"),
                                QStringLiteral("Ham Toprak")};
const QStringList kLocalities = {QStringLiteral("Köyiçi"), QStringLiteral("Harmanyeri"),
                                 QStringLiteral("Çayırlık"), QStringLiteral("Değirmenönü")};

bool IsFemale(const QString& name) {
  return name == QLatin1String("AYŞE") || name == QLatin1String("FATMA") ||
         name == QLatin1String("ZEYNEP") || name == QLatin1String("EMİNE") ||
         name == QLatin1String("HATİCE");
}

void InsertMahalle(data::Dataset& table, int takbis, const QString& name, const QString& kind) {
  table.Insert();
  table.SetField(QStringLiteral("TAKBISID"), takbis);
  table.SetField(QStringLiteral("IL"), QStringLiteral("İZMİR"));
  table.SetField(QStringLiteral("ILCE"), QStringLiteral("TORBALI"));
  table.SetField(QStringLiteral("MAHALLE"), name);
  table.SetField(QStringLiteral("KOY_MAH"), kind);
  table.Post();
}

/// The layer roles of the sample, column by column.
const QList<QPair<const char*, const char*>> kRoles = {
    {"ESKIMAHALLE", "ESKI_MAHALLE"},
    {"YENIMAHALLE", "YENI_MAHALLE"},
    {"YENIADA", "ADA"},
    {"YENIPARSEL", "PARSEL"},
    {"ESKIPARSEL", "ESKI_PARSEL"},
    {"YAPI", "BINA"},
    {"YAPINITELIK", "YAPI_NITELIK"},
    {"YAPIYIL", "YAPI_YIL"},
    {"IRTIFAK", "IRTIFAK"},
    {"KOMSUALAN", "KOMSU_ALAN"},
    {"TESCILSIZYOL", "TESCILSIZ_YOL"},
    {"ESKIPARSELALAN", "ESKI_PARSEL_ALAN"},
    {"SABITSINIR", "SINIR_SABIT"},
    {"GECERLISINIR", "SINIR_GECERLI"},
    {"GECERLISAYSINIR", "SINIR_GECERLI_SAY"},
    {"BELIRSIZSINIR", "SINIR_BELIRSIZ"},
    {"DEGISEBILIRSINIR", "SINIR_DEGISEBILIR"},
    {"CEKISMELISINIR", "SINIR_CEKISMELI"},
    {"DEPREMSINIR", "SINIR_DEPREM"},
    {"NOKTATABAKA", "YENI_NOKTA"},
    {"SAYFOTONOKTA", "SAY_FOTO"},
    {"SAYPRIZMNOKTA", "SAY_PRIZMA"},
    {"SAYTAKEONOKTA", "SAY_TAKEO"},
    {"SAYGPSNOKTA", "SAY_GPS"},
    {"SAYELKTAKEONOKTA", "SAY_ELKTAKEO"},
    {"SAYFOTOPAFTANOKTA", "SAY_FOTOPAFTA"},
    {"SAYPAFTANOKTA", "SAY_PAFTA"},
    {"OLCGPSNOKTA", "OLC_GPS"},
    {"OLCPRIZMNOKTA", "OLC_PRIZMA"},
    {"OLCTAKEONOKTA", "OLC_TAKEO"},
    {"DERE", "DERE"},
    {"ARK", "ARK"},
    {"MUHMALIK", "MUH_MALIK"},
    {"TCKIMLIK", "MUH_TCKIMLIK"},
    {"MUHYIL", "MUH_YIL"},
    {"MUHNITELIK", "MUH_NITELIK"},
    {"MUHMEVKI", "MUH_MEVKI"},
    {"MUKERRER", "MUKERRER"},
};

}  // namespace

int FillSampleProject(data::TDM& dm, const Sample& sample, unsigned seed) {
  Random random(seed ^ 0x5a5a5a5au);
  data::WriteBatch batch(dm);

  data::Dataset& mahalle = dm.tblMahale();
  mahalle.Open();
  InsertMahalle(mahalle, kOldNeighbourhood, QStringLiteral("MERKEZ"), QStringLiteral("M"));
  InsertMahalle(mahalle, kNextVillage, QStringLiteral("YENİKÖY"), QStringLiteral("K"));
  InsertMahalle(mahalle, kNewNeighbourhood, QStringLiteral("CUMHURİYET"), QStringLiteral("M"));
  for (int j = 1; j < sample.neighbourhoods; ++j) {
    InsertMahalle(mahalle, OldNeighbourhoodId(j), OldNeighbourhoodName(j), QStringLiteral("M"));
    InsertMahalle(mahalle, NewNeighbourhoodId(j), NewNeighbourhoodName(j), QStringLiteral("M"));
  }

  data::Dataset& exec = dm.qrExec();
  qint64 id = 100000;
  int records = 0;
  auto add_holders = [&](qint64 zemin, int count) {
    for (int h = 0; h < count; ++h) {
      const QString first = kFirstNames[random.Below(kFirstNames.size())];
      exec.Execute(
          QStringLiteral("InsertZeminHisse"),
          {zemin, first, kSurnames[random.Below(kSurnames.size())],
           kFirstNames[random.Below(kFirstNames.size())], IsFemale(first) ? 2 : 1, 1, count});
    }
  };
  for (int i = 0; i < sample.old_parcels.size(); ++i) {
    const OldParcelRecord& old = sample.old_parcels[i];
    const int neighbourhood = OldNeighbourhoodId(old.neighbourhood);
    const QString neighbourhood_name =
        old.neighbourhood == 0 ? QStringLiteral("MERKEZ") : OldNeighbourhoodName(old.neighbourhood);
    const qint64 zemin = ++id;
    exec.Execute(
        QStringLiteral("InsertZemin"),
        {zemin, neighbourhood, neighbourhood_name,
         old.block.isEmpty() ? QVariant() : QVariant(old.block), old.parcel, old.sheet, old.area,
         kQualities[random.Below(kQualities.size())], kLocalities[random.Below(kLocalities.size())],
         QStringLiteral("Tapu Kütük"), QStringLiteral("ANA"), QVariant()});
    ++records;
    add_holders(zemin, 1 + random.Below(3));
    // Every twentieth record is a main property with condominium units on it.
    if (i % 20 == 4) {
      for (int unit = 1; unit <= 3; ++unit) {
        const qint64 unit_id = ++id;
        exec.Execute(QStringLiteral("InsertZemin"),
                     {unit_id, neighbourhood, neighbourhood_name,
                      old.block.isEmpty() ? QVariant() : QVariant(old.block), old.parcel, old.sheet,
                      old.area, QStringLiteral("Mesken"), kLocalities[0],
                      QStringLiteral("Kat Kütük"), QStringLiteral("KMH"), zemin});
        ++records;
        add_holders(unit_id, 1 + random.Below(2));
      }
    }
  }

  // People and the owners of the first new parcels the block run writes.
  for (int k = 0; k < 6; ++k) {
    const QString first = kFirstNames[k % kFirstNames.size()];
    exec.Execute(QStringLiteral("InsertKisi"),
                 {first, kSurnames[k % kSurnames.size()], kFirstNames[(k + 3) % kFirstNames.size()],
                  IsFemale(first) ? 2 : 1, QStringLiteral("1000000%1").arg(1000 + k)});
  }
  for (int parcel = 1; parcel <= 3; ++parcel) {
    exec.Execute(QStringLiteral("InsertParselMalik"), {parcel, parcel});
    exec.Execute(QStringLiteral("InsertParselMalik"), {parcel, parcel + 3});
  }
  exec.Execute(QStringLiteral("InsertProjeSabit"), {0.5});
  for (const QString& point : sample.staff_points) {
    exec.Execute(QStringLiteral("InsertMiraOkuma"),
                 {point, std::round(random.Uniform(20, 180) * 100) / 100});
  }

  data::Dataset& roles = dm.tblListeLayer();
  roles.Open();
  roles.Edit();
  for (const auto& [column, layer] : kRoles) {
    roles.SetField(QString::fromLatin1(column), QString::fromUtf8(layer));
  }
  static const char* kHt[] = {"SAYFOTONOKTA", "SAYPRIZMNOKTA",    "SAYTAKEONOKTA",
                              "SAYGPSNOKTA",  "SAYELKTAKEONOKTA", "SAYFOTOPAFTANOKTA",
                              "SAYPAFTANOKTA"};
  const double ht[] = {1.0, 0.5, 0.75, 0.2, 0.5, 1.5, 2.0};
  for (int i = 0; i < 7; ++i) {
    roles.SetField(QString::fromLatin1(kHt[i]) + QStringLiteral("_HT"), ht[i]);
    roles.SetField(QString::fromLatin1(kHt[i]) + QStringLiteral("_DMAX"), ht[i] * 3);
  }
  roles.SetField(QStringLiteral("PAFTAAGIRLIKMERKEZI"), false);
  roles.SetField(QStringLiteral("TECAVUZALANEKLE"), false);
  roles.SetField(QStringLiteral("ANAYON"), false);
  roles.SetField(QStringLiteral("MALIKYAZIBOYU"), 1.5);
  roles.Post();
  batch.Commit();
  return records;
}

}  // namespace parvex::cli
