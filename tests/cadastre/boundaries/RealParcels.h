#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <geos_c.h>

#include "drawing/Document.h"

namespace parvex::testing {

/// One parcel of the French land-tax plan mapped into a renewal drawing: section → block
/// (sections numbered 1, 2, ... in sorted order of their codes), `numero` → parcel number. A
/// section is known by its code and the prefix of the former commune it belongs to (the
/// characters after the commune code in the parcel's `id`): the commune took in another whose
/// sections repeat its own codes ("A" twice), and the parcel names stay unique this way.
/// Coordinates are host coordinates (X the northing = the file's y).
struct RealParcel {
  QString name;
  drawing::Path outer;
  std::vector<drawing::Path> holes;
};

inline drawing::Path RingOf(const QJsonArray& ring) {
  drawing::Path path;
  for (const auto& point : ring) {
    const QJsonArray xy = point.toArray();
    path.push_back({xy[1].toDouble(), xy[0].toDouble()});
  }
  if (path.size() > 1 && path.front().x == path.back().x && path.front().y == path.back().y) {
    path.pop_back();
  }
  return path;
}

inline std::vector<RealParcel> LoadRealParcels(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return {};
  const QJsonArray features =
      QJsonDocument::fromJson(in.readAll()).object()[QStringLiteral("features")].toArray();
  const auto section_of = [](const QJsonObject& properties) {
    return properties[QStringLiteral("id")].toString().mid(5, 3) + QLatin1Char(' ') +
           properties[QStringLiteral("section")].toString();
  };
  std::set<QString> sections;
  for (const auto& feature : features) {
    sections.insert(section_of(feature.toObject()[QStringLiteral("properties")].toObject()));
  }
  const std::vector<QString> ordered(sections.begin(), sections.end());
  std::vector<RealParcel> result;
  for (const auto& value : features) {
    const QJsonObject feature = value.toObject();
    const QJsonObject properties = feature[QStringLiteral("properties")].toObject();
    const QString section = section_of(properties);
    const int block =
        static_cast<int>(std::find(ordered.begin(), ordered.end(), section) - ordered.begin()) + 1;
    RealParcel parcel;
    parcel.name =
        QString::number(block) + QLatin1Char('/') + properties[QStringLiteral("numero")].toString();
    const QJsonArray rings =
        feature[QStringLiteral("geometry")].toObject()[QStringLiteral("coordinates")].toArray();
    parcel.outer = RingOf(rings[0].toArray());
    for (int i = 1; i < rings.size(); ++i) parcel.holes.push_back(RingOf(rings[i].toArray()));
    result.push_back(std::move(parcel));
  }
  return result;
}

/// The pairs of parcels (indices, smaller first) that share at least one edge exactly.
inline std::set<std::pair<int, int>> ExactNeighbourPairs(const std::vector<RealParcel>& parcels) {
  using Key = std::pair<std::pair<double, double>, std::pair<double, double>>;
  std::map<Key, std::set<int>> edges;
  for (int i = 0; i < static_cast<int>(parcels.size()); ++i) {
    std::vector<drawing::Path> rings{parcels[i].outer};
    rings.insert(rings.end(), parcels[i].holes.begin(), parcels[i].holes.end());
    for (const auto& ring : rings) {
      for (std::size_t k = 0; k < ring.size(); ++k) {
        std::pair<double, double> a{ring[k].x, ring[k].y};
        std::pair<double, double> b{ring[(k + 1) % ring.size()].x, ring[(k + 1) % ring.size()].y};
        if (b < a) std::swap(a, b);
        edges[{a, b}].insert(i);
      }
    }
  }
  std::set<std::pair<int, int>> pairs;
  for (const auto& [edge, owners] : edges) {
    if (owners.size() == 2) pairs.insert({*owners.begin(), *owners.rbegin()});
  }
  return pairs;
}

/// The land around the parcels as neighbour areas: for every connected group of parcels, the
/// area between the group and a frame 20 m around it (one outline, reaching the group through a
/// slit), and every hole of the union of the parcels (the roads and public land inside).
inline std::vector<drawing::Path> AreasAround(const std::vector<RealParcel>& parcels) {
  GEOSContextHandle_t h = GEOS_init_r();
  const auto make_ring = [&](const drawing::Path& path) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(path.size() + 1), 2);
    for (std::size_t i = 0; i <= path.size(); ++i) {
      const auto& v = path[i % path.size()];
      GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), v.x, v.y);
    }
    return GEOSGeom_createLinearRing_r(h, seq);
  };
  std::vector<GEOSGeometry*> polygons;
  for (const auto& parcel : parcels) {
    std::vector<GEOSGeometry*> holes;
    for (const auto& hole : parcel.holes) holes.push_back(make_ring(hole));
    polygons.push_back(GEOSGeom_createPolygon_r(h, make_ring(parcel.outer), holes.data(),
                                                static_cast<unsigned>(holes.size())));
  }
  GEOSGeometry* all = GEOSGeom_createCollection_r(h, GEOS_GEOMETRYCOLLECTION, polygons.data(),
                                                  static_cast<unsigned>(polygons.size()));
  GEOSGeometry* united = GEOSUnaryUnion_r(h, all);
  const auto path_of = [&](const GEOSGeometry* ring) {
    const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(h, ring);
    unsigned size = 0;
    GEOSCoordSeq_getSize_r(h, seq, &size);
    drawing::Path path;
    for (unsigned i = 0; i + 1 < size; ++i) {
      double x = 0, y = 0;
      GEOSCoordSeq_getXY_r(h, seq, i, &x, &y);
      path.push_back({x, y});
    }
    return path;
  };
  const auto shoelace = [](const drawing::Path& p) {
    double sum = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const auto& a = p[i];
      const auto& b = p[(i + 1) % p.size()];
      sum += a.x * b.y - b.x * a.y;
    }
    return sum;
  };
  std::vector<drawing::Path> areas;
  for (int g = 0; g < GEOSGetNumGeometries_r(h, united); ++g) {
    const GEOSGeometry* polygon = GEOSGetGeometryN_r(h, united, g);
    drawing::Path outer = path_of(GEOSGetExteriorRing_r(h, polygon));
    for (int k = 0; k < GEOSGetNumInteriorRings_r(h, polygon); ++k) {
      areas.push_back(path_of(GEOSGetInteriorRingN_r(h, polygon, k)));
    }
    double min_x = outer[0].x, max_x = outer[0].x, min_y = outer[0].y, max_y = outer[0].y;
    std::size_t top = 0;
    for (std::size_t i = 0; i < outer.size(); ++i) {
      min_x = std::min(min_x, outer[i].x), min_y = std::min(min_y, outer[i].y);
      max_y = std::max(max_y, outer[i].y);
      if (outer[i].x > max_x) max_x = outer[i].x, top = i;
    }
    const double frame = max_x + 20;
    drawing::Path ring{{frame, outer[top].y},    {frame, max_y + 20}, {min_x - 20, max_y + 20},
                       {min_x - 20, min_y - 20}, {frame, min_y - 20}, {frame, outer[top].y}};
    // The group's boundary runs the other way round than the frame.
    if ((shoelace(outer) > 0) == (shoelace(drawing::Path(ring.begin(), ring.end() - 1)) > 0)) {
      std::reverse(outer.begin(), outer.end());
      top = outer.size() - 1 - top;
    }
    for (std::size_t i = 0; i <= outer.size(); ++i) ring.push_back(outer[(top + i) % outer.size()]);
    areas.push_back(ring);
  }
  GEOSGeom_destroy_r(h, united);
  GEOSGeom_destroy_r(h, all);
  GEOS_finish_r(h);
  return areas;
}

/// The land around the parcels as a surveyor draws real streets: one outline, a frame 20 m
/// around every parcel, whose holes are the outer boundaries of the groups of parcels (taken
/// from `AreasAround`'s outlines, which run along them after their frame), and the land inside
/// a group as outlines of its own.
struct Streets {
  drawing::Path frame;
  std::vector<drawing::Path> holes;
  std::vector<drawing::Path> inside;
};
inline Streets StreetsAround(const std::vector<RealParcel>& parcels) {
  Streets streets;
  bool any = false;
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  for (const RealParcel& parcel : parcels) {
    for (const auto& v : parcel.outer) {
      if (!any) min_x = max_x = v.x, min_y = max_y = v.y, any = true;
      min_x = std::min(min_x, v.x), max_x = std::max(max_x, v.x);
      min_y = std::min(min_y, v.y), max_y = std::max(max_y, v.y);
    }
  }
  streets.frame = {{min_x - 20, min_y - 20},
                   {min_x - 20, max_y + 20},
                   {max_x + 20, max_y + 20},
                   {max_x + 20, min_y - 20}};
  for (const drawing::Path& area : AreasAround(parcels)) {
    // A group's outline: its six frame vertices first, then the group's boundary closed on the
    // vertex the slit leaves from.
    if (area.size() > 7 && area[0] == area[5]) {
      streets.holes.emplace_back(area.begin() + 6, area.end() - 1);
    } else {
      streets.inside.push_back(area);
    }
  }
  return streets;
}

}  // namespace parvex::testing
