// What a GIS reads of a drawing GeoPackage: one view per layer and kind of geometry, with the
// drawing's colours, and a QGIS style for each; the native table stays the drawing.
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <map>

#include "drawing/formats/DrawingFile.h"
#include "drawing/formats/GeoPackageLayers.h"
#include "host/HostTypes.h"

namespace parvex::drawing {
namespace {

ObjectData Make(int kind, int layer, Path path, int flags = 0) {
  ObjectData object;
  object.kind = kind;
  object.layer = layer;
  object.path = std::move(path);
  object.flags = flags;
  return object;
}

Path Square(double x, double y, double size) {
  return {{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}};
}

/// Parcels (red) with one object of its own colour; texts (the foreground colour); a layer of
/// every other kind; a layer whose name the file keeps for its own table; two layer names SQLite
/// takes for one.
Document Drawing() {
  Document document;
  const int parcels = document.AddLayer(QStringLiteral("PARSEL"), 1);
  const int texts = document.AddLayer(QStringLiteral("YAZI"), 7);
  const int mixed = document.AddLayer(QStringLiteral("KARIŞIK"), 3);
  const int reserved = document.AddLayer(QStringLiteral("objects"), 5);
  const int lower = document.AddLayer(QStringLiteral("Parsel"), 4);
  document.AddLayer(QStringLiteral("BOŞ"), 2);

  ObjectData parcel = Make(host::kPolylineKind, parcels, Square(4400000, 500000, 10), 1);
  parcel.name = QStringLiteral("101/1");
  document.AddObject(parcel);
  parcel.path = Square(4400000, 500010, 10);
  parcel.name = QStringLiteral("101/2");
  parcel.colour = 3;  // green of its own
  document.AddObject(parcel);

  ObjectData text = Make(host::kTextKind, texts, {{4400005, 500005}});
  text.text = QStringLiteral("101/1");
  text.height = 2;
  text.angle = 30;
  text.justification = QStringLiteral("C");
  document.AddObject(text);

  document.AddObject(Make(host::kPointKind, mixed, {{4400001, 500001}}));
  ObjectData circle = Make(host::kCircleKind, mixed, {{4400002, 500002}});
  circle.radius = 1.5;
  document.AddObject(circle);
  document.AddObject(Make(host::kPolylineKind, mixed, {{4400000, 500000}, {4400020, 500020}}));
  document.AddObject(Make(host::kPolylineKind, mixed, Square(4400030, 500030, 5), 1));
  ObjectData two_parts = Make(host::kPolylineKind, mixed, Square(4400040, 500040, 5), 1);
  two_parts.outers.push_back(Square(4400050, 500050, 5));
  document.AddObject(two_parts);
  document.AddObject(Make(host::kPointKind, reserved, {{4400003, 500003}}));
  document.AddObject(Make(host::kPointKind, lower, {{4400004, 500004}}));
  return document;
}

struct Read {
  std::string geometry;
  long long features;
};

TEST(GeoPackageLayers, EachLayerAndKindIsAViewGdalReadsWithItsStyle) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("d.gpkg"));
  SaveDrawing(Drawing(), path);

  GDALAllRegister();
  GDALDatasetUniquePtr file(GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_VECTOR));
  ASSERT_TRUE(file);
  std::map<std::string, Read> views;
  for (OGRLayer* layer : file->GetLayers()) {
    if (layer->GetGeomType() == wkbNone || std::string(layer->GetName()) == "objects") continue;
    views[layer->GetName()] = {OGRGeometryTypeToName(layer->GetGeomType()),
                               layer->GetFeatureCount(TRUE)};
  }
  const std::map<std::string, std::pair<std::string, long long>> expected = {
      {"PARSEL", {"Polygon", 2}},
      {"YAZI", {"Point", 1}},
      {"KARIŞIK_alan", {"Polygon", 1}},
      {"KARIŞIK_cok_parcali_alan", {"Multi Polygon", 1}},
      {"KARIŞIK_cizgi", {"Line String", 1}},
      {"KARIŞIK_nokta", {"Point", 1}},
      {"KARIŞIK_daire", {"Point", 1}},
      {"objects_katman", {"Point", 1}},
      {"Parsel_2", {"Point", 1}},
  };
  ASSERT_EQ(views.size(), expected.size());
  for (const auto& [name, what] : expected) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(views.contains(name));
    EXPECT_EQ(views[name].geometry, what.first);
    EXPECT_EQ(views[name].features, what.second);
  }

  // GeoPackage validators want a view's geometry column declared with the type it registers.
  OGRLayer* declared = file->ExecuteSQL(
      "SELECT g.geometry_type_name, (SELECT type FROM pragma_table_info(g.table_name) "
      "WHERE name = 'geom') FROM gpkg_geometry_columns g",
      nullptr, nullptr);
  ASSERT_TRUE(declared);
  for (auto& row : *declared) EXPECT_STREQ(row->GetFieldAsString(0), row->GetFieldAsString(1));
  file->ReleaseResultSet(declared);

  // The colour of each object: its own, else its layer's; the foreground is black on paper.
  OGRLayer* parcels = file->GetLayerByName("PARSEL");
  std::vector<std::string> colours;
  for (auto& feature : *parcels) colours.emplace_back(feature->GetFieldAsString("rgb"));
  EXPECT_EQ(colours, (std::vector<std::string>{"255,0,0", "0,255,0"}));
  OGRLayer* texts = file->GetLayerByName("YAZI");
  auto text = std::unique_ptr<OGRFeature>(texts->GetNextFeature());
  ASSERT_TRUE(text);
  EXPECT_STREQ(text->GetFieldAsString("text"), "101/1");
  EXPECT_DOUBLE_EQ(text->GetFieldAsDouble("angle"), 30);
  EXPECT_DOUBLE_EQ(text->GetFieldAsDouble("height"), 2);
  EXPECT_STREQ(text->GetFieldAsString("rgb"), "0,0,0");
  OGRLayer* circles = file->GetLayerByName("KARIŞIK_daire");
  auto circle = std::unique_ptr<OGRFeature>(circles->GetNextFeature());
  ASSERT_TRUE(circle);
  EXPECT_DOUBLE_EQ(circle->GetFieldAsDouble("radius"), 1.5);

  // One default style per view, a QGIS document; texts are labels, circles sized by radius.
  OGRLayer* styles = file->GetLayerByName("layer_styles");
  ASSERT_NE(styles, nullptr);
  std::map<std::string, std::string> qml;
  for (auto& row : *styles) {
    EXPECT_EQ(row->GetFieldAsInteger("useAsDefault"), 1);
    EXPECT_STREQ(row->GetFieldAsString("f_geometry_column"), "geom");
    qml[row->GetFieldAsString("f_table_name")] = row->GetFieldAsString("styleQML");
  }
  EXPECT_EQ(qml.size(), expected.size());
  for (const auto& [name, style] : qml) {
    SCOPED_TRACE(name);
    QXmlStreamReader xml(QByteArray::fromStdString(style));
    QString root;
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement && root.isEmpty())
        root = xml.name().toString();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString();
    EXPECT_EQ(root, QStringLiteral("qgis"));
  }
  EXPECT_NE(qml["YAZI"].find("labelsEnabled=\"1\""), std::string::npos);
  EXPECT_NE(qml["YAZI"].find("fieldName=\"text\""), std::string::npos);
  EXPECT_NE(qml["KARIŞIK_daire"].find("2 * abs(&quot;radius&quot;)"), std::string::npos);
  EXPECT_NE(qml["PARSEL"].find("outline_color\" value=\"255,0,0,255\""), std::string::npos);
}

// A text keeps its angle and justification through a save, as every other field.
TEST(GeoPackageLayers, TextsKeepTheirAngleAndJustification) {
  QTemporaryDir dir;
  for (const char* name : {"d.gpkg", "d.geojson"}) {
    SCOPED_TRACE(name);
    const QString path = dir.filePath(QString::fromLatin1(name));
    SaveDrawing(Drawing(), path);
    const Document read = LoadDrawing(path);
    const ObjectData* text = nullptr;
    for (const auto& slot : read.Objects()) {
      if (slot && slot->kind == host::kTextKind) text = &*slot;
    }
    ASSERT_NE(text, nullptr);
    EXPECT_DOUBLE_EQ(text->angle, 30);
    EXPECT_EQ(text->justification, QStringLiteral("C"));
  }
}

}  // namespace
}  // namespace parvex::drawing
