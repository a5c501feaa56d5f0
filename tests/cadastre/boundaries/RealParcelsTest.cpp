#include <QFileInfo>
#include <QSqlQuery>
#include <chrono>
#include <climits>
#include <cmath>
#include <iostream>

#include "cadastre/boundaries/BoundaryFixture.h"
#include "cadastre/boundaries/Direction.h"
#include "cadastre/boundaries/RealParcels.h"
#include "cadastre/neighbours/WriteNeighbours.h"

namespace parvex::testing {
namespace {

/// A piece as read back: owner number, neighbour code, direction code, first and last vertex.
struct Piece {
  int owner = 0;
  QString code;
  QString direction;
  QString first;
  QString last;
};

long double GradsOf(const Piece& piece) {
  const QStringList first = piece.first.split(QLatin1Char(','));
  const QStringList last = piece.last.split(QLatin1Char(','));
  return cadastre::BearingGrads(first[0].toDouble() - last[0].toDouble(),
                                first[1].toDouble() - last[1].toDouble());
}

bool NearSectorEdge(const Piece& piece) {
  const long double grads = GradsOf(piece);
  const long double from_edge = std::fmod(grads + 400.0L - 25.0L, 50.0L);
  return from_edge < 1.01L || from_edge > 48.99L;
}

QString Opposite(const QString& direction) {
  static const QMap<QString, QString> kOpposite{{"K", "G"},   {"G", "K"},   {"D", "B"},
                                                {"B", "D"},   {"KD", "GB"}, {"GB", "KD"},
                                                {"KB", "GD"}, {"GD", "KB"}};
  return kOpposite.value(direction);
}

class RealParcelsTest : public BoundaryFixture {
 protected:
  /// States the parcels on PARSEL (in file order or reversed) and the areas on KOMSU_ALAN,
  /// then attaches the drawing. Parcel k of the order gets the number k + 1.
  void State(const std::vector<RealParcel>& parcels, bool reversed,
             const std::vector<drawing::Path>& areas = {}) {
    for (std::size_t k = 0; k < parcels.size(); ++k) {
      const RealParcel& parcel = parcels[reversed ? parcels.size() - 1 - k : k];
      drawing.Layer(QStringLiteral("PARSEL")).Outline(parcel.name, parcel.outer);
      for (const auto& hole : parcel.holes) drawing.Hole(hole);
    }
    for (const auto& area : areas) Area(QStringLiteral("YOL"), area);
    Attach();
    HoldRows(parcels);
  }

  /// The `tblParsel` rows of the parcels (neighbourhood 1, type 1): only parcels the project
  /// holds are numbered.
  void HoldRows(const std::vector<RealParcel>& parcels) {
    QSqlQuery insert(dm->ConParvex());
    insert.prepare(QStringLiteral(
        "INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, PARSELTIP) SELECT 1, ?, ?, 1 WHERE NOT "
        "EXISTS (SELECT 1 FROM tblParsel WHERE MAHID = 1 AND ADANO = ? AND PARSELNO = ?)"));
    for (const RealParcel& parcel : parcels) {
      const QString block = parcel.name.section(QLatin1Char('/'), 0, 0);
      const QString number = parcel.name.section(QLatin1Char('/'), 1);
      for (const QString& value : {block, number, block, number}) insert.addBindValue(value);
      EXPECT_TRUE(insert.exec());
    }
  }

  std::vector<Piece> ReadPieces() {
    std::vector<Piece> result;
    for (const QString& line : Pieces(true)) {
      const QStringList fields = line.split(QLatin1Char('|'));
      const QStringList name = fields[1].split(QLatin1Char('W'));
      const QStringList vertices = fields[2].split(QLatin1Char(' '));
      result.push_back({fields[0].toInt(), name[0], name[1], vertices.front(), vertices.back()});
    }
    return result;
  }

  /// Every pair sharing an exact edge has a piece, owned by the parcel drawn first.
  void ExpectEveryPairHasPieces(const std::vector<Piece>& pieces,
                                const std::set<std::pair<int, int>>& pairs, std::size_t count,
                                bool reversed) {
    std::set<std::pair<int, QString>> found;
    for (const Piece& piece : pieces) found.insert({piece.owner, piece.code});
    int missing = 0;
    for (const auto& [i, j] : pairs) {
      const int number_i = reversed ? static_cast<int>(count) - i : i + 1;
      const int number_j = reversed ? static_cast<int>(count) - j : j + 1;
      const int owner = std::min(number_i, number_j);
      const int other = std::max(number_i, number_j);
      if (!found.count({owner, QStringLiteral("P%1").arg(other)})) {
        ++missing;
        ADD_FAILURE() << "no piece for parcels " << owner << " and " << other;
      }
    }
    EXPECT_EQ(missing, 0) << "of " << pairs.size() << " pairs";
  }

  /// The same stretch seen from both sides (the drawing in both orders) names opposite sides.
  void ExpectOppositeSides(const std::vector<Piece>& forward, const std::vector<Piece>& backward,
                           std::size_t count) {
    // A stretch by its ends and its two parcels (numbers of the forward drawing).
    using Key = std::tuple<QString, QString, int, int>;
    const int back = static_cast<int>(count) + 1;
    std::map<Key, const Piece*> by_ends;
    for (const Piece& piece : backward) {
      if (!piece.code.startsWith(QLatin1Char('P'))) continue;
      const int a = back - piece.owner;
      const int b = back - piece.code.mid(1).toInt();
      by_ends[{piece.first, piece.last, std::min(a, b), std::max(a, b)}] = &piece;
    }
    int matched = 0, wrong = 0, between_parcels = 0;
    for (const Piece& piece : forward) {
      if (!piece.code.startsWith(QLatin1Char('P'))) continue;
      ++between_parcels;
      const int other_number = piece.code.mid(1).toInt();
      const auto other = by_ends.find({piece.last, piece.first, std::min(piece.owner, other_number),
                                       std::max(piece.owner, other_number)});
      if (other == by_ends.end()) continue;
      ++matched;
      // The direction table's sectors overlap by one grad at their edges (the first one
      // listed wins there), so a stretch that close to an edge may be named asymmetrically.
      if (NearSectorEdge(piece)) continue;
      if (other->second->direction != Opposite(piece.direction)) {
        ++wrong;
        ADD_FAILURE() << piece.owner << " " << piece.code.toStdString() << " "
                      << piece.first.toStdString() << " " << piece.last.toStdString() << " "
                      << piece.direction.toStdString() << " / "
                      << other->second->direction.toStdString();
      }
    }
    EXPECT_GT(matched, between_parcels * 9 / 10);
    EXPECT_EQ(wrong, 0) << "of " << matched;
  }

  /// Extraction, then the parcel neighbours of "Komşuları Yaz" for parcels that all have their
  /// `tblParsel` row (neighbourhood 1, type 1); returns the rows between two parcels (kind 1)
  /// as (parcel name, neighbour name) → directions.
  std::map<std::pair<QString, QString>, QStringList> WriteNeighbourRows(
      const std::vector<RealParcel>& parcels) {
    HoldRows(parcels);
    window.values.insert(QStringLiteral("cxYmahAdi"), QStringLiteral("1"));
    cadastre::ExtractBoundaries(context);
    cadastre::WriteParcelNeighbours(context);
    std::map<std::pair<QString, QString>, QStringList> rows;
    QSqlQuery query(dm->ConParvex());
    EXPECT_TRUE(query.exec(QStringLiteral(
        "SELECT P.ADANO || '/' || P.PARSELNO, K.KOMSUAD, K.YON FROM tblParselKomsu K "
        "JOIN tblParsel P ON P.ID = K.PARSELID WHERE K.TIP = 1")));
    while (query.next()) {
      rows[{query.value(0).toString(), query.value(1).toString()}] << query.value(2).toString();
    }
    return rows;
  }

  /// Every pair sharing an exact edge has its rows both ways; every row has its counterpart
  /// naming the opposite side; pairs that only touch at a point have none. Returns the pairs
  /// with rows that share no exact edge (near misses of the data).
  int ExpectNeighbourRows(const std::vector<RealParcel>& parcels,
                          const std::map<std::pair<QString, QString>, QStringList>& rows) {
    const auto pairs = ExactNeighbourPairs(parcels);
    std::set<std::pair<QString, QString>> exact;
    int missing = 0;
    for (const auto& [i, j] : pairs) {
      const QString a = parcels[i].name, b = parcels[j].name;
      exact.insert({a, b});
      exact.insert({b, a});
      if (!rows.count({a, b}) || !rows.count({b, a})) {
        ++missing;
        ADD_FAILURE() << "no rows both ways for " << a.toStdString() << " and " << b.toStdString();
      }
    }
    EXPECT_EQ(missing, 0) << "of " << pairs.size() << " pairs";
    int unpaired = 0;
    for (const auto& [pair, directions] : rows) {
      const auto other = rows.find({pair.second, pair.first});
      QStringList opposite;
      if (other != rows.end()) {
        for (const QString& direction : other->second) opposite << Opposite(direction);
      }
      QStringList own = directions;
      own.sort();
      opposite.sort();
      if (own != opposite) {
        ++unpaired;
        ADD_FAILURE() << pair.first.toStdString() << " > " << pair.second.toStdString() << " "
                      << own.join(QLatin1Char(',')).toStdString() << " / "
                      << opposite.join(QLatin1Char(',')).toStdString();
      }
    }
    EXPECT_EQ(unpaired, 0) << "of " << rows.size() << " rows";
    // Pairs that share a vertex and no edge.
    std::map<std::pair<double, double>, std::set<int>> at_vertex;
    for (int k = 0; k < static_cast<int>(parcels.size()); ++k) {
      std::vector<drawing::Path> rings{parcels[k].outer};
      rings.insert(rings.end(), parcels[k].holes.begin(), parcels[k].holes.end());
      for (const auto& ring : rings) {
        for (const auto& v : ring) at_vertex[{v.x, v.y}].insert(k);
      }
    }
    std::set<std::pair<int, int>> touching;
    for (const auto& [vertex, owners] : at_vertex) {
      for (int a : owners) {
        for (int b : owners) {
          if (a < b && !pairs.count({a, b})) touching.insert({a, b});
        }
      }
    }
    EXPECT_GT(touching.size(), 0u);
    for (const auto& [a, b] : touching) {
      EXPECT_FALSE(rows.count({parcels[a].name, parcels[b].name}) ||
                   rows.count({parcels[b].name, parcels[a].name}))
          << parcels[a].name.toStdString() << " and " << parcels[b].name.toStdString()
          << " only touch at a point";
    }
    int near = 0;
    for (const auto& [pair, directions] : rows) {
      if (!exact.count(pair) && pair.first < pair.second) ++near;
    }
    std::cout << parcels.size() << " parcels: " << pairs.size() << " pairs sharing an exact edge, "
              << touching.size() << " touching at a point only, " << rows.size()
              << " parcel-to-parcel row groups, " << near << " pairs with rows beyond the exact "
              << "edges\n";
    return near;
  }
};

TEST_P(RealParcelsTest, ExtractHasPiecesForEveryPairAndOppositeSidesFromBothParcels) {
  const auto parcels =
      LoadRealParcels(QStringLiteral(PARVEX_FIXTURES "/terresdebord_boundaries.geojson"));
  ASSERT_EQ(parcels.size(), 70u);
  const auto pairs = ExactNeighbourPairs(parcels);
  ASSERT_EQ(pairs.size(), 153u);

  State(parcels, false);
  cadastre::ExtractBoundaries(context);
  const std::vector<Piece> forward = ReadPieces();
  ExpectEveryPairHasPieces(forward, pairs, parcels.size(), false);

  // Checked against the map: 1/734 lies north of 1/733 across a straight line of 154 m running
  // east-north-east, 1/870 south of it, 1/875 north of 1/873, 1/1544 north of 1/1541.
  const auto number_of = [&](const QString& name) {
    for (std::size_t k = 0; k < parcels.size(); ++k) {
      if (parcels[k].name == name) return static_cast<int>(k) + 1;
    }
    return 0;
  };
  struct Seen {
    const char* parcel;
    const char* neighbour;
    const char* side;
  };
  for (const Seen& seen : {Seen{"1/733", "1/734", "K"}, Seen{"1/733", "1/870", "G"},
                           Seen{"1/873", "1/875", "K"}, Seen{"1/1541", "1/1544", "K"}}) {
    SCOPED_TRACE(seen.neighbour);
    const int owner = number_of(QString::fromLatin1(seen.parcel));
    const QString code = QStringLiteral("P%1").arg(number_of(QString::fromLatin1(seen.neighbour)));
    ASSERT_GT(owner, 0);
    int count = 0;
    for (const Piece& piece : forward) {
      if (piece.owner != owner || piece.code != code) continue;
      ++count;
      EXPECT_EQ(piece.direction, QString::fromLatin1(seen.side));
    }
    EXPECT_GE(count, 1);
  }

  FreshDrawing();
  State(parcels, true);
  cadastre::ExtractBoundaries(context);
  const std::vector<Piece> backward = ReadPieces();
  ExpectEveryPairHasPieces(backward, pairs, parcels.size(), true);
  ExpectOppositeSides(forward, backward, parcels.size());
}

// The land around the parcels as large neighbour areas: the pieces found through the local
// edge index are exactly those of the plain vertex-by-vertex comparison.
TEST_P(RealParcelsTest, LargeNeighbourAreasGiveTheSamePiecesThroughTheEdgeIndex) {
  const auto parcels =
      LoadRealParcels(QStringLiteral(PARVEX_FIXTURES "/terresdebord_boundaries.geojson"));
  const auto areas = AreasAround(parcels);
  std::size_t largest = 0;
  for (const auto& area : areas) largest = std::max(largest, area.size());
  ASSERT_GT(largest, 200u);
  State(parcels, false, areas);

  cadastre::ExtractBoundaries(context, {INT_MAX});
  const QStringList plain = SortedPieces();
  cadastre::ExtractBoundaries(context, {0});
  const QStringList indexed = SortedPieces();
  EXPECT_EQ(indexed, plain);
  // The parcels on the edge of the group have their pieces with the area around it.
  EXPECT_GE(plain.filter(QStringLiteral("|KN")).size(), 30);
  EXPECT_EQ(window.Failures(), 0);
}

// Real streets are one outline whose holes are the groups of parcels: every parcel along them
// gets its pieces with that outline, the same through the index of its holes as by the plain
// comparison, and the same parcels as with the land drawn as separate outlines.
TEST_P(RealParcelsTest, StreetsAsOneOutlineWithHolesGiveTheSamePieces) {
  const auto parcels =
      LoadRealParcels(QStringLiteral(PARVEX_FIXTURES "/terresdebord_boundaries.geojson"));
  const auto owners_of_area_pieces = [this] {
    std::set<int> owners;
    for (const Piece& piece : ReadPieces()) {
      if (piece.code.startsWith(QLatin1Char('K'))) owners.insert(piece.owner);
    }
    return owners;
  };
  State(parcels, false, AreasAround(parcels));
  cadastre::ExtractBoundaries(context);
  const std::set<int> apart = owners_of_area_pieces();
  ASSERT_GE(apart.size(), 30u);

  FreshDrawing();
  const Streets streets = StreetsAround(parcels);
  ASSERT_GE(streets.holes.size(), 1u);
  for (const RealParcel& parcel : parcels) {
    drawing.Layer(QStringLiteral("PARSEL")).Outline(parcel.name, parcel.outer);
    for (const auto& hole : parcel.holes) drawing.Hole(hole);
  }
  Area(QStringLiteral("YOL"), streets.frame);
  for (const auto& hole : streets.holes) drawing.Hole(hole);
  for (const auto& area : streets.inside) Area(QStringLiteral("MERA"), area);
  Attach();

  cadastre::ExtractBoundaries(context, {INT_MAX});
  const QStringList plain = SortedPieces();
  EXPECT_EQ(owners_of_area_pieces(), apart);
  cadastre::ExtractBoundaries(context, {0});
  EXPECT_EQ(SortedPieces(), plain);
  EXPECT_EQ(window.Failures(), 0);
}

/// The whole commune (1,990 parcels, 3,849 pairs sharing an exact edge), with the land around
/// it as large neighbour areas, when the real data set is at hand.
TEST_P(RealParcelsTest, WholeCommune) {
  const QString file =
      qEnvironmentVariable("PARVEX_REAL_DATA", QStringLiteral("/work/shared/data/real")) +
      QStringLiteral("/terresdebord/parcelles.geojson");
  if (!QFileInfo::exists(file)) GTEST_SKIP() << file.toStdString() << " is not at hand";
  const auto parcels = LoadRealParcels(file);
  const auto pairs = ExactNeighbourPairs(parcels);
  ASSERT_EQ(pairs.size(), 3849u);
  const auto areas = AreasAround(parcels);
  State(parcels, false, areas);

  const auto started = std::chrono::steady_clock::now();
  cadastre::ExtractBoundaries(context);
  const auto indexed_time = std::chrono::steady_clock::now() - started;
  const std::vector<Piece> forward = ReadPieces();
  ExpectEveryPairHasPieces(forward, pairs, parcels.size(), false);
  const QStringList indexed = SortedPieces();
  cadastre::ExtractBoundaries(context, {INT_MAX});
  EXPECT_EQ(SortedPieces(), indexed);
  std::cout << "whole commune: " << forward.size() << " pieces, extraction with the edge index "
            << std::chrono::duration_cast<std::chrono::milliseconds>(indexed_time).count()
            << " ms\n";

  FreshDrawing();
  State(parcels, true);
  cadastre::ExtractBoundaries(context);
  const std::vector<Piece> backward = ReadPieces();
  ExpectEveryPairHasPieces(backward, pairs, parcels.size(), true);
  ExpectOppositeSides(forward, backward, parcels.size());
}

// "Komşuları Yaz" after extraction on the extract: the neighbour rows are the shared-edge pairs,
// both ways round with opposite sides, and nothing for parcels meeting at a corner.
TEST_P(RealParcelsTest, NeighbourRowsAreTheSharedEdgePairsBothWays) {
  const auto parcels =
      LoadRealParcels(QStringLiteral(PARVEX_FIXTURES "/terresdebord_boundaries.geojson"));
  State(parcels, false, AreasAround(parcels));
  const auto rows = WriteNeighbourRows(parcels);
  EXPECT_EQ(ExpectNeighbourRows(parcels, rows), 0);
  EXPECT_EQ(window.Failures(), 0);
}

/// The same on the whole commune, when the real data set is at hand.
TEST_P(RealParcelsTest, WholeCommuneNeighbourRows) {
  const QString file =
      qEnvironmentVariable("PARVEX_REAL_DATA", QStringLiteral("/work/shared/data/real")) +
      QStringLiteral("/terresdebord/parcelles.geojson");
  if (!QFileInfo::exists(file)) GTEST_SKIP() << file.toStdString() << " is not at hand";
  const auto parcels = LoadRealParcels(file);
  State(parcels, false, AreasAround(parcels));
  const auto started = std::chrono::steady_clock::now();
  const auto rows = WriteNeighbourRows(parcels);
  const auto elapsed = std::chrono::steady_clock::now() - started;
  ExpectNeighbourRows(parcels, rows);
  EXPECT_EQ(window.Failures(), 0);
  std::cout << "whole commune: extraction and parcel neighbours "
            << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms\n";
}

INSTANTIATE_TEST_SUITE_P(Backends, RealParcelsTest, ::testing::Values("sqlite"),
                         data::test::BackendName);

}  // namespace
}  // namespace parvex::testing
