#include "SampleProject.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <random>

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
  int columns_ = 1;  // columns of blocks in each neighbourhood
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

  auto south_row = [&](int i) {
    return std::vector<Pt>{R({south[i], n0}), R({south[i], middle[i]}),
                           R({south[i + 1], middle[i + 1]}), R({south[i + 1], n0})};
  };
  auto north_row = [&](int i) {
    if (!t_junctions) {
      return std::vector<Pt>{R({north[i], middle[i]}), R({north[i], n1}), R({north[i + 1], n1}),
                             R({north[i + 1], middle[i + 1]})};
    }
    return std::vector<Pt>{R({north[i], mid_west}), R({north[i], n1}), R({north[i + 1], n1}),
                           R({north[i + 1], mid_west})};
  };

  for (int i = 0; i < kColumns; ++i)
    parcels_.push_back({number, i + 1, south_row(i), {}, neighbourhood});
  for (int i = 0; i < kColumns; ++i)
    parcels_.push_back({number, kColumns + i + 1, north_row(i), {}, neighbourhood});

  // The first block: parcel 3 has a hole, filled by an enclave parcel.
  if (index == 0) {
    Parcel& host_parcel = parcels_[parcels_.size() - 2 * kColumns + 2];
    const Pt c = Centroid(host_parcel.ring);
    host_parcel.hole = Rect(c.e - 3, c.n - 3, c.e + 3, c.n + 3);
    parcels_.push_back({number, 2 * kColumns + 1, host_parcel.hole, {}, neighbourhood});
  }

  std::vector<Pt> outline;
  outline.push_back(R({e0, n0}));
  outline.push_back(R({e0, mid_west}));
  outline.push_back(R({e0, n1}));
  for (int k = 1; k <= kColumns; ++k) outline.push_back(R({north[k], n1}));
  outline.push_back(R({e1, mid_east}));
  outline.push_back(R({e1, n0}));
  for (int k = kColumns - 1; k >= 1; --k) outline.push_back(R({south[k], n0}));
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

  // Neighbour areas round the project, touching the outer blocks.
  const int neighbours = layer_["KOMSU_ALAN"];
  Outline(neighbours, QStringLiteral("MERA"), Rect(w - 30, s - 30, e + 30, s));
  Outline(neighbours, QStringLiteral("ORMAN"), Rect(w - 30, n, e + 30, n + 30));
  Outline(neighbours, QStringLiteral("HAZİNE"), Rect(w - 30, s, w, n));
  Outline(neighbours, QStringLiteral("DERE YATAĞI"), Rect(e, s, e + 30, n));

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
    std::vector<Pt> old_ring;
    for (const Pt& v : p.ring) old_ring.push_back(R({v.e + 0.25, v.n - 0.15}));
    const bool registered = k % 13 != 12;
    const bool no_block = k % 7 == 6;
    const QString old_name =
        no_block ? QString::number(p.number) : QStringLiteral("%1/%2").arg(old_block).arg(p.number);
    Outline(layer_["ESKI_PARSEL_ALAN"], old_name, old_ring);
    if (registered) {
      const QString label = no_block ? QString::number(old_block * 100 + p.number) : old_name;
      Point(layer_["ESKI_PARSEL"], label, {c.e + 0.4, c.n + 0.3});
      double area = std::abs(SignedArea(ToPath(p.ring)));
      area = std::round(area * (1.0 + random_.Uniform(-0.03, 0.03)) * 100.0) / 100.0;
      sample_.old_parcels.append(
          {no_block ? QString() : QString::number(old_block),
           no_block ? QString::number(old_block * 100 + p.number) : QString::number(p.number), area,
           QStringLiteral("K17-A-%1").arg(1 + p.number % 4), p.neighbourhood});
    }

    // Buildings in every third parcel; every ninth reaches over the east edge.
    if (k % 3 == 0 && p.hole.empty() && p.ring.size() == 4) {
      const bool crossing = k % 9 == 0 && p.number % kColumns != 0;
      const double east_edge = (p.ring[2].e + p.ring[3].e) / 2;
      const double ce = crossing ? east_edge - 2.0 : c.e;
      const auto building = Rect(ce - 4, c.n - 5, ce + 4, c.n + 5);
      Outline(layer_["BINA"], QStringLiteral("%1/%2/1").arg(p.block).arg(p.number), building);
      Text(layer_["YAPI_NITELIK"], qualities[random_.Below(qualities.size())], {ce, c.n - 2}, 1.2);
      Text(layer_["YAPI_YIL"], QString::number(1960 + random_.Below(60)), {ce, c.n + 2}, 1.2);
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

    // Lines on the boundary-type layers along the edges of the first two blocks.
    if (p.block <= 102) {
      static const char* kTypes[] = {"SINIR_SABIT",    "SINIR_GECERLI",     "SINIR_GECERLI_SAY",
                                     "SINIR_BELIRSIZ", "SINIR_DEGISEBILIR", "SINIR_CEKISMELI",
                                     "SINIR_DEPREM"};
      for (size_t i = 0; i < p.ring.size(); ++i) {
        const Pt a = p.ring[i];
        const Pt b = p.ring[(i + 1) % p.ring.size()];
        const int type = static_cast<int>(std::fmod(std::abs(a.e * 7 + a.n * 3 + b.e + b.n), 7.0));
        if (p.block == 101) {
          Line(layer_[QString::fromLatin1(kTypes[type])], QString(), a, b);
        } else {
          Polyline(layer_[QString::fromLatin1(kTypes[type])], QString(), {a, b});
        }
      }
    }
  }

  // Easements, the unregistered road, the stream, the channel and a duplicate area, all in the
  // first blocks.
  const std::vector<Pt>& first = blocks_.front();
  const double e0 = first.front().e, n0 = first.front().n;
  Outline(layer_["IRTIFAK"], QStringLiteral("101/12/1"), Rect(e0 + 5, n0 + 47, e0 + 75, n0 + 50));
  Outline(layer_["IRTIFAK"], QStringLiteral("ENERJİ HATTI"),
          Rect(e0 + 22, n0 + 10, e0 + 58, n0 + 13));
  Polyline(layer_["TESCILSIZ_YOL"], QStringLiteral("KÖY YOLU"),
           {R({e0 + 50, n0 - 5}), R({e0 + 51, n0 + 40}), R({e0 + 53, n0 + 85})});
  Polyline(layer_["ARK"], QStringLiteral("SULAMA ARKI"),
           {R({e0 + 100, n0 + 65}), R({e0 + 199, n0 + 66})});
  const std::vector<Pt>& stream_block = blocks_.size() > 1 ? blocks_[1] : blocks_[0];
  std::vector<Pt> stream;
  for (int i = 0; i <= 11; ++i) {
    stream.push_back(R({stream_block.front().e - 5 + i * 19,
                        stream_block.front().n + 20 + random_.Uniform(-3, 3)}));
  }
  Polyline(layer_["DERE"], QStringLiteral("KURU DERE"), stream);
  Outline(layer_["MUKERRER"], QStringLiteral("101/7"), Rect(e0 + 125, n0 + 10, e0 + 155, n0 + 30));
  MakeBorderRoads();
}

/// A road over every border between two neighbourhoods, through the southern parcels of the
/// last block of the first row of one and of the first block of the next.
void Builder::MakeBorderRoads() {
  for (int j = 1; j < options_.neighbourhoods; ++j) {
    const double border = WestOf(j);
    const double n = kNorth0 + 20;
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
      Point(layer_["YENI_NOKTA"], name, v);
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

Sample MakeSample(const SampleOptions& options) { return Builder(options).Build(); }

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
