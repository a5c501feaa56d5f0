/*
 * Drives the report command end to end from the command line, under the Turkish locale, on a
 * three-block SQLite sample that each fixture test builds in its own temporary folder. A test
 * first runs operations on the drawing, sometimes edits the drawing or the project directly
 * through SQL to plant what the sample lacks, then runs report and reads its outputs back. The CSV
 * is parsed by hand, the GeoPackages through GDAL and SQL, the HTML pages as strict XML, and the
 * QGIS project out of its zip archive; the PDF's header is checked too. Other tests cover the
 * reference system chosen, an incomplete project, refused input, and the cleanup of staging
 * folders left by a killed report.
 */
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include "cli/CliRunner.h"
#include "report/Report.h"
#include "report/WriteReport.h"

namespace {

using parvex::cli::test::CliRun;

// Under the Turkish locale, as in CI: the CSV and GeoPackage must not follow it.
CliRun Parvex(const QStringList& args) {
  // The Turkish locale writes decimal commas, so dots in the CSV and real numbers in the
  // GeoPackage show the outputs do not follow it.
  return parvex::cli::test::Parvex(args, QStringLiteral("tr_TR.UTF-8"));
}

// Returns an empty string when the file cannot be opened, so a missing page shows up in the
// content checks rather than here.
QString Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

/// Runs SQL on an SQLite file (a project or a GeoPackage).
void Sql(const QString& file, const QStringList& statements) {
  // The connection uses a fixed name and is opened inside a block, so the QSqlDatabase handle is
  // gone before removeDatabase runs; Qt otherwise warns that the connection is still in use. A
  // failing ASSERT only returns from this helper, and the calling test carries on.
  const QString connection = QStringLiteral("report-test");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(file);
    ASSERT_TRUE(db.open());
    for (const QString& statement : statements) {
      QSqlQuery query(db);
      ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
    }
  }
  QSqlDatabase::removeDatabase(connection);
}

/// A three-block sample project (its planted faults leave a finding of every kind) with the
/// operations that leave findings run on it.
class ReportCommandTest : public ::testing::Test {
 protected:
  // The sample command writes sample.gpkg and PVX_SAMPLE.sqlite into dir, the files Drawing and
  // Project name. Each test gets a fresh copy, since gtest builds a new fixture per test.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(Parvex({QStringLiteral("sample"), dir.path(), QStringLiteral("--blocks"),
                      QStringLiteral("3")})
                  .exit_code,
              0);
  }
  // For SQLite, the instance is a folder, and the project inside it is PVX_SAMPLE.sqlite.
  QString Instance() const { return QStringLiteral("sqlite://") + dir.path(); }
  QString Drawing() const { return dir.filePath(QStringLiteral("sample.gpkg")); }
  QString Project() const { return dir.filePath(QStringLiteral("PVX_SAMPLE.sqlite")); }
  // The run command on the fixture's drawing and project with --yes, plus the test's extra
  // options; later checks on Drawing() show it changes that file in place.
  CliRun Run(const QStringList& extra) {
    return Parvex(QStringList{QStringLiteral("run"), QStringLiteral("--drawing"), Drawing(),
                              QStringLiteral("--project"), QStringLiteral("PVX_SAMPLE"),
                              QStringLiteral("--instance"), Instance(), QStringLiteral("--yes")} +
                  extra);
  }
  // The report command writing into out, with the fixture's drawing, project and instance.
  CliRun Report(const QString& out, const QStringList& extra = {}) {
    return Parvex(QStringList{QStringLiteral("report"), QStringLiteral("--drawing"), Drawing(),
                              QStringLiteral("--project"), QStringLiteral("PVX_SAMPLE"),
                              QStringLiteral("--instance"), Instance(), QStringLiteral("--out"),
                              out} +
                  extra);
  }
  /// The batch and the operations outside it that leave findings (corner points removed first),
  /// then what the sample lacks written as the operations would: a scale for every parcel (one
  /// parcel's area far off its register area), a building left outside its parcel and a boundary
  /// without type.
  void RunEverything() {
    // The full batch runs before anything is edited. ORDER BY pos LIMIT 10 deletes the same ten
    // YENI_NOKTA objects on every run of the test. MIN(ID) and ORDER BY K.ID LIMIT 1 likewise pin
    // the single parcel, building and neighbour row the project edits touch.
    ASSERT_EQ(Run({}).exit_code, 0);
    // Corners lose their points.
    Sql(Drawing(), {QStringLiteral("DELETE FROM objects WHERE pos IN (SELECT pos FROM objects "
                                   "WHERE layer = 'YENI_NOKTA' ORDER BY pos LIMIT 10)")});
    ASSERT_EQ(Run({QStringLiteral("--ops"), QStringLiteral("mukerrer,noktalar")}).exit_code, 0);
    // These edits come after the last run. OLCEK and MESKUN are set on every parcel, while only
    // the lowest-ID parcel of PARSELTIP 1 has its YUZOLCUM raised by 250.
    Sql(Project(),
        {QStringLiteral("UPDATE tblParsel SET OLCEK = 1000, MESKUN = 1"),
         QStringLiteral("UPDATE tblParsel SET YUZOLCUM = YUZOLCUM + 250 WHERE ID = "
                        "(SELECT MIN(ID) FROM tblParsel WHERE PARSELTIP = 1)"),
         QStringLiteral(
             "UPDATE tblBina SET PARSELICIALAN = 0 WHERE ID = (SELECT MIN(ID) FROM tblBina)"),
         QStringLiteral("UPDATE tblParselKomsu SET SINIRTIP = 0 WHERE ID IN (SELECT K.ID FROM "
                        "tblParselKomsu K JOIN tblParsel P ON P.ID = K.PARSELID WHERE "
                        "P.PARSELTIP = 1 AND K.TIP = 1 ORDER BY K.ID LIMIT 1)")});
  }
  // Removed with its contents when the fixture is destroyed.
  QTemporaryDir dir;
};

// The CSV columns the tests check. ayrinti, kaynak, mahalle_kodu and mahalle are skipped; placed
// holds raporda, easting holds dogu_y and northing holds kuzey_x.
struct CsvFinding {
  QString id, kind, code, rule, block, parcel, value, tolerance, unit, placed, easting, northing;
};

// Checks the byte-order mark, drops its three bytes, splits on CRLF and expects the exact header
// before reading rows. Fields are split on every ';' with no quote handling, so a row whose text
// held a semicolon would fail the count of 16 and be skipped after the failure is reported.
std::vector<CsvFinding> ReadCsv(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  const QString text = QString::fromUtf8(bytes.mid(3));
  QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // The easting before the northing, each named as such; the neighbourhood's code and name last.
  EXPECT_EQ(lines.takeFirst(),
            QStringLiteral("no;tur;kural_kodu;kural;ada;parsel;deger;tecviz;birim;ayrinti;kaynak;"
                           "raporda;dogu_y;kuzey_x;mahalle_kodu;mahalle"));
  std::vector<CsvFinding> rows;
  for (const QString& line : lines) {
    const QStringList f = line.split(u';');
    EXPECT_EQ(f.size(), 16) << line.toStdString();
    if (f.size() != 16) continue;
    // Fields 9 and 10 and the last two are not kept; fields 11 to 13 supply placed, easting and
    // northing.
    rows.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[11], f[12], f[13]});
  }
  return rows;
}

/// The kind of finding a code of column `tur` names.
parvex::report::FindingKind KindOf(const QString& code) {
  // Tries each kind in enum order until KindCode gives the code. An unknown code fails the test
  // but still returns UncoveredEdge, so the caller's remaining checks run.
  for (int k = 0; k < parvex::report::kFindingKinds; ++k) {
    const auto kind = static_cast<parvex::report::FindingKind>(k);
    if (parvex::report::KindCode(kind) == code) return kind;
  }
  ADD_FAILURE() << "unknown kind " << code.toStdString();
  return parvex::report::FindingKind::UncoveredEdge;
}

/// The srs_id of every geometry table of a GeoPackage.
QStringList SrsIds(const QString& path) {
  // Each entry reads "table srs_id", in table-name order. A file GDAL cannot open yields one entry
  // naming it, so the comparison fails with the path in view.
  GDALAllRegister();
  GDALDatasetUniquePtr ds(
      GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  QStringList found;
  if (!ds) return {QStringLiteral("cannot open ") + path};
  OGRLayer* ids = ds->ExecuteSQL(
      "SELECT table_name, srs_id FROM gpkg_geometry_columns ORDER BY table_name", nullptr, nullptr);
  for (auto& feature : *ids)
    found << QStringLiteral("%1 %2").arg(QString::fromUtf8(feature->GetFieldAsString(0)),
                                         QString::number(feature->GetFieldAsInteger(1)));
  ds->ReleaseResultSet(ids);
  return found;
}

/// The GeoPackage's findings: number → value (NaN when unset), and the number of shapes.
QMap<int, double> ReadGeoPackage(const QString& path, int& shapes) {
  // A repeated number is flagged, since each finding must appear once. A null deger becomes NaN so
  // the caller can tell it from zero, and shapes receives the feature count of bulgu_sekilleri.
  GDALAllRegister();
  QMap<int, double> found;
  std::unique_ptr<GDALDataset> ds(
      GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  EXPECT_TRUE(ds);
  if (!ds) return found;
  OGRLayer* layer = ds->GetLayerByName("bulgular");
  EXPECT_TRUE(layer);
  for (auto& feature : *layer) {
    const int id = feature->GetFieldAsInteger("no");
    EXPECT_FALSE(found.contains(id)) << id;
    found.insert(id, feature->IsFieldSetAndNotNull(feature->GetFieldIndex("deger"))
                         ? feature->GetFieldAsDouble("deger")
                         : std::nan(""));
  }
  shapes = static_cast<int>(ds->GetLayerByName("bulgu_sekilleri")->GetFeatureCount());
  return found;
}

/// An element and everything in it, from the reader's start element on, in a form that ignores
/// layout: attributes sorted, text without the blanks around it.
QString Canonical(QXmlStreamReader& xml) {
  // Starts on a start element and stops on its matching end element, tracked by depth, leaving the
  // reader there for the caller. Each start becomes "<name sorted attributes>", each end "</>",
  // and whitespace-only text is dropped. For example, <a y="2" x="1"> hi </a> gives "<a x=1
  // y=2>hi</>".
  QString form;
  int depth = 0;
  do {
    if (xml.isStartElement()) {
      ++depth;
      QStringList attributes;
      for (const QXmlStreamAttribute& a : xml.attributes())
        attributes << a.name().toString() + QLatin1Char('=') + a.value().toString();
      attributes.sort();
      form += QLatin1Char('<') + xml.name().toString() + QLatin1Char(' ') + attributes.join(u' ') +
              QLatin1Char('>');
    } else if (xml.isEndElement()) {
      --depth;
      form += QStringLiteral("</>");
    } else if (xml.isCharacters() && !xml.isWhitespace()) {
      form += xml.text().toString().trimmed();
    }
    if (depth > 0) xml.readNext();
  } while (depth > 0 && !xml.atEnd());
  return form;
}

/// The renderer and labeling of a style document (QML).
QString StyleOf(const QString& qml) {
  // Depth 2 is a direct child of the root element, and each such child is canonicalised whole.
  // Canonical consumes everything up to the child's end element, which this loop then never sees,
  // so the depth is lowered here instead.
  QXmlStreamReader xml(qml);
  QString style;
  int depth = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement()) --depth;
    if (!xml.isStartElement()) continue;
    if (++depth == 2) {
      style += Canonical(xml);
      --depth;
    }
  }
  return style;
}

/// What a report's QGIS project `proje.qgz` shows.
struct QgisProjectContent {
  QStringList files;                                    ///< in the archive
  QString crs;                                          ///< authority id, else the description
  std::vector<std::pair<QString, QStringList>> groups;  ///< names of the groups and their layers
  // source comes from the maplayer's datasource and tree_source from its layer-tree entry; style
  // is the canonical renderer-v2 and labeling.
  struct Layer {
    QString name, source, tree_source, style;
  };
  QMap<QString, Layer> layers;  ///< by name
  // xmin, ymin, xmax, ymax of the default view.
  std::array<double, 4> extent{};
};

// GDAL's /vsizip reads the archive in place: VSIReadDir lists its files and VSIIngestFile loads
// proje.qgs. path holds the open elements, so each match is made by parent path. For example, a
// layer-tree-layer only counts inside qgis/layer-tree-group/layer-tree-group.
QgisProjectContent ReadProject(const QString& report) {
  QgisProjectContent project;
  const QByteArray archive = "/vsizip/{" + (report + QStringLiteral("/proje.qgz}")).toUtf8();
  char** names = VSIReadDir(archive.constData());
  for (int i = 0; names && names[i]; ++i) project.files << QString::fromUtf8(names[i]);
  CSLDestroy(names);
  GByte* data = nullptr;
  vsi_l_offset size = 0;
  EXPECT_TRUE(VSIIngestFile(nullptr, (archive + "/proje.qgs").constData(), &data, &size, -1));
  // The QByteArray copies the buffer, so it can be freed on the next line.
  QXmlStreamReader xml(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
  VSIFree(data);
  QStringList path;                 // the open elements
  QHash<QString, QString> name_of;  // layer id -> name
  QString tree_group;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement()) {
      path.removeLast();
      continue;
    }
    if (!xml.isStartElement()) continue;
    const QString name = xml.name().toString();
    const auto attribute = [&](const char* a) {
      return xml.attributes().value(QLatin1String(a)).toString();
    };
    const QString parent = path.join(u'/');
    path << name;
    if (parent == QLatin1String("qgis/projectCrs/spatialrefsys") &&
        (name == QLatin1String("authid") || name == QLatin1String("description"))) {
      // readElementText consumes the element's end, which the loop never sees, so the path entry
      // is popped here. The first of authid and description met sets crs.
      const QString text = xml.readElementText();
      path.removeLast();
      if (project.crs.isEmpty()) project.crs = text;
    } else if (parent == QLatin1String("qgis/layer-tree-group") &&
               name == QLatin1String("layer-tree-group")) {
      // A top-level group opens a new entry, and the layers nested in it append to this last one.
      project.groups.emplace_back(attribute("name"), QStringList{});
    } else if (parent == QLatin1String("qgis/layer-tree-group/layer-tree-group") &&
               name == QLatin1String("layer-tree-layer")) {
      project.groups.back().second << attribute("name");
      project.layers[attribute("name")].tree_source = attribute("source");
      // Records id to name, because a maplayer names its layer only by id and must land in the
      // same entry.
      name_of.insert(attribute("id"), attribute("name"));
    } else if (parent == QLatin1String("qgis/ProjectViewSettings") &&
               name == QLatin1String("DefaultViewExtent")) {
      project.extent = {attribute("xmin").toDouble(), attribute("ymin").toDouble(),
                        attribute("xmax").toDouble(), attribute("ymax").toDouble()};
    } else if (parent == QLatin1String("qgis/projectlayers") && name == QLatin1String("maplayer")) {
      // Children are consumed whole by readElementText, Canonical or skipCurrentElement, so the
      // first end element this loop meets is the maplayer's own.
      QString id, source, style;
      while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) break;  // the maplayer's
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("id")) {
          id = xml.readElementText();
        } else if (xml.name() == QLatin1String("datasource")) {
          source = xml.readElementText();
        } else if (xml.name() == QLatin1String("renderer-v2") ||
                   xml.name() == QLatin1String("labeling")) {
          style += Canonical(xml);
        } else {
          xml.skipCurrentElement();
        }
      }
      path.removeLast();
      // A maplayer whose id no layer-tree entry named is stored under its id, which keeps it apart
      // from the named entries and shows in the layer count.
      auto& layer = project.layers[name_of.value(id, id)];
      layer.source = source;
      layer.style = style;
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return project;
}

/// Strict XML check of a page.
QString XmlProblem(const QString& path) {
  QXmlStreamReader xml(Read(path));
  while (!xml.atEnd()) xml.readNext();
  return xml.hasError() ? path + QStringLiteral(": ") + xml.errorString() : QString();
}

TEST_F(ReportCommandTest, EveryFindingAppearsOnceWithItsValueInEveryOutput) {
  RunEverything();
  const QString out = dir.filePath(QStringLiteral("rapor"));
  // --pdf adds rapor.pdf, which is checked at the end.
  const CliRun run = Report(out, {QStringLiteral("--pdf")});
  ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();

  const auto rows = ReadCsv(out + QStringLiteral("/bulgular.csv"));
  // One finding of each kind at least, each matched to a parcel.
  QMap<QString, int> kinds;
  for (const CsvFinding& row : rows) {
    ++kinds[row.kind];
    // raporda must be 1 on every row.
    EXPECT_EQ(row.placed, QStringLiteral("1")) << row.id.toStdString();
  }
  // The ten kind codes; after RunEverything each must appear at least once.
  for (const char* kind :
       {"kapsanmayan_kenar", "cift_sinir_tipi", "noktasiz_kose", "parsel_disi_bina", "bina_tecavuz",
        "irtifak_parcasi", "tescilsiz_gecis", "mukerrer_alan", "tanimsiz_sinir", "tecviz_disi"}) {
    EXPECT_GE(kinds.value(QString::fromLatin1(kind)), 1) << kind;
  }

  int shapes = 0;
  const QMap<int, double> gpkg = ReadGeoPackage(out + QStringLiteral("/bulgular.gpkg"), shapes);
  // The GeoPackage must hold as many findings as the CSV has rows; duplicates were already flagged
  // while it was read.
  EXPECT_EQ(gpkg.size(), static_cast<int>(rows.size()));
  EXPECT_GT(shapes, 0);

  // Each finding with its rule's code and text; a unit only beside a value, a tolerance only
  // where the parcel's area is outside it; a marker in the project's range (easting first).
  for (const CsvFinding& row : rows) {
    SCOPED_TRACE(row.id.toStdString());
    const auto kind = KindOf(row.kind);
    EXPECT_EQ(row.code, parvex::report::RuleCode(kind));
    EXPECT_EQ(row.rule, parvex::report::RuleStatement(kind));
    // A unit must be present exactly when there is a value and the kind has a unit at all.
    EXPECT_EQ(row.unit.isEmpty(), row.value.isEmpty() || parvex::report::ValueUnit(kind).isEmpty());
    EXPECT_EQ(!row.tolerance.isEmpty(), kind == parvex::report::FindingKind::OutsideTolerance);
    // No exact coordinates are checked; an easting below 1e6 and a northing above 1e6 tell the two
    // columns apart for the sample's coordinates.
    if (!row.easting.isEmpty()) {
      EXPECT_LT(row.easting.toDouble(), 1e6);
      EXPECT_GT(row.northing.toDouble(), 1e6);
    }
  }

  // Read as GIS data: both layers with the same typed columns, NULL where there is no value,
  // an undefined Cartesian system for a drawing and a project without one.
  EXPECT_EQ(
      SrsIds(out + QStringLiteral("/bulgular.gpkg")),
      (QStringList{QStringLiteral("bulgu_sekilleri -1"), QStringLiteral("bulgu_sekilleri_alan -1"),
                   QStringLiteral("bulgu_sekilleri_cizgi -1"), QStringLiteral("bulgular -1")}));
  {
    // Writes each layer's columns as "name Type", adding "(Boolean)" for the boolean subtype, so
    // layouts compare as strings.
    GDALDatasetUniquePtr ds(GDALDataset::Open(
        (out + QStringLiteral("/bulgular.gpkg")).toUtf8().constData(), GDAL_OF_VECTOR));
    ASSERT_TRUE(ds);
    QStringList layouts;
    for (const char* name :
         {"bulgular", "bulgu_sekilleri", "bulgu_sekilleri_cizgi", "bulgu_sekilleri_alan"}) {
      OGRLayer* layer = ds->GetLayerByName(name);
      ASSERT_TRUE(layer);
      EXPECT_TRUE(layer->GetSpatialRef() && layer->GetSpatialRef()->IsLocal()) << name;
      QStringList columns;
      const OGRFeatureDefn* defn = layer->GetLayerDefn();
      for (int i = 0; i < defn->GetFieldCount(); ++i) {
        const OGRFieldDefn* field = defn->GetFieldDefn(i);
        columns << QStringLiteral("%1 %2%3").arg(
            QString::fromUtf8(field->GetNameRef()),
            QString::fromLatin1(OGRFieldDefn::GetFieldTypeName(field->GetType())),
            field->GetSubType() == OFSTBoolean ? QStringLiteral("(Boolean)") : QString());
      }
      layouts << columns.join(u',');
    }
    // The CSV's sixteen columns without dogu_y and kuzey_x; the three shape tables must have
    // exactly this layout too.
    EXPECT_EQ(layouts.value(0),
              "no Integer,tur String,kural_kodu String,kural String,ada String,parsel String,"
              "deger Real,tecviz Real,birim String,ayrinti String,kaynak String,"
              "raporda Integer(Boolean),mahalle_kodu String,mahalle String");
    for (int i = 1; i < 4; ++i) EXPECT_EQ(layouts.value(i), layouts.value(0)) << i;
    // The shapes as the views show them apart: every edge a line, every polygon an area.
    OGRLayer* edges = ds->GetLayerByName("bulgu_sekilleri_cizgi");
    OGRLayer* areas = ds->GetLayerByName("bulgu_sekilleri_alan");
    EXPECT_EQ(edges->GetGeomType(), wkbLineString);
    EXPECT_EQ(areas->GetGeomType(), wkbMultiPolygon);
    EXPECT_GT(edges->GetFeatureCount(), 0);
    EXPECT_GT(areas->GetFeatureCount(), 0);
    // The two views' counts add up to bulgu_sekilleri's, so every shape shows in exactly one view.
    EXPECT_EQ(edges->GetFeatureCount() + areas->GetFeatureCount(), shapes);
    for (OGRLayer* view : {edges, areas}) {
      for (auto& feature : *view) {
        ASSERT_TRUE(feature->GetGeometryRef());
        // wkbFlatten drops any Z or M flag before the comparison with the view's declared type.
        EXPECT_EQ(wkbFlatten(feature->GetGeometryRef()->getGeometryType()), view->GetGeomType());
      }
    }
    // QGIS's default styles of the markers and the shapes: one colour per kind of finding.
    OGRLayer* styles =
        ds->ExecuteSQL("SELECT f_table_name, styleQML FROM layer_styles", nullptr, nullptr);
    ASSERT_TRUE(styles);
    QStringList styled;
    for (auto& style : *styles) {
      const QString qml = QString::fromUtf8(style->GetFieldAsString(1));
      styled << QString::fromUtf8(style->GetFieldAsString(0)) + QLatin1Char(' ') +
                    QString::number(qml.count(QStringLiteral("<category ")));
    }
    ds->ReleaseResultSet(styles);
    EXPECT_EQ(styled,
              (QStringList{QStringLiteral("bulgular 10"), QStringLiteral("bulgu_sekilleri 10"),
                           QStringLiteral("bulgu_sekilleri_cizgi 10"),
                           QStringLiteral("bulgu_sekilleri_alan 10")}));
    // One row of counts: findings without value, which must exist; a unit without value; a
    // tolerance outside tecviz_disi; an empty unit or detail string instead of NULL; and a missing
    // rule code. All but the first must be zero.
    OGRLayer* counts = ds->ExecuteSQL(
        "SELECT SUM(deger IS NULL), SUM(deger IS NULL AND birim IS NOT NULL), "
        "SUM(tecviz IS NOT NULL AND tur <> 'tecviz_disi'), SUM(birim = ''), SUM(ayrinti = ''), "
        "SUM(kural_kodu IS NULL) FROM bulgular",
        nullptr, nullptr);
    ASSERT_TRUE(counts);
    auto row = std::unique_ptr<OGRFeature>(counts->GetNextFeature());
    EXPECT_GT(row->GetFieldAsInteger(0), 0);  // findings without a value
    for (int i = 1; i < 6; ++i) EXPECT_EQ(row->GetFieldAsInteger(i), 0) << i;
    ds->ReleaseResultSet(counts);
  }

  QString pages;
  QDir folder(out);
  // Every HTML page must parse as strict XML. The pages are joined so a finding can be searched
  // for across all of them.
  for (const QString& file : folder.entryList({QStringLiteral("*.html")})) {
    EXPECT_EQ(XmlProblem(folder.filePath(file)), QString());
    pages += Read(folder.filePath(file));
  }
  for (const CsvFinding& row : rows) {
    // The value is the same number in the GeoPackage (dot) and on the page (comma).
    const int id = row.id.toInt();
    // A CSV value must equal the GeoPackage's within 1e-9 and be written with a dot; an empty one
    // must be NaN there.
    ASSERT_TRUE(gpkg.contains(id)) << id;
    if (row.value.isEmpty()) {
      EXPECT_TRUE(std::isnan(gpkg[id])) << id;
    } else {
      EXPECT_NEAR(gpkg[id], row.value.toDouble(), 1e-9) << id;
      EXPECT_FALSE(row.value.contains(u',')) << id;
    }
    // The table row is built from the number, the escaped rule text, block and parcel, plus the
    // value in Turkish form with two decimals, and it must occur exactly once across all pages.
    // For noktasiz_kose the value is left out, so the pattern stops at the cell's opening tag.
    QString cells = QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>")
                        .arg(row.id, parvex::report::RuleText(KindOf(row.kind)).toHtmlEscaped(),
                             row.block, row.parcel);
    if (!row.value.isEmpty() && row.kind != QLatin1String("noktasiz_kose")) {
      cells += parvex::report::TurkishNumber(row.value.toDouble(), 2);
    }
    EXPECT_EQ(pages.count(cells), 1) << cells.toStdString();
  }

  // Every parcel of the project has its section.
  const QString ids = Read(out + QStringLiteral("/index.html"));
  // A named connection to the project. After the query's block ends it is closed, its handle is
  // released, and only then is it removed.
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ids"));
  db.setDatabaseName(Project());
  ASSERT_TRUE(db.open());
  {
    QSqlQuery q(QStringLiteral("SELECT ID FROM tblParsel"), db);
    int parcels = 0;
    while (q.next()) {
      ++parcels;
      // Each parcel's section heading carries the anchor "p" plus its ID.
      EXPECT_EQ(pages.count(QStringLiteral("<h3 id=\"p%1\">").arg(q.value(0).toString())), 1);
    }
    EXPECT_GT(parcels, 0);
  }
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("ids"));
  // A complete project's first page has no incomplete-report mark; the incomplete-project test
  // below expects it.
  EXPECT_FALSE(ids.contains(QStringLiteral("EKSİK RAPOR")));

  QFile pdf(out + QStringLiteral("/rapor.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // A PDF starts with "%PDF-". When pdfinfo is installed, it must also read the file and report a
  // page count.
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
  if (!pdfinfo.isEmpty()) {
    QProcess info;
    info.start(pdfinfo, {pdf.fileName()});
    ASSERT_TRUE(info.waitForFinished());
    EXPECT_EQ(info.exitCode(), 0);
    EXPECT_TRUE(info.readAllStandardOutput().contains("Pages:"));
  }
}

// bulgular.gpkg declares --crs, else the drawing's system, else the project's.
TEST_F(ReportCommandTest, TheFindingsDeclareTheSystemAskedForTheDrawingsOrTheProjects) {
  // Only adaparsel runs, enough for a report.
  ASSERT_EQ(Run({QStringLiteral("--ops"), QStringLiteral("adaparsel")}).exit_code, 0);
  // The project's system becomes EPSG:5256, while the fixture's drawing keeps none.
  const CliRun set =
      Parvex({QStringLiteral("project"), QStringLiteral("set-crs"), QStringLiteral("EPSG:5256"),
              QStringLiteral("--project"), QStringLiteral("PVX_SAMPLE"),
              QStringLiteral("--instance"), Instance()});
  ASSERT_EQ(set.exit_code, 0) << set.err.toStdString();
  const QString declared = dir.filePath(QStringLiteral("tm33.gpkg"));
  // A converted copy of the drawing that declares EPSG:5255.
  ASSERT_EQ(Parvex({QStringLiteral("drawing"), QStringLiteral("convert"), Drawing(), declared,
                    QStringLiteral("--crs"), QStringLiteral("EPSG:5255")})
                .exit_code,
            0);
  struct Case {
    QString drawing;
    QStringList extra;
    int srs_id;
  };
  // Traced: the undeclared drawing falls back to the project's 5256, the declared copy gives its
  // own 5255, and --crs EPSG:5254 overrides both.
  const Case cases[] = {{Drawing(), {}, 5256},
                        {declared, {}, 5255},
                        {declared, {QStringLiteral("--crs"), QStringLiteral("EPSG:5254")}, 5254}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.srs_id);
    // Each case writes a new folder, rapor1 to rapor3, because an existing output folder is
    // refused.
    const QString out = dir.filePath(QStringLiteral("rapor%1").arg(++n));
    const CliRun run =
        Parvex(QStringList{QStringLiteral("report"), QStringLiteral("--drawing"), c.drawing,
                           QStringLiteral("--project"), QStringLiteral("PVX_SAMPLE"),
                           QStringLiteral("--instance"), Instance(), QStringLiteral("--out"), out} +
               c.extra);
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    EXPECT_TRUE(
        run.out.contains(QStringLiteral("coordinate reference system: EPSG:%1").arg(c.srs_id)))
        << run.out.toStdString();
    // The findings, the drawing the report holds and its QGIS project, all in one system.
    for (const char* file : {"/bulgular.gpkg", "/cizim.gpkg"}) {
      QStringList systems;
      for (const QString& table : SrsIds(out + QLatin1String(file)))
        systems << table.section(u' ', -1);
      systems.removeDuplicates();
      EXPECT_EQ(systems, QStringList{QString::number(c.srs_id)}) << file;
    }
    EXPECT_EQ(ReadProject(out).crs, QStringLiteral("EPSG:%1").arg(c.srs_id));
  }
  // A run saves a drawing without a system of its own in its project's.
  // (The drawing's table and every view of its layers.)
  const auto systems = [&] {
    QStringList found;
    for (const QString& table : SrsIds(Drawing())) found << table.section(u' ', -1);
    found.removeDuplicates();
    return found;
  };
  EXPECT_EQ(systems(), QStringList{QStringLiteral("-1")});
  ASSERT_EQ(Run({QStringLiteral("--ops"), QStringLiteral("adaparsel")}).exit_code, 0);
  EXPECT_EQ(systems(), QStringList{QStringLiteral("5256")});
  EXPECT_TRUE(SrsIds(Drawing()).contains(QStringLiteral("objects 5256")));
}

// The report holds the drawing it was made from and a QGIS project that shows the findings over
// it: every layer of both GeoPackages, named relative to the project, styled as the files style
// them, in their system, opening on the drawing.
TEST_F(ReportCommandTest, TheQgisProjectShowsTheFindingsOverTheDrawingTheReportHolds) {
  // The full batch runs first, so the drawing compared below is the one the report copies.
  ASSERT_EQ(Run({}).exit_code, 0);
  const QString out = dir.filePath(QStringLiteral("rapor"));
  const CliRun run = Report(out);
  ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
  // The drawing's every object and layer as it was.
  const auto objects = [](const QString& file) {
    QStringList rows;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("o"));
      db.setDatabaseName(file);
      EXPECT_TRUE(db.open());
      for (const char* sql :
           {"SELECT * FROM objects ORDER BY pos", "SELECT * FROM layers ORDER BY 1"}) {
        QSqlQuery q(QString::fromLatin1(sql), db);
        while (q.next()) {
          QStringList row;
          for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
          rows << row.join(u'|');
        }
      }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("o"));
    return rows;
  };
  const QStringList drawn = objects(Drawing());
  EXPECT_GT(drawn.size(), 100);
  // cizim.gpkg must match the drawing row for row.
  EXPECT_EQ(objects(out + QStringLiteral("/cizim.gpkg")), drawn);

  // The layers each file shows, in its order, with their default styles and the extent of all.
  struct FileLayers {
    QStringList names;
    QHash<QString, QString> styles;
    // Starts inverted, so the first table's bounds replace it.
    std::array<double, 4> extent{1e300, 1e300, -1e300, -1e300};
  };
  GDALAllRegister();
  // Lists geometry tables in gpkg_contents order, leaving out those of generic GEOMETRY type, and
  // widens the extent by each table's stored bounds. A table with null bounds is still named but
  // does not count toward the extent. Styles are reduced by StyleOf so they compare with the
  // project's.
  const auto layers_of = [&](const char* file) {
    FileLayers found;
    GDALDatasetUniquePtr ds(GDALDataset::Open((out + QLatin1String(file)).toUtf8().constData(),
                                              GDAL_OF_VECTOR | GDAL_OF_READONLY));
    EXPECT_TRUE(ds);
    if (!ds) return found;
    OGRLayer* rows = ds->ExecuteSQL(
        "SELECT c.table_name, c.min_x, c.min_y, c.max_x, c.max_y FROM gpkg_contents c JOIN "
        "gpkg_geometry_columns g USING (table_name) WHERE g.geometry_type_name <> 'GEOMETRY' "
        "ORDER BY c.rowid",
        nullptr, nullptr);
    for (auto& row : *rows) {
      found.names << QString::fromUtf8(row->GetFieldAsString(0));
      if (row->IsFieldNull(1)) continue;
      for (int i = 0; i < 2; ++i) {
        found.extent[i] = std::min(found.extent[i], row->GetFieldAsDouble(1 + i));
        found.extent[2 + i] = std::max(found.extent[2 + i], row->GetFieldAsDouble(3 + i));
      }
    }
    ds->ReleaseResultSet(rows);
    OGRLayer* styles =
        ds->ExecuteSQL("SELECT f_table_name, styleQML FROM layer_styles", nullptr, nullptr);
    for (auto& style : *styles) {
      found.styles.insert(QString::fromUtf8(style->GetFieldAsString(0)),
                          StyleOf(QString::fromUtf8(style->GetFieldAsString(1))));
    }
    ds->ReleaseResultSet(styles);
    return found;
  };
  const FileLayers findings = layers_of("/bulgular.gpkg");
  const FileLayers drawing = layers_of("/cizim.gpkg");
  EXPECT_EQ(findings.names,
            (QStringList{QStringLiteral("bulgular"), QStringLiteral("bulgu_sekilleri_cizgi"),
                         QStringLiteral("bulgu_sekilleri_alan")}));
  // The drawing shows over twenty layers, and its objects table is not among them.
  EXPECT_GT(drawing.names.size(), 20);
  EXPECT_FALSE(drawing.names.contains(QStringLiteral("objects")));

  const QgisProjectContent project = ReadProject(out);
  // The archive holds proje.qgs alone; the crs is the description "Undefined Cartesian SRS", taken
  // because no authid was met.
  EXPECT_EQ(project.files, QStringList{QStringLiteral("proje.qgs")});
  EXPECT_EQ(project.crs, QStringLiteral("Undefined Cartesian SRS"));
  // Two groups, findings first, each listing its file's layers in file order.
  ASSERT_EQ(project.groups.size(), 2u);
  EXPECT_EQ(project.groups[0].first, QStringLiteral("Bulgular"));
  EXPECT_EQ(project.groups[0].second, findings.names);
  EXPECT_EQ(project.groups[1].first, QStringLiteral("Çizim"));
  EXPECT_EQ(project.groups[1].second, drawing.names);
  // Every layer comes from one of the two files, with none extra.
  EXPECT_EQ(project.layers.size(), findings.names.size() + drawing.names.size());
  for (const auto& [file, in] : {std::pair{"bulgular.gpkg", &findings}, {"cizim.gpkg", &drawing}}) {
    for (const QString& name : in->names) {
      SCOPED_TRACE(name.toStdString());
      const auto& layer = project.layers[name];
      // Sources are relative to the project file; for example, the first finding layer's is
      // "./bulgular.gpkg|layername=bulgular". The tree entry must name the same source.
      const QString source = QStringLiteral("./%1|layername=%2").arg(QLatin1String(file), name);
      EXPECT_EQ(layer.source, source);
      EXPECT_EQ(layer.tree_source, source);
      ASSERT_TRUE(in->styles.contains(name));
      EXPECT_EQ(layer.style, in->styles.value(name));
      EXPECT_TRUE(layer.style.startsWith(QStringLiteral("<renderer-v2 ")))
          << layer.style.left(80).toStdString();
    }
  }
  // Opens on the whole drawing.
  EXPECT_LT(project.extent[0], drawing.extent[0]);
  EXPECT_LT(project.extent[1], drawing.extent[1]);
  EXPECT_GT(project.extent[2], drawing.extent[2]);
  EXPECT_GT(project.extent[3], drawing.extent[3]);
}

TEST_F(ReportCommandTest, AnIncompleteProjectGivesAReportThatSaysSo) {
  // Only adaparsel runs, and the two messages checked below are expected on stderr.
  ASSERT_EQ(Run({QStringLiteral("--ops"), QStringLiteral("adaparsel")}).exit_code, 0);
  // The same parcel name twice in the drawing.
  Sql(Drawing(), {QStringLiteral("UPDATE objects SET name = '101/1' WHERE name = '101/2' AND "
                                 "tag_name = 'YPARSEL'")});
  // The drawing's 101/2 was renamed 101/1. The report must still exit 0, mark index.html as
  // incomplete, and list both names in its omitted section: one as a repeated name, the other as a
  // database parcel the drawing lacks.
  const QString out = dir.filePath(QStringLiteral("rapor"));
  const CliRun run = Report(out);
  ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
  for (const char* said : {"komşular henüz yazılmamış", "\"PGSNR_HATA\" tabakası çizimde yok"}) {
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(said))) << said;
  }
  const QString index = Read(out + QStringLiteral("/index.html"));
  EXPECT_TRUE(index.contains(QStringLiteral("EKSİK RAPOR")));
  // The omitted rows are searched for only from that section's heading on.
  const QString omitted = index.mid(index.indexOf(QStringLiteral("Rapora alınamayanlar")));
  EXPECT_TRUE(omitted.contains(
      QStringLiteral("<td>101/1</td><td>aynı ada/parsel adı çizimde bir kez daha var")));
  EXPECT_TRUE(omitted.contains(QStringLiteral("<td>101/2</td><td>veritabanında var, çizimde yok")));
}

TEST_F(ReportCommandTest, BadInputIsRefusedAndLeavesNoFolder) {
  ASSERT_EQ(Run({QStringLiteral("--ops"), QStringLiteral("adaparsel")}).exit_code, 0);
  // An existing output folder holding one subfolder, which must survive untouched.
  const QString existing = dir.filePath(QStringLiteral("var"));
  ASSERT_TRUE(QDir().mkpath(existing + QStringLiteral("/eski")));
  const QString locked = dir.filePath(QStringLiteral("kilitli"));
  ASSERT_TRUE(QDir().mkpath(locked));
  // Read and execute only. When the file open below still succeeds, as it does for root, the
  // locked-folder case is skipped.
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
  const bool root_ignores_permissions =
      QFile(locked + QStringLiteral("/x")).open(QIODevice::WriteOnly);

  struct Case {
    const char* name;
    QString out;
    QStringList sql;  // run on the project first
    int exit_code;
    const char* said;
  };
  // Exit code 2 for an existing folder, 1 for the others. The last case appends 9 to every ADANO
  // so the project no longer matches the drawing; it comes last because the edit is not undone.
  const std::vector<Case> cases{
      {"existing folder", existing, {}, 2, "Çıktı klasörü zaten var"},
      {"folder without parent", dir.filePath(QStringLiteral("yok/rapor")), {}, 1, "üst klasör yok"},
      {"drawing of another project",
       dir.filePath(QStringLiteral("baska")),
       {QStringLiteral("UPDATE tblParsel SET ADANO = ADANO || '9'")},
       1,
       "Çizim bu projeye ait değil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.sql.isEmpty()) Sql(Project(), c.sql);
    const CliRun run = Report(c.out);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.said))) << run.err.toStdString();
  }
  // The refused reports left the existing folder's contents alone and created no baska.
  EXPECT_EQ(QDir(existing).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("eski")});
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("baska"))));
  // Nothing half-written beside the target either.
  EXPECT_TRUE(QDir(dir.path())
                  .entryList({QStringLiteral(".parvex-report-*")}, QDir::AllEntries | QDir::Hidden)
                  .isEmpty());
  if (!root_ignores_permissions) {
    const CliRun run = Report(locked + QStringLiteral("/rapor"));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Çıktı klasörü yazılamıyor")));
  }
  // Write permission is restored so QTemporaryDir can remove the folder.
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A report killed while it writes leaves its staging folder; the next report beside it removes
// that folder, and leaves alone those of reports still running and those of other programs.
TEST(ReportStaging, AKilledReportLeavesNoStagingFolderAfterTheNextReport) {
  QTemporaryDir dir;
  QDir parent(dir.path());
  const auto staging = [&] {
    return parent.entryList({QStringLiteral(".parvex-report-*")},
                            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  };
  // 200,000 findings make writing take long enough for the child to be killed midway.
  parvex::report::Report big;
  for (int i = 0; i < 200'000; ++i) {
    parvex::report::Finding finding{parvex::report::FindingKind::UncoveredEdge, "101",
                                    QString::number(i)};
    finding.marker = QPointF(i, i);
    big.findings.push_back(finding);
  }
  // The child only writes the report, swallows any exception and leaves through _exit, so it never
  // returns into the test runner.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      parvex::report::WriteReport(big, dir.filePath(QStringLiteral("rapor")));
    } catch (...) {
    }
    _exit(0);
  }
  // Killed as soon as its staging folder is claimed, long before 200,000 findings are written.
  bool claimed = false;
  // Polls every 0.5 ms, up to 20,000 times, for a staging folder that holds its lock file.
  for (int i = 0; i < 20'000 && !claimed; ++i) {
    for (const QString& folder : staging())
      claimed |= QFile::exists(dir.filePath(folder + QStringLiteral("/.parvex-report.lock")));
    if (!claimed) QThread::usleep(500);
  }
  // SIGKILL gives the child no chance to clean up, so its staging folder stays.
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(claimed);
  ASSERT_EQ(staging().size(), 1);
  const QString killed = staging().first();

  // A report running in another process: its owner file is locked.
  ASSERT_TRUE(parent.mkdir(QStringLiteral(".parvex-report-running")));
  // Holds an exclusive flock on the running folder's lock file until close at the end, after the
  // next report has run.
  const int fd = ::open(
      QFile::encodeName(dir.filePath(QStringLiteral(".parvex-report-running/.parvex-report.lock")))
          .constData(),
      O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // One just made, not yet claimed; one without owner made long ago; another program's folder.
  ASSERT_TRUE(parent.mkdir(QStringLiteral(".parvex-report-starting")));
  const utimbuf hours_ago{time(nullptr) - 7200, time(nullptr) - 7200};
  for (const char* name : {".parvex-report-old", ".rapor-XYZ123"}) {
    ASSERT_TRUE(parent.mkdir(QString::fromLatin1(name)));
    ASSERT_EQ(
        ::utime(QFile::encodeName(dir.filePath(QString::fromLatin1(name))).constData(), &hours_ago),
        0);
  }

  const QString next = dir.filePath(QStringLiteral("ikinci"));
  // Writing an empty report beside these folders is what cleans them.
  parvex::report::WriteReport(parvex::report::Report{}, next);
  // The killed and the old folders are gone, while running and starting remain, listed in name
  // order.
  EXPECT_EQ(staging(), (QStringList{QStringLiteral(".parvex-report-running"),
                                    QStringLiteral(".parvex-report-starting")}))
      << killed.toStdString();
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral(".rapor-XYZ123"))).isDir());
  // The killed report's target folder never appeared.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("rapor"))));
  // The report's folder carries its files only, not the lock of its staging.
  EXPECT_TRUE(QFileInfo::exists(next + QStringLiteral("/index.html")));
  // No hidden file is left in the finished folder, .parvex-report.lock included.
  EXPECT_EQ(QDir(next).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden),
            QStringList{});
  ::close(fd);
}

}  // namespace
