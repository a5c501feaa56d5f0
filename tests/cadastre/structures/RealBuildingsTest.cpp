#include <ogrsf_frmts.h>

#include <QHash>
#include <algorithm>
#include <map>
#include <set>

#include "StructureFixture.h"
#include "support/OperationRuns.h"

/// \file
/// Buildings and encroachments on real data: parcels and buildings of the commune Terres de
/// Bord (DGFiP / Etalab), checked against an overlay made here with OGR's own geometry
/// operations. By default an extract kept under tests/fixtures; with PARVEX_REAL_TERRESDEBORD
/// naming the folder of the whole files (parcelles.geojson, batiments.geojson), the commune.

namespace parvex::testing {
namespace {

using drawing::Path;

struct Feature {
  std::unique_ptr<OGRGeometry> geometry;
  std::map<std::string, std::string> fields;
};

std::vector<Feature> ReadFeatures(const QString& path) {
  std::vector<Feature> features;
  GDALAllRegister();
  std::unique_ptr<GDALDataset> dataset(static_cast<GDALDataset*>(GDALOpenEx(
      path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
  if (!dataset) {
    ADD_FAILURE() << "cannot read " << path.toStdString();
    return features;
  }
  OGRLayer* layer = dataset->GetLayer(0);
  for (auto& feature : *layer) {
    Feature f;
    f.geometry.reset(feature->GetGeometryRef()->clone());
    for (int i = 0; i < feature->GetFieldCount(); ++i) {
      f.fields[feature->GetFieldDefnRef(i)->GetNameRef()] = feature->GetFieldAsString(i);
    }
    features.push_back(std::move(f));
  }
  return features;
}

/// A file ring (x east, y north) as a host ring (x north, y east) without its closing vertex.
Path HostRing(const OGRLinearRing& ring) {
  Path path;
  for (int i = 0; i + 1 < ring.getNumPoints(); ++i) path.push_back({ring.getY(i), ring.getX(i)});
  return path;
}

const OGRPolygon& FirstPolygon(const OGRGeometry& geometry) {
  if (wkbFlatten(geometry.getGeometryType()) == wkbMultiPolygon) {
    return *geometry.toMultiPolygon()->getGeometryRef(0);
  }
  return *geometry.toPolygon();
}

double OverlayArea(const OGRGeometry& a, const OGRGeometry& b) {
  std::unique_ptr<OGRGeometry> common(a.Intersection(&b));
  if (!common || common->IsEmpty()) return 0.0;
  const auto type = wkbFlatten(common->getGeometryType());
  if (type == wkbPolygon) return common->toPolygon()->get_Area();
  if (type == wkbMultiPolygon) return common->toMultiPolygon()->get_Area();
  if (type == wkbGeometryCollection) return common->toGeometryCollection()->get_Area();
  return 0.0;
}

/// How closely the recorded areas follow the overlay. The part of a building inside its own
/// parcel comes from the host's clip at full precision: to the square millimetre. Encroachments
/// come from the polygon intersection on the micrometre grid: a crossing vertex moves by up to
/// half a micrometre, which moves the area by up to half a micrometre times the length of the
/// edges beside it (a few mm² for a house).
constexpr double kInsideAgreement = 1e-6;
constexpr double kOnGridAgreement = 1e-5;

class RealBuildingsTest : public StructureFixture {};

TEST_P(RealBuildingsTest, EveryBuildingAndExactlyTheEncroachmentsAgreeWithAnOverlay) {
  const QString folder = qEnvironmentVariable("PARVEX_REAL_TERRESDEBORD");
  const QString parcels_file =
      folder.isEmpty() ? QStringLiteral(PARVEX_FIXTURES "/terresdebord_bina_parselleri.geojson")
                       : folder + QStringLiteral("/parcelles.geojson");
  const QString buildings_file =
      folder.isEmpty() ? QStringLiteral(PARVEX_FIXTURES "/terresdebord_binalar.geojson")
                       : folder + QStringLiteral("/batiments.geojson");
  std::vector<Feature> parcels = ReadFeatures(parcels_file);
  std::vector<Feature> buildings = ReadFeatures(buildings_file);
  ASSERT_FALSE(parcels.empty());
  ASSERT_FALSE(buildings.empty());

  // Sections become blocks 1, 2, ... in the order of their codes.
  std::set<std::string> sections;
  for (const Feature& p : parcels) sections.insert(p.fields.at("section"));
  std::map<std::string, int> block_of;
  for (const std::string& code : sections) block_of[code] = static_cast<int>(block_of.size()) + 1;

  drawing.Layer(QStringLiteral("PARSEL"));
  std::vector<QString> parcel_names;
  std::vector<OGREnvelope> parcel_boxes(parcels.size());
  std::map<QString, int> parts;  // a parcel of several parts: one outline each, named apart
  for (std::size_t i = 0; i < parcels.size(); ++i) {
    const Feature& p = parcels[i];
    QString name = QStringLiteral("%1/%2")
                       .arg(block_of.at(p.fields.at("section")))
                       .arg(QString::fromStdString(p.fields.at("numero")));
    if (const int part = ++parts[name]; part > 1) name += QStringLiteral(".%1").arg(part);
    parcel_names.push_back(name);
    const OGRPolygon& polygon = FirstPolygon(*p.geometry);
    drawing.Outline(parcel_names.back(), HostRing(*polygon.getExteriorRing()));
    for (int h = 0; h < polygon.getNumInteriorRings(); ++h) {
      drawing.Hole(HostRing(*polygon.getInteriorRing(h)));
    }
    p.geometry->getEnvelope(&parcel_boxes[i]);
  }

  // The overlay: every building against every parcel its extent meets. A building is named
  // after the parcel holding most of its area and numbered in file order.
  struct Expected {
    QString own;
    double area = 0;
    double inside = 0;
    std::map<QString, double> others;  // encroachments over 0 m²
  };
  std::map<QString, Expected> expected;  // by building number
  drawing.Layer(QStringLiteral("BINA"));
  int outside_every_parcel = 0;
  for (std::size_t b = 0; b < buildings.size(); ++b) {
    const OGRGeometry& building = *buildings[b].geometry;
    OGREnvelope box;
    building.getEnvelope(&box);
    std::map<QString, double> areas;
    for (std::size_t i = 0; i < parcels.size(); ++i) {
      if (!parcel_boxes[i].Intersects(box)) continue;
      const double area = OverlayArea(building, *parcels[i].geometry);
      if (area > 0) areas[parcel_names[i]] += area;
    }
    const QString number = QString::number(b + 1);
    Expected e;
    e.area = FirstPolygon(building).get_Area();
    if (areas.empty()) {
      ++outside_every_parcel;
      e.own = QStringLiteral("0/0");
    } else {
      auto most = std::max_element(areas.begin(), areas.end(), [](const auto& a, const auto& c) {
        return a.second < c.second;
      });
      e.own = most->first;
      e.inside = most->second;
      areas.erase(most);
      e.others = areas;
    }
    drawing.Outline(e.own + QLatin1Char('/') + number,
                    HostRing(*FirstPolygon(building).getExteriorRing()));
    expected[number] = e;
  }
  Attach();
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  Role(QStringLiteral("YAPI"), {QStringLiteral("BINA")});
  for (const QString& name : parcel_names) {  // the parcels' rows, as "Ada/Parsel" writes them
    Sql(QStringLiteral("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO) VALUES (222, '%1', '%2')")
            .arg(name.section(QLatin1Char('/'), 0, 0), name.section(QLatin1Char('/'), 1)));
  }

  PressButton("bina", context);
  PressButton("tecavuz", context);
  EXPECT_EQ(window.Failures(), 0) << window.added_log.join('\n').toStdString();

  // Every building once (a building whose own parcel holds it in several pieces: one row each).
  QSqlQuery rows(dm->ConParvex());
  ASSERT_TRUE(rows.exec(QStringLiteral(
      "SELECT BINANO, ADANO || '/' || PARSELNO, ALAN, SUM(PARSELICIALAN), COUNT(*) FROM tblBina "
      "GROUP BY BINANO, ADANO, PARSELNO, ALAN")));
  std::set<QString> recorded;
  double worst_inside = 0, worst_encroachment = 0;
  while (rows.next()) {
    const QString number = rows.value(0).toString();
    ASSERT_TRUE(expected.count(number)) << number.toStdString();
    const Expected& e = expected[number];
    EXPECT_TRUE(recorded.insert(number).second) << number.toStdString();
    EXPECT_EQ(rows.value(1).toString(), e.own) << number.toStdString();
    EXPECT_NEAR(rows.value(2).toDouble(), e.area, kInsideAgreement) << number.toStdString();
    EXPECT_NEAR(rows.value(3).toDouble(), e.inside, kInsideAgreement) << number.toStdString();
    worst_inside = std::max(worst_inside, std::abs(rows.value(3).toDouble() - e.inside));
  }
  EXPECT_EQ(recorded.size(), buildings.size());

  // Exactly the encroachments over 0 m², with the overlay's areas.
  std::map<std::pair<QString, QString>, double> found;
  ASSERT_TRUE(rows.exec(QStringLiteral("SELECT BINANO, KOMSUAD, ALAN, TIP FROM tblBinaOverlap")));
  while (rows.next()) {
    EXPECT_EQ(rows.value(3).toInt(), 1);
    found[{rows.value(0).toString(), rows.value(1).toString()}] += rows.value(2).toDouble();
  }
  std::size_t encroachments = 0, over_a_square_metre = 0, in_several_parcels = 0;
  for (const auto& [number, e] : expected) {
    in_several_parcels += e.others.empty() ? 0 : 1;
    for (const auto& [parcel, area] : e.others) {
      ++encroachments;
      over_a_square_metre += area > 1.0 ? 1 : 0;
      auto it = found.find({number, parcel});
      ASSERT_NE(it, found.end()) << number.toStdString() << " over " << parcel.toStdString() << ": "
                                 << area << " m² not recorded";
      EXPECT_NEAR(it->second, area, kOnGridAgreement)
          << number.toStdString() << " " << parcel.toStdString();
      worst_encroachment = std::max(worst_encroachment, std::abs(it->second - area));
    }
  }
  EXPECT_EQ(found.size(), encroachments);
  std::cout << buildings.size() << " buildings, " << outside_every_parcel
            << " outside every parcel, " << in_several_parcels << " in several parcels, "
            << encroachments << " encroachments (" << over_a_square_metre
            << " over 1 m²); largest difference to the overlay: " << worst_inside
            << " m² inside the own parcel, " << worst_encroachment << " m² on another\n";
}

PARVEX_ON_EVERY_BACKEND(RealBuildingsTest);

}  // namespace
}  // namespace parvex::testing
