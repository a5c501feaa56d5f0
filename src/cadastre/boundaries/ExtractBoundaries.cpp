#include "cadastre/boundaries/ExtractBoundaries.h"
#include "data/DataError.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cadastre/Neighbourhoods.h"
#include "cadastre/OperationRunner.h"
#include "cadastre/OperationSupport.h"
#include "cadastre/boundaries/BoundaryTexts.h"
#include "cadastre/boundaries/Direction.h"
#include "data/Dataset.h"
#include "data/TDM.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

using settings::LayerSets;
namespace text = boundaries::text;

namespace {

struct Pt {
  double x = 0;
  double y = 0;
};
using Chain = std::vector<Pt>;

/// Vertices closer than this are merged when a neighbour area is snapped onto a parcel.
constexpr double kSnapDistance = 0.001;
/// How far around a parcel the edges of a large neighbour area are taken: well beyond the
/// host's on-line tolerance, so every edge that can touch the parcel is among them.
constexpr double kNearMargin = 1.0;
/// A parcel's candidates are searched in its extent widened by this much: neighbours whose
/// shared vertices lie up to 0.005 outside it (and so still match) are among them.
constexpr double kCandidateMargin = 0.01;

Chain VerticesOf(const host::ICadPline& line) {
  Chain result;
  const int count = line.VertexCount();
  result.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const auto vertex = line.GetVertex(i);
    result.push_back({vertex->GetX(), vertex->GetY()});
  }
  return result;
}

double Distance(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// A rectangle of the map, sides along the axes.
struct Box {
  double min_x = 0;
  double min_y = 0;
  double max_x = 0;
  double max_y = 0;

  bool Holds(Pt p) const { return p.x >= min_x && p.x <= max_x && p.y >= min_y && p.y <= max_y; }
  bool Meets(const Box& other) const {
    return other.min_x <= max_x && other.max_x >= min_x && other.min_y <= max_y &&
           other.max_y >= min_y;
  }
  /// The box grown by `margin` on every side.
  Box Widened(double margin) const {
    return {min_x - margin, min_y - margin, max_x + margin, max_y + margin};
  }
};

/// The smallest box holding every vertex of a chain that has one.
Box ExtentOf(const Chain& v) {
  Box box{v[0].x, v[0].y, v[0].x, v[0].y};
  for (const Pt& p : v) {
    box.min_x = std::min(box.min_x, p.x), box.max_x = std::max(box.max_x, p.x);
    box.min_y = std::min(box.min_y, p.y), box.max_y = std::max(box.max_y, p.y);
  }
  return box;
}

/// A distance that is 0 when taken to two decimal places (a tie goes to the even digit, so
/// 0.005 still counts).
bool ZeroAtTwoDecimals(Pt a, Pt b) {
  if (std::fabs(a.x - b.x) > 0.01 || std::fabs(a.y - b.y) > 0.01) return false;
  return std::nearbyint(Distance(a, b) * 100.0) == 0.0;
}

/// The host's point comparisons without a coordinate made per call.
class Probe {
 public:
  explicit Probe(host::CadSObj& host)
      : first_(host.CreateCoor(0, 0, 0)), second_(host.CreateCoor(0, 0, 0)) {}
  bool OnLine(const host::ICadPline& line, int mode, Pt p) {
    Set(*first_, p);
    return line.IsPointOnLine(mode, *first_);
  }
  bool Equal(Pt p, Pt q) {
    Set(*first_, p);
    Set(*second_, q);
    return first_->IsEqual(*second_);
  }

 private:
  static void Set(host::ICadCoor& coor, Pt p) {
    coor.SetX(p.x);
    coor.SetY(p.y);
  }
  host::Ref<host::ICadCoor> first_;
  host::Ref<host::ICadCoor> second_;
};

void AppendUnlessRepeated(Chain& chain, Pt p, Probe& probe) {
  if (!chain.empty() && probe.Equal(chain.back(), p)) return;
  chain.push_back(p);
}

/// The rotated copy of an outline: an open chain of its vertices that begins at the first
/// vertex off the other outline (at 0 when that is the last vertex), without repeated vertices.
/// The edge closing the chain is left out, and it always has an end off the other outline.
/// When every vertex lies on the other outline, the chain begins after the first edge whose
/// midpoint does not (so that the edge left out is one that is not shared); when every edge is
/// shared (an enclave), the chain is closed and holds every edge.
template <typename OnOther>
Chain Rotated(const Chain& v, OnOther on_other, Probe& probe) {
  const std::size_t n = v.size();
  Chain result;
  if (n == 0) return result;
  std::size_t start = n;
  for (std::size_t k = 0; k < n; ++k) {
    if (!on_other(v[k])) {
      start = k;
      break;
    }
  }
  bool closed = false;
  if (start == n - 1) {
    start = 0;
  } else if (start == n) {
    start = n;
    for (std::size_t k = 0; k < n; ++k) {
      const Pt from = v[(k + n - 1) % n];
      const Pt to = v[k];
      if (!on_other(Pt{(from.x + to.x) / 2, (from.y + to.y) / 2})) {
        start = k;
        break;
      }
    }
    if (start == n) {
      start = 0;
      closed = true;
    }
  }
  result.reserve(n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    const Pt p = v[(start + i) % n];
    if (!result.empty() && probe.Equal(result.back(), p)) continue;
    result.push_back(p);
  }
  if (closed && result.size() > 2 && !probe.Equal(result.back(), result.front())) {
    result.push_back(result.front());
  }
  return result;
}

struct EdgePair {
  Pt from;
  Pt to;
};

/// Step of the edge matching: every edge of `ra`, from its end backwards, that runs the
/// opposite way along an edge of one of `others` and whose midpoint lies on both outlines.
template <typename OnA, typename OnB>
std::vector<EdgePair> MatchEdges(const Chain& ra, const std::vector<Chain>& others, OnA on_a,
                                 OnB on_b, Probe& probe) {
  std::vector<EdgePair> pairs;
  for (std::size_t a = ra.size() - 1; a >= 1 && a < ra.size(); --a) {
    const Pt c1 = ra[a];
    const Pt c2 = ra[a - 1];
    bool found = false;
    for (const Chain& rb : others) {
      for (std::size_t j = 0; j + 1 < rb.size(); ++j) {
        if (ZeroAtTwoDecimals(c1, rb[j]) && ZeroAtTwoDecimals(c2, rb[j + 1])) {
          found = true;
          break;
        }
      }
      if (found) break;
    }
    if (!found || probe.Equal(c1, c2)) continue;
    const Pt mid{(c1.x + c2.x) / 2, (c1.y + c2.y) / 2};
    if (on_a(mid) && on_b(mid)) pairs.push_back({c1, c2});
  }
  return pairs;
}

host::Ref<host::ICadPline> LineOf(host::CadSObj& host, const Chain& chain) {
  auto line = host.CreatePline();
  for (const Pt& p : chain) line->AddVertex(*host.CreateCoor(p.y, p.x, 0));
  return line;
}

/// Matching, the one retry with a reversed outline, and the pieces: one per continuous
/// stretch.
template <typename OnA, typename OnB>
void MatchAndEmit(settings::ModuleContext& context, Chain ra, std::vector<Chain> others,
                  std::size_t other_count, OnA on_a, OnB on_b, Probe& probe, int layer,
                  const QString& owner, const QString& code) {
  if (ra.size() < 2) return;
  std::vector<EdgePair> pairs = MatchEdges(ra, others, on_a, on_b, probe);
  if (pairs.empty()) {
    if (ra.size() < other_count) {
      std::reverse(ra.begin(), ra.end());
    } else {
      for (Chain& chain : others) std::reverse(chain.begin(), chain.end());
    }
    pairs = MatchEdges(ra, others, on_a, on_b, probe);
  }
  if (pairs.empty()) return;
  host::CadSObj& host = context.Host();
  Chain piece{pairs.front().from, pairs.front().to};
  for (std::size_t k = 1; k < pairs.size(); ++k) {
    if (probe.Equal(pairs[k].from, piece.back())) {
      piece.push_back(pairs[k].to);
      continue;
    }
    EmitBoundaryPiece(context, *LineOf(host, piece), layer, owner, code);
    piece = {pairs[k].from, pairs[k].to};
  }
  if (piece.size() > 1) EmitBoundaryPiece(context, *LineOf(host, piece), layer, owner, code);
}

/// Snaps the vertex `p` of a neighbour area onto the parcel's vertices `a` as `SnapToOutline`
/// does. (A vertex farther than the snap distance along either axis is farther in the plane too:
/// the distance itself is only taken for the few that are not.)
Pt Snapped(Pt p, const Chain& a) {
  for (const Pt& q : a) {
    if (std::fabs(q.x - p.x) >= kSnapDistance || std::fabs(q.y - p.y) >= kSnapDistance) continue;
    if (Distance(q, p) < kSnapDistance) p = q;
  }
  return p;
}

/// The edges of a large outline in a uniform grid, built once: which edges come near a
/// rectangle is answered without looking at the others.
class EdgeIndex {
 public:
  explicit EdgeIndex(Chain vertices, Probe& probe) : v_(std::move(vertices)) {
    const std::size_t n = v_.size();
    distinct_ = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (i == 0 || !probe.Equal(v_[i - 1], v_[i])) ++distinct_;
    }
    const Box box = ExtentOf(v_);
    origin_ = {box.min_x, box.min_y};
    // About one edge per cell on average, never finer than a metre.
    const double extent = std::max(box.max_x - box.min_x, box.max_y - box.min_y);
    cell_ = std::max(1.0, extent / std::sqrt(static_cast<double>(n)));
    for (std::size_t e = 0; e < n; ++e) {
      const Pt p = v_[e];
      const Pt q = v_[(e + 1) % n];
      for (long cx = Cell(std::min(p.x, q.x) - origin_.x);
           cx <= Cell(std::max(p.x, q.x) - origin_.x); ++cx) {
        for (long cy = Cell(std::min(p.y, q.y) - origin_.y);
             cy <= Cell(std::max(p.y, q.y) - origin_.y); ++cy) {
          cells_[Key(cx, cy)].push_back(static_cast<int>(e));
        }
      }
    }
  }

  const Chain& Vertices() const { return v_; }
  /// Vertex count once repeated vertices are merged.
  std::size_t DistinctCount() const { return distinct_; }

  /// The edges (by their first vertex) whose cells meet the box, ascending.
  std::vector<int> EdgesNear(const Box& box) const {
    std::vector<int> result;
    for (long cx = Cell(box.min_x - origin_.x); cx <= Cell(box.max_x - origin_.x); ++cx) {
      for (long cy = Cell(box.min_y - origin_.y); cy <= Cell(box.max_y - origin_.y); ++cy) {
        const auto found = cells_.find(Key(cx, cy));
        if (found != cells_.end())
          result.insert(result.end(), found->second.begin(), found->second.end());
      }
    }
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
  }

 private:
  long Cell(double offset) const { return static_cast<long>(std::floor(offset / cell_)); }
  static long long Key(long cx, long cy) {
    return (static_cast<long long>(cx) << 32) ^ static_cast<long long>(static_cast<unsigned>(cy));
  }
  Chain v_;
  std::size_t distinct_ = 0;
  Pt origin_;
  double cell_ = 1.0;
  std::unordered_map<long long, std::vector<int>> cells_;
};

/// Where the rotated copy of a large area `b` begins, as `Rotated` finds it: at its first vertex
/// off the parcel `a` (snapped onto the parcel's vertices; a vertex outside `near` is off it), at
/// 0 when that is the last vertex; `b.size()` when every vertex lies on the parcel.
template <typename OnA>
std::size_t NearRotationStart(const Chain& b, const Chain& a, const Box& near, OnA on_a) {
  const std::size_t n = b.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (!near.Holds(b[k]) || !on_a(Snapped(b[k], a))) return k == n - 1 ? 0 : k;
  }
  return n;
}

/// The edges of a large area near a parcel, in runs of consecutive edges, their vertices snapped
/// onto the parcel's vertices `a`: all of them as lines for the on-line test, and those of the
/// rotated copy (without `left_out`, the edge closing it) as chains for the matching.
struct NearRuns {
  std::vector<host::Ref<host::ICadPline>> lines;
  std::vector<Chain> chains;

  NearRuns(host::CadSObj& host, const std::vector<int>& near, const Chain& b, const Chain& a,
           int left_out, Probe& probe) {
    const std::size_t n = b.size();
    Chain line_run;
    Chain match_run;
    const auto flush_line = [&] {
      if (line_run.size() > 1) lines.push_back(LineOf(host, line_run));
      line_run.clear();
    };
    const auto flush_match = [&] {
      if (match_run.size() > 1) chains.push_back(std::move(match_run));
      match_run.clear();
    };
    int previous = -2;
    for (const int e : near) {
      const Pt p = Snapped(b[static_cast<std::size_t>(e)], a);
      const Pt q = Snapped(b[(static_cast<std::size_t>(e) + 1) % n], a);
      if (e != previous + 1) {
        flush_line();
        flush_match();
      }
      if (line_run.empty()) line_run.push_back(p);
      line_run.push_back(q);
      if (e == left_out) {
        flush_match();
      } else {
        AppendUnlessRepeated(match_run, p, probe);
        AppendUnlessRepeated(match_run, q, probe);
      }
      previous = e;
    }
    flush_line();
    flush_match();
  }
};

/// `ExtractSharedBoundary` for a parcel and a large neighbour area held in an edge index: the
/// same comparisons over the area's edges near the parcel only. Returns false (having done
/// nothing) when every vertex of the area lies on the parcel; the plain comparison then runs.
bool ExtractNearBoundary(settings::ModuleContext& context, const host::ICadPline& pa,
                         const EdgeIndex& index, int layer, const QString& owner,
                         const QString& code, Probe& probe) {
  const Chain a = VerticesOf(pa);
  if (a.empty()) return true;
  const Box near = ExtentOf(a).Widened(kNearMargin);
  const auto on_a = [&](Pt p) { return probe.OnLine(pa, -1, p); };

  const Chain& b = index.Vertices();
  const std::size_t n = b.size();
  const std::size_t start = NearRotationStart(b, a, near, on_a);
  if (start == n) return false;
  const int left_out = static_cast<int>((start + n - 1) % n);
  NearRuns runs(context.Host(), index.EdgesNear(near), b, a, left_out, probe);

  const auto on_b = [&](Pt p) {
    for (const auto& line : runs.lines) {
      if (probe.OnLine(*line, 0, p)) return true;
    }
    return false;
  };
  MatchAndEmit(context, Rotated(a, on_b, probe), std::move(runs.chains), index.DistinctCount(),
               on_a, on_b, probe, layer, owner, code);
  return true;
}

/// The neighbour code of a piece name (what comes before the "W" of the direction).
QString CodeOfPieceName(const QString& name) {
  const qsizetype separator = name.lastIndexOf(text::kDirectionSeparator);
  return separator < 0 ? name : name.left(separator);
}

/// Whether two pieces run over the same vertices, either way round.
bool SameStretch(const Chain& a, const Chain& b) {
  if (a.size() != b.size()) return false;
  const auto same = [](Pt p, Pt q) { return p.x == q.x && p.y == q.y; };
  return std::equal(a.begin(), a.end(), b.begin(), same) ||
         std::equal(a.begin(), a.end(), b.rbegin(), same);
}

/// The pieces a run has added to the boundary layer for the parcel in hand, with their
/// neighbour codes and vertices. The run makes the layer anew and is the only one to add to it,
/// and it numbers every parcel anew before it draws a piece, so the pieces of one owner are all
/// drawn while that owner's parcel is handled: the book answers the equal-piece search exactly
/// as a scan of the layer would.
struct PieceBook {
  struct Piece {
    QString code;
    Chain vertices;
  };

  int layer = -1;
  QString owner;
  std::vector<Piece> pieces;

  /// Starts the pieces of the next parcel.
  void Begin(const QString& next_owner) {
    owner = next_owner;
    pieces.clear();
  }
};
PieceBook* current_book = nullptr;

/// Keeps the book of a run open while the run lasts.
class OpenBook {
 public:
  explicit OpenBook(int layer) {
    book_.layer = layer;
    current_book = &book_;
  }
  ~OpenBook() { current_book = nullptr; }
  OpenBook(const OpenBook&) = delete;
  OpenBook& operator=(const OpenBook&) = delete;

 private:
  PieceBook book_;
};

void ReportPairFailure(settings::ModuleContext& context, const std::exception& error) {
  context.Window().ReportFailure(settings::WindowState::Shown::Message, ErrorMessage(error));
}

/// The holes of an outline, each turned counter-clockwise on the map: the outline's own area
/// then lies on the right of its way round the hole, as it does along its clockwise outer ring,
/// so a piece on a hole names the side on which the neighbour lies like any other.
std::vector<host::Ref<host::ICadPline>> HolesOf(const host::ICadObj& object) {
  std::vector<host::Ref<host::ICadPline>> result;
  auto rings = object.GetComplexPoly()->HoleRings();
  for (int k = 0; k < rings->Count(); ++k) {
    auto ring = rings->Item(k);
    ring->SetOrientation(1);
    result.push_back(ring);
  }
  return result;
}

bool HasHoles(const host::ICadObj& object) {
  return object.GetComplexPoly()->HoleRings()->Count() > 0;
}

}  // namespace

void SnapToOutline(const host::ICadPline& a, host::ICadPline& b) {
  try {
    const Chain from = VerticesOf(a);
    const int count = b.VertexCount();
    for (int j = 0; j < count; ++j) {
      const auto vertex = b.GetVertex(j);
      const Pt original{vertex->GetX(), vertex->GetY()};
      const Pt snapped = Snapped(original, from);
      if (snapped.x == original.x && snapped.y == original.y) continue;
      vertex->SetX(snapped.x);
      vertex->SetY(snapped.y);
      b.SetVertex(j, *vertex);
    }
  } catch (...) {
    // A failed snap leaves the outline as far as it got; the matching runs on it as it is.
  }
}

void ExtractSharedBoundary(settings::ModuleContext& context, const host::ICadPline& a,
                           const host::ICadPline& b, int layer, const QString& owner,
                           const QString& code) {
  Probe probe(context.Host());
  const auto on_a = [&](Pt p) { return probe.OnLine(a, -1, p); };
  const auto on_b = [&](Pt p) { return probe.OnLine(b, -1, p); };
  Chain ra = Rotated(VerticesOf(a), on_b, probe);
  Chain rb = Rotated(VerticesOf(b), on_a, probe);
  const std::size_t rb_count = rb.size();
  std::vector<Chain> others;
  others.push_back(std::move(rb));
  MatchAndEmit(context, std::move(ra), std::move(others), rb_count, on_a, on_b, probe, layer, owner,
               code);
}

void EmitBoundaryPiece(settings::ModuleContext& context, const host::ICadPline& piece, int layer,
                       const QString& owner, const QString& code) {
  host::CadSObj& host = context.Host();
  const QString direction = PieceDirection(context, piece);
  auto object = host.CreatePolylineObject(code + text::kDirectionSeparator + direction, 0, 0.0,
                                          layer, 0, 1.0, piece);
  host.MarkObject(*object, 3);
  object->SetTagName(owner);

  // An equal piece is the same stretch of the same pair drawn before: same owner, same
  // neighbour code, same vertices. (Names alone, or their first characters, would also match
  // the other stretches of a pair and the pieces of neighbours whose numbers begin alike.)
  const Chain vertices = VerticesOf(piece);
  if (current_book != nullptr && current_book->layer == layer) {
    if (current_book->owner != owner) current_book->Begin(owner);
    for (const PieceBook::Piece& other : current_book->pieces) {
      if (other.code == code && SameStretch(other.vertices, vertices)) return;
    }
    host.AddObject(*object);
    current_book->pieces.push_back({code, vertices});
    return;
  }
  auto region = object->GetRegion();
  auto layer_set = host.CreateEnumSet();
  layer_set->Add(layer);
  auto kinds = host.CreateEnumSet();
  kinds->Add(7);
  auto existing = host.CreateObjectHolder();
  bool equal = false;
  {
    ScopedScan scan(host, region.get(), layer_set->AsVariant(), kinds->AsVariant());
    while (!equal && scan.Next(*existing)) {
      equal = existing->GetTagName() == owner && CodeOfPieceName(existing->GetName()) == code &&
              SameStretch(VerticesOf(*existing->GetPline()), vertices);
    }
  }
  if (!equal) host.AddObject(*object);
}

namespace {

/// The outlines a parcel is compared with: the layers they lie on (neighbour areas, then
/// parcels), which of those hold parcels, and the outlines with holes by drawing position (a
/// parcel lying in another's hole shares its whole outline with that hole, which the outer rings
/// alone never show). A role that names no layer is never added: an empty set would select every
/// outline of the drawing.
class Candidates {
 public:
  explicit Candidates(host::CadSObj& host) : host_(host), layers_(host.CreateEnumSet()) {}

  /// Adds the neighbour areas, numbered "N1", "N2", ... in "KOMSU".
  void AddAreas(const host::Ref<host::ICadEnumSet>& areas, const host::EnumSetVariant& kinds) {
    Number(areas, kinds, text::kNeighbourTag, text::kNeighbourAreaNumber);
  }
  /// Adds the parcels whose row the project holds in their neighbourhood (`rows`; the
  /// neighbourhood at a parcel's centroid from `neighbourhood`), numbered 1, 2, ... in
  /// "YPARSEL"; returns their number. The others lose a "YPARSEL" tag of an earlier run and take
  /// no part; their names are in `without_row`.
  int AddParcels(const host::Ref<host::ICadEnumSet>& parcels, const host::EnumSetVariant& kinds,
                 const ParcelKeys& rows, NeighbourhoodLookup& neighbourhood,
                 QStringList& without_row) {
    for (int i = 0; i < parcels->Count(); ++i) parcel_layers_.push_back(parcels->Item(i));
    for (int i = 0; i < parcels->Count(); ++i) layers_->Add(parcels->Item(i));
    auto holder = host_.CreateObjectHolder();
    ScopedScan scan(host_, nullptr, LayerSets::Variant(parcels), kinds);
    int k = 0;
    while (scan.Next(*holder)) {
      const int position = host_.GetScanPosition();
      const QString name = holder->GetName();
      const BlockParcel number = ParseBlockParcel(name);
      if (!IsParcelName(name) ||
          !rows.Contains(neighbourhood.AtCentroid(*holder), number.block, number.parcel)) {
        without_row.push_back(name);
        without_row_.insert(position);
        if (holder->GetTagName() == text::kParcelTag) StampTag(host_, position, *holder, {}, {});
        continue;
      }
      if (HasHoles(*holder)) holed_.insert(position);
      StampTag(host_, position, *holder, text::kParcelTag, QString::number(++k));
    }
    return k;
  }
  /// True for a parcel left out for want of its row.
  bool WithoutRow(int position) const { return without_row_.count(position) > 0; }

  const host::Ref<host::ICadEnumSet>& Layers() const { return layers_; }
  bool IsParcel(const host::ICadObj& object) const {
    return std::find(parcel_layers_.begin(), parcel_layers_.end(), object.GetLayerIndex()) !=
           parcel_layers_.end();
  }
  bool Holed(int position) const { return holed_.count(position) > 0; }

 private:
  /// Adds the layers of `set` and tags its outlines in drawing order with `tag_name` = `prefix`
  /// + 1, 2, ..., noting those with holes. Returns how many it tagged.
  int Number(const host::Ref<host::ICadEnumSet>& set, const host::EnumSetVariant& kinds,
             const QString& tag_name, const QString& prefix) {
    for (int i = 0; i < set->Count(); ++i) layers_->Add(set->Item(i));
    auto holder = host_.CreateObjectHolder();
    ScopedScan scan(host_, nullptr, LayerSets::Variant(set), kinds);
    int k = 0;
    while (scan.Next(*holder)) {
      const int position = host_.GetScanPosition();
      if (HasHoles(*holder)) holed_.insert(position);
      StampTag(host_, position, *holder, tag_name, prefix + QString::number(++k));
    }
    return k;
  }

  host::CadSObj& host_;
  host::Ref<host::ICadEnumSet> layers_;
  std::vector<int> parcel_layers_;
  std::unordered_set<int> holed_;
  std::unordered_set<int> without_row_;
};

/// Compares parcel after parcel with the candidates around it and draws on `layer` the pieces
/// they share. A large neighbour area's edge index is built the first time a parcel meets it.
class PairComparison {
 public:
  PairComparison(settings::ModuleContext& context, const ExtractOptions& options,
                 const Candidates& candidates, host::EnumSetVariant kinds, int layer)
      : context_(context),
        options_(options),
        candidates_(candidates),
        kinds_(std::move(kinds)),
        layer_(layer),
        probe_(context.Host()),
        other_(context.Host().CreateObjectHolder()) {}

  /// Draws the pieces the parcel at drawing position `position` shares with the neighbour areas
  /// around it and the parcels after it. A failure of one pair is shown as a message box and
  /// the next pair goes on.
  void Around(const host::ICadObj& parcel, int position) {
    host::CadSObj& host = context_.Host();
    Owner a;
    a.outline = parcel.GetPline();
    a.number = parcel.GetTagValue();
    if (current_book != nullptr) current_book->Begin(a.number);
    if (candidates_.Holed(position)) a.holes = HolesOf(parcel);
    auto region = parcel.GetRegion();
    region->Inflate(kCandidateMargin, kCandidateMargin);
    ScopedScan around(host, region.get(), candidates_.Layers()->AsVariant(), kinds_);
    while (around.Next(*other_)) {
      if (other_->GetFlags() % 2 == 0) continue;
      host.MarkObject(*other_, 3);
      const int position_b = host.GetScanPosition();
      const bool is_parcel = candidates_.IsParcel(*other_);
      // The parcel itself, pairs already handled from the other side, and parcels that take
      // no part.
      if (is_parcel && (position_b <= position || candidates_.WithoutRow(position_b))) continue;
      auto pb = other_->GetPline();
      a.outline->SetOrientation(-1);
      pb->SetOrientation(-1);
      try {
        if (is_parcel) {
          WithParcel(a, *other_, *pb, position_b);
        } else {
          WithArea(a, *other_, *pb, position_b);
        }
      } catch (const data::CommitError&) {
        throw;  // rows did not reach the database: the operation stops here
      } catch (const std::exception& error) {
        ReportPairFailure(context_, error);
      }
    }
  }

 private:
  /// The parcel in hand: its outer ring, its holes (when it has any) and its number.
  struct Owner {
    host::Ref<host::ICadPline> outline;
    std::vector<host::Ref<host::ICadPline>> holes;
    QString number;
  };

  /// A later parcel `b`: ring with ring, each hole of the parcel in hand with `b`'s ring, and
  /// the ring with each hole of `b`.
  void WithParcel(const Owner& a, const host::ICadObj& b, const host::ICadPline& pb,
                  int position_b) {
    const QString code = text::kParcelCode + b.GetTagValue();
    ExtractSharedBoundary(context_, *a.outline, pb, layer_, a.number, code);
    for (const auto& hole : a.holes) {
      ExtractSharedBoundary(context_, *hole, pb, layer_, a.number, code);
    }
    if (candidates_.Holed(position_b)) {
      for (const auto& hole : HolesOf(b)) {
        ExtractSharedBoundary(context_, *a.outline, *hole, layer_, a.number, code);
      }
    }
  }

  /// A neighbour area `b`, snapped onto the parcel before each comparison: each hole of the
  /// parcel with `b`'s ring, the ring with each hole of `b`, then ring with ring (a large area
  /// along its edges near the parcel when that finds an edge off it).
  void WithArea(const Owner& a, const host::ICadObj& b, host::ICadPline& pb, int position_b) {
    const QString code = text::kNeighbourAreaCode + b.GetTagValue();
    for (const auto& hole : a.holes) {
      auto area = b.GetPline();
      area->SetOrientation(-1);
      SnapToOutline(*hole, *area);
      ExtractSharedBoundary(context_, *hole, *area, layer_, a.number, code);
    }
    if (candidates_.Holed(position_b)) {
      const Box near = ExtentOf(VerticesOf(*a.outline)).Widened(kNearMargin);
      for (const AreaHole& hole : HolesOfArea(position_b, b)) {
        // A hole away from the parcel has no vertex to snap onto it and no edge to match.
        if (!near.Meets(hole.extent)) continue;
        if (hole.index != nullptr && ExtractNearBoundary(context_, *a.outline, *hole.index, layer_,
                                                         a.number, code, probe_)) {
          continue;
        }
        // A fresh copy of the ring: snapping onto this parcel must not move it for the next.
        auto ring = LineOf(context_.Host(), hole.vertices);
        SnapToOutline(*a.outline, *ring);
        ExtractSharedBoundary(context_, *a.outline, *ring, layer_, a.number, code);
      }
    }
    if (pb.VertexCount() >= options_.indexed_from_vertices &&
        ExtractNearBoundary(context_, *a.outline, IndexOf(position_b, pb), layer_, a.number, code,
                            probe_)) {
      return;
    }
    SnapToOutline(*a.outline, pb);
    ExtractSharedBoundary(context_, *a.outline, pb, layer_, a.number, code);
  }

  /// The edge index of the large area at drawing position `position`, built on first use.
  const EdgeIndex& IndexOf(int position, const host::ICadPline& area) {
    auto found = indexes_.find(position);
    if (found == indexes_.end()) {
      found = indexes_.try_emplace(position, VerticesOf(area), probe_).first;
    }
    return found->second;
  }

  /// A hole of a neighbour area as the area holds it: its vertices counter-clockwise on the map,
  /// its extent and, for a large one, the index of its edges.
  struct AreaHole {
    Chain vertices;
    Box extent;
    std::unique_ptr<EdgeIndex> index;
  };

  /// The holes of the neighbour area at drawing position `position`, read on first use. Real
  /// streets are one outline whose holes are the blocks: a parcel meets only the few around it.
  const std::vector<AreaHole>& HolesOfArea(int position, const host::ICadObj& area) {
    auto found = holes_.find(position);
    if (found != holes_.end()) return found->second;
    std::vector<AreaHole> holes;
    for (const auto& ring : HolesOf(area)) {
      AreaHole hole;
      hole.vertices = VerticesOf(*ring);
      if (hole.vertices.empty()) continue;
      hole.extent = ExtentOf(hole.vertices);
      if (static_cast<int>(hole.vertices.size()) >= options_.indexed_from_vertices) {
        hole.index = std::make_unique<EdgeIndex>(hole.vertices, probe_);
      }
      holes.push_back(std::move(hole));
    }
    return holes_.emplace(position, std::move(holes)).first->second;
  }

  settings::ModuleContext& context_;
  const ExtractOptions& options_;
  const Candidates& candidates_;
  const host::EnumSetVariant kinds_;
  const int layer_;
  Probe probe_;
  std::map<int, EdgeIndex> indexes_;            // large neighbour areas by drawing position
  std::map<int, std::vector<AreaHole>> holes_;  // holes of neighbour areas by drawing position
  host::Ref<host::ICadObj> other_;
};

}  // namespace

namespace {

/// The parcel rows of the project by neighbourhood, block and parcel number.
ParcelKeys ParcelRows(data::TDM& dm) {
  ParcelKeys keys;
  data::Dataset& rows = dm.qrSorgu();
  rows.Close();
  rows.Open(QStringLiteral("SelectParselNumaralari"));
  for (rows.First(); !rows.Eof(); rows.Next()) {
    keys.Insert(rows.FieldText(2), rows.FieldText(0), rows.FieldText(1));
  }
  rows.Close();
  return keys;
}

/// Says which parcel outlines took no part for want of their row: a failure when none had one
/// (nothing could be done), a log line naming the first of them otherwise.
void ReportParcelsWithoutRows(settings::ModuleContext& context, const QStringList& names) {
  if (names.isEmpty()) return;
  if (context.ParcelCount == 0) {
    NothingToWorkOn(context, text::kNoParcelRows);
    return;
  }
  context.Window().AddLog(
      text::kParcelsWithoutRows.arg(names.size()).arg(ListedNames(names, text::kAndMore)));
}

}  // namespace

void ExtractBoundaries(settings::ModuleContext& context, const ExtractOptions& options) {
  host::CadSObj& host = context.Host();
  settings::WindowState& window = context.Window();
  window.ProcessMessages();

  const int layer = RenewLayer(context, text::kBoundaryLayer, text::kBoundaryLayerColour);
  const LayerSets& sets = context.sets;
  const bool has_areas = SelectsLayers(sets.KomsuAlan);
  const bool has_parcels = SelectsLayers(sets.YeniParsel);
  const auto kinds = LayerSets::Variant(sets.OutlineKinds);

  Candidates candidates(host);
  if (has_areas) candidates.AddAreas(sets.KomsuAlan, kinds);
  context.ParcelCount = 0;
  if (!has_parcels) return;
  QStringList without_row;
  NeighbourhoodLookup neighbourhood(context);
  context.ParcelCount = candidates.AddParcels(sets.YeniParsel, kinds, ParcelRows(context.DM()),
                                              neighbourhood, without_row);
  ReportParcelsWithoutRows(context, without_row);

  ScopedProgress progress(host, context.ParcelCount, text::kExtractCaption);
  OpenBook book(layer);
  PairComparison pairs(context, options, candidates, kinds, layer);
  auto parcel = host.CreateObjectHolder();
  ScopedScan parcels(host, nullptr, LayerSets::Variant(sets.YeniParsel), kinds);
  int i = 0;
  const QString total = QString::number(context.ParcelCount);
  while (parcels.Next(*parcel)) {
    ++i;
    window.ProcessMessages();
    host.SetProgress(i, text::kExtractStep.arg(i).arg(total));
    if (parcel->GetFlags() % 2 == 0) continue;
    if (candidates.WithoutRow(host.GetScanPosition())) continue;
    pairs.Around(*parcel, host.GetScanPosition());
  }
}

}  // namespace parvex::cadastre
