/*
 * Drives the `parvex drawing import` command end to end and checks both its console output and the
 * drawing it writes. Import builds the command line, and OnLayer reads the result back through
 * LoadDrawing by keeping the objects that sit at the index of a named layer. The first test
 * imports real parcel and building fixtures into one file. The second writes a small GeoJSON whose
 * features each trip one warning. The third checks refusals. Exit code 1 marks input the program
 * will not take and 2 a malformed command line, and in every refusal the output file is either
 * left as it was or never created.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "cli/CliRunner.h"
#include "drawing/formats/DrawingFile.h"

namespace {

using parvex::cli::test::CliRun;
using parvex::cli::test::Parvex;
using parvex::drawing::Document;
using parvex::drawing::LoadDrawing;

// Both fixture paths are joined at compile time to the PARVEX_FIXTURES directory. The tests below
// expect the parcels to carry the fields section and numero and the system EPSG:2154.
const QString kParcels = QStringLiteral(PARVEX_FIXTURES "/terresdebord_parcelles.geojson");
const QString kBuildings = QStringLiteral(PARVEX_FIXTURES "/terresdebord_binalar.geojson");

// Every call passes the target layer and the name template; extra flags such as --append are
// appended after the fixed arguments.
CliRun Import(const QString& in, const QString& out, const QString& layer,
              const QString& name_template, const QStringList& more = {}) {
  return Parvex(QStringList{QStringLiteral("drawing"), QStringLiteral("import"), in, out,
                            QStringLiteral("--layer"), layer, QStringLiteral("--name"),
                            name_template} +
                more);
}

// Looks up the layer index once and keeps, in the document's own order, the non-empty objects
// whose layer equals it. The pointers refer into document, so document must outlive the returned
// vector.
std::vector<const parvex::drawing::ObjectData*> OnLayer(const Document& document,
                                                        const QString& layer) {
  std::vector<const parvex::drawing::ObjectData*> found;
  const int index = document.FindLayer(layer);
  for (const auto& object : document.Objects()) {
    if (object && object->layer == index) found.push_back(&*object);
  }
  return found;
}

// Land-register parcels with their section and number in fields become named outlines of the
// parcel layer, and the buildings go onto their own layer of the same drawing.
TEST(DrawingImport, NamesParcelsFromFieldsAndAppendsFurtherLayers) {
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("proje.gpkg"));
  // The output does not exist yet, so this first import creates it without needing --append.
  const CliRun parcels =
      Import(kParcels, out, QStringLiteral("PARSEL"), QStringLiteral("{section}/{numero}"));
  ASSERT_EQ(parcels.exit_code, 0) << parcels.err.toStdString();
  EXPECT_TRUE(parcels.err.isEmpty()) << parcels.err.toStdString();
  // The summary line quotes the input and output paths exactly as they were passed, so it is built
  // from the same strings.
  EXPECT_EQ(
      parcels.out,
      QStringLiteral("imported 20 objects from %1 onto layer 'PARSEL' of %2\n").arg(kParcels, out));
  Document document = LoadDrawing(out);
  EXPECT_EQ(document.Crs(), QStringLiteral("EPSG:2154"));
  const auto outlines = OnLayer(document, QStringLiteral("PARSEL"));
  ASSERT_EQ(outlines.size(), 20u);
  // The name comes from the template: section A and numero 1225 give "A/1225".
  EXPECT_EQ(outlines.front()->name, QStringLiteral("A/1225"));
  EXPECT_TRUE(outlines.front()->IsClosed());
  EXPECT_EQ(outlines.front()->path.front(), (parvex::drawing::Vertex{6906683.436, 560252.897}));
  // Holes are summed over all twenty outlines, which between them must hold exactly one inner
  // ring.
  int holes = 0;
  for (const auto* outline : outlines) holes += static_cast<int>(outline->holes.size());
  EXPECT_EQ(holes, 1);

  // Without --append an existing drawing is left alone.
  const CliRun again = Import(kBuildings, out, QStringLiteral("BINA"), QStringLiteral("B{type}"));
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_TRUE(again.err.contains(QStringLiteral("--append"))) << again.err.toStdString();
  EXPECT_EQ(LoadDrawing(out).ObjectCount(), 20);

  // With --append the buildings land on a new layer beside PARSEL, and the file as it was before
  // is kept next to it with a .bak suffix.
  const CliRun buildings = Import(kBuildings, out, QStringLiteral("BINA"),
                                  QStringLiteral("B{type}"), {QStringLiteral("--append")});
  ASSERT_EQ(buildings.exit_code, 0) << buildings.err.toStdString();
  document = LoadDrawing(out);
  EXPECT_EQ(OnLayer(document, QStringLiteral("PARSEL")).size(), 20u);
  EXPECT_EQ(OnLayer(document, QStringLiteral("BINA")).size(), 181u);
  EXPECT_TRUE(QFile::exists(out + QStringLiteral(".bak")));
}

// What a surveyor has to look at is named feature by feature: a parcel without its number is
// left out, a parcel in two parts becomes two outlines of its name, a name given twice is said.
TEST(DrawingImport, NamesFeaturesLeftOutSplitOrNamedTwice) {
  QTemporaryDir dir;
  const QString in = dir.filePath(QStringLiteral("tapu.geojson"));
  {
    QFile file(in);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each of the five features trips one case: 1 is plain, 2 has a null number, 3 is a
    // MultiPolygon of two parts, 4 repeats the name of 1, and 5 has no geometry.
    file.write(R"({"type": "FeatureCollection",
      "crs": {"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::5254"}},
      "features": [
      {"type": "Feature", "id": 1, "properties": {"ADA": 101, "PARSEL": 5.0},
       "geometry": {"type": "Polygon", "coordinates": [[[0, 0], [0, 10], [10, 10], [10, 0], [0, 0]]]}},
      {"type": "Feature", "id": 2, "properties": {"ADA": 101, "PARSEL": null},
       "geometry": {"type": "Polygon", "coordinates": [[[20, 0], [20, 10], [30, 10], [30, 0], [20, 0]]]}},
      {"type": "Feature", "id": 3, "properties": {"ADA": 101, "PARSEL": 6.5},
       "geometry": {"type": "MultiPolygon", "coordinates": [[[[40, 0], [40, 10], [50, 10], [40, 0]]],
                                                           [[[60, 0], [60, 10], [70, 10], [60, 0]]]]}},
      {"type": "Feature", "id": 4, "properties": {"ADA": 101, "PARSEL": 5},
       "geometry": {"type": "Polygon", "coordinates": [[[80, 0], [80, 10], [90, 10], [90, 0], [80, 0]]]}},
      {"type": "Feature", "id": 5, "properties": {"ADA": 102, "PARSEL": 1}, "geometry": null}
    ]})");
  }
  const QString out = dir.filePath(QStringLiteral("out.gpkg"));
  // Whole numbers are written without a fractional part: ADA 101 and PARSEL 5.0 give "101/5",
  // while PARSEL 6.5 gives "101/6.5".
  const CliRun run = Import(in, out, QStringLiteral("PARSEL"), QStringLiteral("{ADA}/{PARSEL}"));
  ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
  const QString warning = QStringLiteral("warning: %1: ").arg(in);
  // Warnings come in feature order, each prefixed with the input path. A null field or a missing
  // geometry drops the feature, while extra parts and a repeated name are only reported.
  EXPECT_EQ(run.err,
            warning + "feature 2 has no value in the field 'PARSEL': left out\n" + warning +
                "feature 3 (name '101/6.5') has 2 parts: drawn as 2 objects of that name\n" +
                warning +
                "feature 4 (name '101/5'): the layer 'PARSEL' already holds an object of that "
                "name\n" +
                warning + "feature 5 (name '102/1') has no geometry: left out\n");
  // Four objects result: feature 1, the two parts of feature 3, and feature 4. Features 2 and 5
  // are the two left out.
  EXPECT_TRUE(run.out.contains(QStringLiteral("imported 4 objects")) &&
              run.out.contains(QStringLiteral("(2 features left out)")))
      << run.out.toStdString();
  const Document document = LoadDrawing(out);
  const auto outlines = OnLayer(document, QStringLiteral("PARSEL"));
  ASSERT_EQ(outlines.size(), 4u);
  QStringList names;
  for (const auto* outline : outlines) names << outline->name;
  EXPECT_EQ(names, (QStringList{QStringLiteral("101/5"), QStringLiteral("101/6.5"),
                                QStringLiteral("101/6.5"), QStringLiteral("101/5")}));
  // outlines[2] is the second part of feature 3, whose ring starts at GeoJSON [60, 0]; the vertex
  // holds those two numbers in the other order.
  EXPECT_EQ(outlines[2]->path.front(), (parvex::drawing::Vertex{0, 60}));

  // The same parcels in another system, or in longitude and latitude, do not join the drawing.
  const QString lonlat = dir.filePath(QStringLiteral("lonlat.geojson"));
  {
    QFile file(lonlat);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"type": "FeatureCollection", "features": [
      {"type": "Feature", "properties": {"ADA": 1, "PARSEL": 1},
       "geometry": {"type": "Point", "coordinates": [29.1, 40.9]}}]})");
  }
  // The parcel fixture is refused because its EPSG:2154 does not match the drawing's EPSG:5254.
  // The file with no crs member is refused because its coordinates are longitudes and latitudes.
  // --append is passed, so the refusal for an existing file is not what either of them meets.
  for (const auto& [file, cause] :
       {std::pair{kParcels,
                  "its coordinate reference system EPSG:2154 is not the drawing's "
                  "EPSG:5254"},
        std::pair{lonlat, "its coordinates are longitudes and latitudes"}}) {
    const CliRun refused = Import(
        file, out, QStringLiteral("PARSEL"),
        file == kParcels ? QStringLiteral("{section}/{numero}") : QStringLiteral("{ADA}/{PARSEL}"),
        {QStringLiteral("--append")});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("parvex: cannot import '%1': ").arg(file)))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QLatin1String(cause))) << refused.err.toStdString();
  }
  // Both refusals leave the drawing at its four objects.
  EXPECT_EQ(LoadDrawing(out).ObjectCount(), 4);
}

// Every case fails before anything is written, so one output path serves all of them and must
// still be absent after each.
TEST(DrawingImport, RefusalsNameTheFileAndTheCause) {
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("out.gpkg"));
  struct Case {
    QString name_template;
    QStringList more;
    int exit_code;
    QString message;
  };
  // Exit code 1 covers a source that lacks the named field or layer, and its message names the
  // file. Exit code 2 covers a malformed template or an unknown option, and its message names the
  // template or the option instead.
  const std::vector<Case> cases = {
      {QStringLiteral("{ADA}/{numero}"),
       {},
       1,
       QStringLiteral("parvex: cannot import '%1': the layer 'cadastre27parcelles_3' has no field "
                      "'ADA' (its fields: id, section, numero)\n")
           .arg(kParcels)},
      {QStringLiteral("{section}/{numero}"),
       {QStringLiteral("--source"), QStringLiteral("yok")},
       1,
       QStringLiteral("parvex: cannot import '%1': it has no layer 'yok'\n").arg(kParcels)},
      {QStringLiteral("{section/{numero}"),
       {},
       2,
       QStringLiteral("the name template '{section/{numero}' names no field between '{' and '}'")},
      {QStringLiteral("{section}/{numero"),
       {},
       2,
       QStringLiteral("the name template '{section}/{numero' has a '{' without its '}'")},
      {QStringLiteral("{section}/{numero}"),
       {QStringLiteral("--json")},
       2,
       QStringLiteral("unknown option '--json'")},
  };
  for (const Case& c : cases) {
    // The trace labels a failure with its template; the --source and --json rows share one
    // template, so they are told apart by their messages.
    SCOPED_TRACE(c.name_template.toStdString());
    const CliRun run = Import(kParcels, out, QStringLiteral("PARSEL"), c.name_template, c.more);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
  }
}

}  // namespace
