/*
 * Tests the `drawing` command of the built `parvex` program, run through `Parvex`, against the
 * fixture DXF and small drawings the tests make. The `info`, `convert` and `check` subcommands are
 * checked in their text and JSON forms, and converted files are read back with `LoadDrawing` to
 * compare them with their source. Failing invocations must exit with 1 for a file problem or 2 for
 * a bad command line, leave standard output empty, put their message on standard error and leave
 * no output file behind. Tests that write files each use their own temporary folder, so no test
 * depends on another.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "cli/CliRunner.h"
#include "drawing/formats/DrawingFile.h"

namespace {

using parvex::cli::test::CliRun;
using parvex::cli::test::Parvex;

// The path is fixed at compile time by PARVEX_FIXTURES; the counts below (10 objects, 6 layers,
// the extent) are those of this file.
const QString kDxf = QStringLiteral(PARVEX_FIXTURES "/exchange_r12.dxf");

TEST(DrawingCommand, InfoListsLayersWithCountsByKindAndTheExtent) {
  // Run under a Turkish locale, yet the extent is still expected with a point before its decimals,
  // so the output must not follow the locale's number format.
  const CliRun run = Parvex({QStringLiteral("drawing"), QStringLiteral("info"), kDxf},
                            QStringLiteral("tr_TR.UTF-8"));
  ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("objects: 10\n"))) << run.out.toStdString();
  // The circle of radius 2.5 at easting 420050 reaches no further than the roads at 420100.
  EXPECT_TRUE(run.out.contains(QStringLiteral(
      "extent: X (northing) 4519950.000 .. 4520000.000, Y (easting) 420000.000 .. 420100.000")))
      << run.out.toStdString();
  const QStringList lines = run.out.split(QLatin1Char('\n'));
  // Finds the line whose second whitespace-separated cell is `name`: the header row (second cell
  // "name") or a layer row (index, then name). With no match it returns an empty list, so the
  // comparison fails on an empty string instead of indexing out of range.
  const auto row = [&](const QString& name) {
    for (const QString& line : lines) {
      const QStringList cells = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
      if (cells.size() > 1 && cells[1] == name) return cells;
    }
    return QStringList{};
  };
  EXPECT_EQ(row(QStringLiteral("name")).join(QLatin1Char(' ')),
            QStringLiteral(
                "index name colour points lines circles texts polylines outlines sheets total"));
  // `mid(3)` drops index, name and colour, leaving the eight counts in header order: PARSEL has 2
  // outlines and a total of 2.
  EXPECT_EQ(row(QStringLiteral("PARSEL")).mid(3).join(QLatin1Char(' ')),
            QStringLiteral("0 0 0 0 0 2 0 2"));
  // Read in header order, AGAC holds one circle and one polyline, a total of 2.
  EXPECT_EQ(row(QStringLiteral("AGAC")).mid(3).join(QLatin1Char(' ')),
            QStringLiteral("0 0 1 0 1 0 0 2"));
}

// No locale is given here; the JSON carries the same numbers as the text form.
TEST(DrawingCommand, InfoAsJson) {
  const CliRun run =
      Parvex({QStringLiteral("drawing"), QStringLiteral("info"), QStringLiteral("--json"), kDxf});
  ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
  const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8()).object();
  EXPECT_EQ(root.value(QStringLiteral("objects")).toInt(), 10);
  const QJsonObject extent = root.value(QStringLiteral("extent")).toObject();
  // `min_x` is the northing minimum and `max_y` the easting maximum of the text extent above.
  EXPECT_DOUBLE_EQ(extent.value(QStringLiteral("min_x")).toDouble(), 4519950);
  EXPECT_DOUBLE_EQ(extent.value(QStringLiteral("max_y")).toDouble(), 420100);
  const QJsonArray layers = root.value(QStringLiteral("layers")).toArray();
  ASSERT_EQ(layers.size(), 6);
  // The sixth layer is YAZI; its `index` field matches its place in the array, and it holds the 2
  // texts.
  const QJsonObject texts = layers[5].toObject();
  EXPECT_EQ(texts.value(QStringLiteral("index")).toInt(), 5);
  EXPECT_EQ(texts.value(QStringLiteral("name")).toString(), QStringLiteral("YAZI"));
  EXPECT_EQ(
      texts.value(QStringLiteral("objects")).toObject().value(QStringLiteral("texts")).toInt(), 2);
}

// The output format follows the `.gpkg` extension. Comparing the layer name at index 4 and the
// kind and path of object 6 checks that layer order and object order survive the conversion.
TEST(DrawingCommand, ConvertWritesTheFormatOfTheExtension) {
  QTemporaryDir dir;
  const QString gpkg = dir.filePath(QStringLiteral("out.gpkg"));
  const CliRun run = Parvex({QStringLiteral("drawing"), QStringLiteral("convert"), kDxf, gpkg});
  ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
  const auto original = parvex::drawing::LoadDrawing(kDxf);
  const auto converted = parvex::drawing::LoadDrawing(gpkg);
  EXPECT_EQ(converted.ObjectCount(), original.ObjectCount());
  EXPECT_EQ(converted.LayerAt(4)->name, QStringLiteral("AGAC"));
  EXPECT_EQ(converted.ObjectAt(6)->kind, original.ObjectAt(6)->kind);
  EXPECT_EQ(converted.ObjectAt(6)->path, original.ObjectAt(6)->path);
}

TEST(DrawingCommand, FailuresExitNonZeroWithOneMessage) {
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("missing.gpkg"));
  const QString garbage = dir.filePath(QStringLiteral("garbage.gpkg"));
  {
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database");
  }
  const QString out_pdf = dir.filePath(QStringLiteral("out.pdf"));
  struct Case {
    QStringList args;
    int exit_code;
    QString message;
  };
  // Messages are matched as substrings; those ending in a newline also require that nothing
  // follows on that line of standard error.
  const std::vector<Case> cases = {
      {{QStringLiteral("info"), missing},
       1,
       QStringLiteral("parvex: cannot read '%1': no such file\n").arg(missing)},
      {{QStringLiteral("info"), garbage},
       1,
       QStringLiteral("parvex: cannot read '%1': not a readable GeoPackage file").arg(garbage)},
      {{QStringLiteral("convert"), kDxf, out_pdf}, 1, QStringLiteral("unknown file type '.pdf'")},
      {{QStringLiteral("convert"), kDxf, dir.path()},
       1,
       QStringLiteral("parvex: cannot write '%1': it is a folder\n").arg(dir.path())},
      {{QStringLiteral("convert"), missing, dir.filePath(QStringLiteral("x.dxf"))},
       1,
       QStringLiteral("no such file")},
      {{QStringLiteral("convert"), kDxf},
       2,
       QStringLiteral("'convert' takes an input and an output file")},
      {{QStringLiteral("info"), kDxf, QStringLiteral("--xml")},
       2,
       QStringLiteral("unknown option '--xml'")},
      {{QStringLiteral("draw")}, 2, QStringLiteral("unknown subcommand 'draw'")},
      {{}, 2, QStringLiteral("missing subcommand")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    // Every case is prefixed with `drawing`, so the empty argument list runs bare `parvex
    // drawing`.
    const CliRun run = Parvex(QStringList{QStringLiteral("drawing")} + c.args);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
  }
  // Neither refused conversion may leave its output file behind.
  EXPECT_FALSE(QFile::exists(out_pdf));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.dxf"))));
}

TEST(DrawingCommand, CheckListsFaultyOutlinesByLayerPositionAndName) {
  QTemporaryDir dir;
  parvex::drawing::Document document;
  // Outlines are closed polylines (flags 1) on the single layer PARSEL.
  const int layer = document.AddLayer(QStringLiteral("PARSEL"), 1);
  auto outline = [&](const QString& name, parvex::drawing::Path path) {
    parvex::drawing::ObjectData object;
    object.kind = parvex::host::kPolylineKind;
    object.flags = 1;
    object.layer = layer;
    object.name = name;
    object.path = std::move(path);
    document.AddObject(object);
  };
  // A plain square; saved alone, it makes the sound file.
  outline(QStringLiteral("101/1"), {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  const QString sound = dir.filePath(QStringLiteral("sound.gpkg"));
  parvex::drawing::SaveDrawing(document, sound);
  // In this vertex order the edge (0,30)-(30,20), y = 30 - x/3, crosses the closing edge
  // (30,30)-(0,20), y = 20 + x/3, at x = 15, y = 25, the point expected below. Saving again writes
  // both outlines to the faulty file.
  outline(QStringLiteral("101/2"), {{0, 20}, {0, 30}, {30, 20}, {30, 30}});
  const QString faulty = dir.filePath(QStringLiteral("faulty.gpkg"));
  parvex::drawing::SaveDrawing(document, faulty);

  const CliRun clean = Parvex({QStringLiteral("drawing"), QStringLiteral("check"), sound},
                              QStringLiteral("tr_TR.UTF-8"));
  // Status 0 means no findings; the faulty file below gives status 1.
  EXPECT_EQ(clean.exit_code, 0) << clean.err.toStdString();
  EXPECT_TRUE(clean.out.contains(QStringLiteral("no faulty outlines"))) << clean.out.toStdString();

  const CliRun text = Parvex({QStringLiteral("drawing"), QStringLiteral("check"), faulty},
                             QStringLiteral("tr_TR.UTF-8"));
  EXPECT_EQ(text.exit_code, 1);
  const QStringList lines = text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Three lines: a first line that is not checked, the column header, and the one finding.
  ASSERT_EQ(lines.size(), 3) << text.out.toStdString();
  EXPECT_EQ(lines[1].split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 4).join(QLatin1Char(' ')),
            QStringLiteral("layer position name problem"));
  // 101/2, the second outline on its layer, is reported at position 1, followed by the crossing
  // point and the problem's description.
  EXPECT_EQ(lines[2].split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' ')),
            QStringLiteral("PARSEL 1 101/2 self-intersecting 15.000 25.000 Self-intersection"));

  const CliRun json = Parvex(
      {QStringLiteral("drawing"), QStringLiteral("check"), faulty, QStringLiteral("--json")});
  EXPECT_EQ(json.exit_code, 1);
  const QJsonArray findings = QJsonDocument::fromJson(json.out.toUtf8())
                                  .object()
                                  .value(QLatin1String("findings"))
                                  .toArray();
  // The JSON lists the same single finding, with its crossing point as numbers.
  ASSERT_EQ(findings.size(), 1) << json.out.toStdString();
  const QJsonObject finding = findings[0].toObject();
  EXPECT_EQ(finding.value(QLatin1String("layer")).toString(), QStringLiteral("PARSEL"));
  EXPECT_EQ(finding.value(QLatin1String("position")).toInt(), 1);
  EXPECT_EQ(finding.value(QLatin1String("name")).toString(), QStringLiteral("101/2"));
  EXPECT_EQ(finding.value(QLatin1String("problem")).toString(),
            QStringLiteral("self-intersecting"));
  EXPECT_DOUBLE_EQ(finding.value(QLatin1String("x")).toDouble(), 15.0);
  EXPECT_DOUBLE_EQ(finding.value(QLatin1String("y")).toDouble(), 25.0);
}

// The sample of two neighbourhoods numbers its parcels again from 101/1 in the second: on the
// parcel layer no name is carried twice within a neighbourhood.
TEST(DrawingCommand, CheckCountsNamesWithinEachNeighbourhood) {
  QTemporaryDir dir;
  ASSERT_EQ(Parvex({QStringLiteral("sample"), dir.path(), QStringLiteral("--blocks"),
                    QStringLiteral("1"), QStringLiteral("--neighbourhoods"), QStringLiteral("2")})
                .exit_code,
            0);
  const QString drawing = dir.filePath(QStringLiteral("sample.gpkg"));
  // Every check is limited to the PARSEL layer; `extra` adds the neighbourhood option.
  const auto check = [&](const QStringList& extra) {
    return Parvex(QStringList{QStringLiteral("drawing"), QStringLiteral("check"), drawing,
                              QStringLiteral("--layers"), QStringLiteral("PARSEL")} +
                  extra);
  };
  const CliRun clean = check({});
  EXPECT_EQ(clean.exit_code, 0) << clean.out.toStdString();
  EXPECT_TRUE(clean.out.contains(QStringLiteral("no faulty outlines"))) << clean.out.toStdString();
  // Counted over the whole drawing (layer "0" holds no outline), each name of the second
  // neighbourhood is a duplicate.
  const CliRun whole = check({QStringLiteral("--neighbourhoods"), QStringLiteral("0")});
  EXPECT_EQ(whole.exit_code, 1);
  EXPECT_EQ(whole.out.count(QRegularExpression(QStringLiteral(" 101/1 +duplicate name "))), 2)
      << whole.out.toStdString();
  // Naming a neighbourhood layer the drawing lacks is a command line error with status 2, not a
  // finding.
  const CliRun missing = check({QStringLiteral("--neighbourhoods"), QStringLiteral("YOK")});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_TRUE(missing.err.contains(QStringLiteral("the drawing has no layer 'YOK'")))
      << missing.err.toStdString();
}

TEST(DrawingCommand, ConvertDeclaresTheReferenceSystemGiven) {
  QTemporaryDir dir;
  const QString in = dir.filePath(QStringLiteral("in.gpkg"));
  const QString out = dir.filePath(QStringLiteral("out.gpkg"));
  ASSERT_EQ(Parvex({QStringLiteral("drawing"), QStringLiteral("convert"), kDxf, in}).exit_code, 0);
  // Converting from the DXF without `--crs` declares no reference system, so the file written here
  // has an empty one.
  EXPECT_TRUE(parvex::drawing::LoadDrawing(in).Crs().isEmpty());
  const CliRun run = Parvex({QStringLiteral("drawing"), QStringLiteral("convert"), in, out,
                             QStringLiteral("--crs"), QStringLiteral("EPSG:5254")});
  ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
  // The run repeats the declared system in its output.
  EXPECT_TRUE(run.out.contains(QStringLiteral("EPSG:5254"))) << run.out.toStdString();
  EXPECT_EQ(parvex::drawing::LoadDrawing(out).Crs(), QStringLiteral("EPSG:5254"));
  // Converting again without --crs keeps the system the file has.
  const QString copy = dir.filePath(QStringLiteral("copy.gpkg"));
  ASSERT_EQ(Parvex({QStringLiteral("drawing"), QStringLiteral("convert"), out, copy}).exit_code, 0);
  EXPECT_EQ(parvex::drawing::LoadDrawing(copy).Crs(), QStringLiteral("EPSG:5254"));

  // Refused: a name not in EPSG form, an EPSG code the command does not accept, and `--crs`
  // without a value; each must exit 2 and write no `bad.gpkg`.
  for (const QStringList& bad :
       {QStringList{QStringLiteral("--crs"), QStringLiteral("WGS84")},
        QStringList{QStringLiteral("--crs"), QStringLiteral("EPSG:999999")},
        QStringList{QStringLiteral("--crs")}}) {
    const CliRun refused = Parvex(QStringList{QStringLiteral("drawing"), QStringLiteral("convert"),
                                              in, dir.filePath(QStringLiteral("bad.gpkg"))} +
                                  bad);
    EXPECT_EQ(refused.exit_code, 2) << bad.join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("bad.gpkg"))));
  }
}

}  // namespace
