#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "drawing/formats/DrawingFile.h"

namespace {

struct CliRun {
  int exit_code = -1;
  QString out;
  QString err;
};

CliRun Parvex(const QStringList& args, const QString& locale = {}) {
  QProcess process;
  if (!locale.isEmpty()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.insert(QStringLiteral("LANG"), locale);
    process.setProcessEnvironment(environment);
  }
  process.start(QStringLiteral(PARVEX_CLI), args);
  EXPECT_TRUE(process.waitForFinished(60000));
  return CliRun{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
}

const QString kDxf = QStringLiteral(PARVEX_FIXTURES "/exchange_r12.dxf");

TEST(DrawingCommand, InfoListsLayersWithCountsByKindAndTheExtent) {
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
  EXPECT_EQ(row(QStringLiteral("PARSEL")).mid(3).join(QLatin1Char(' ')),
            QStringLiteral("0 0 0 0 0 2 0 2"));
  EXPECT_EQ(row(QStringLiteral("AGAC")).mid(3).join(QLatin1Char(' ')),
            QStringLiteral("0 0 1 0 1 0 0 2"));
}

TEST(DrawingCommand, InfoAsJson) {
  const CliRun run =
      Parvex({QStringLiteral("drawing"), QStringLiteral("info"), QStringLiteral("--json"), kDxf});
  ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
  const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8()).object();
  EXPECT_EQ(root.value(QStringLiteral("objects")).toInt(), 10);
  const QJsonObject extent = root.value(QStringLiteral("extent")).toObject();
  EXPECT_DOUBLE_EQ(extent.value(QStringLiteral("min_x")).toDouble(), 4519950);
  EXPECT_DOUBLE_EQ(extent.value(QStringLiteral("max_y")).toDouble(), 420100);
  const QJsonArray layers = root.value(QStringLiteral("layers")).toArray();
  ASSERT_EQ(layers.size(), 6);
  const QJsonObject texts = layers[5].toObject();
  EXPECT_EQ(texts.value(QStringLiteral("index")).toInt(), 5);
  EXPECT_EQ(texts.value(QStringLiteral("name")).toString(), QStringLiteral("YAZI"));
  EXPECT_EQ(
      texts.value(QStringLiteral("objects")).toObject().value(QStringLiteral("texts")).toInt(), 2);
}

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
  const std::vector<Case> cases = {
      {{QStringLiteral("info"), missing},
       1,
       QStringLiteral("parvex: cannot read '%1': no such file\n").arg(missing)},
      {{QStringLiteral("info"), garbage},
       1,
       QStringLiteral("parvex: cannot read '%1': not a readable GeoPackage file").arg(garbage)},
      {{QStringLiteral("convert"), kDxf, out_pdf}, 1, QStringLiteral("unknown file type '.pdf'")},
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
    const CliRun run = Parvex(QStringList{QStringLiteral("drawing")} + c.args);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
  }
  EXPECT_FALSE(QFile::exists(out_pdf));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.dxf"))));
}

}  // namespace
