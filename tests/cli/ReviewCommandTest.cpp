/*
 * Tests `parvex review`, which exports a project's parcel grid and boundary grid either as two CSV
 * files or as two layers of a GeoPackage, against both SQLite and PostgreSQL projects. Each test
 * fills project tables through the fixture's Sql and disconnects so the program can open the
 * project itself. It then runs the command under a Turkish locale and either compares the files
 * byte for byte or reads them back through GDAL/OGR. Further cases cover backups of overwritten
 * files, refusals that come before any write, the choice of coordinate system, and argument errors
 * that need no project.
 */
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "cli/CliRunner.h"
#include "data/DataTestSupport.h"

namespace {

using parvex::data::test::BackendName;
using parvex::data::test::ProjectFixture;

using parvex::cli::test::CliRun;

// The program runs under the Turkish locale (decimal comma) as in CI: the files must not follow it.
CliRun Parvex(const QStringList& args) {
  // Every command here goes through this wrapper, so the written files are checked under a locale
  // whose decimal separator is a comma: 980.25 must still come out with a dot.
  return parvex::cli::test::Parvex(args, QStringLiteral("tr_TR.UTF-8"));
}

// An unreadable file yields a fixed marker instead of empty bytes, so a missing file never equals
// an expected empty body.
QByteArray Content(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Expected bodies are written with plain newlines. The program's files use CRLF line ends and
// begin with three fixed bytes, so both are added here before comparing.
QByteArray Csv(const char* body) { return "\xEF\xBB\xBF" + QByteArray(body).replace("\n", "\r\n"); }

class ReviewCommandTest : public ProjectFixture {
 protected:
  // PostgreSQL runs take their server from PARVEX_TEST_PG; SQLite runs point at the fixture
  // instance's folder.
  QString InstanceUrl() const {
    return IsPg() ? qEnvironmentVariable("PARVEX_TEST_PG")
                  : QStringLiteral("sqlite://") + instance_->Folder();
  }
  // The bare form of the command, with neither --drawing nor --crs.
  CliRun Review(const QString& out) {
    return Parvex({QStringLiteral("review"), QStringLiteral("--project"), name_,
                   QStringLiteral("--instance"), InstanceUrl(), QStringLiteral("--out"), out});
  }
  QTemporaryDir dir;
};

TEST_P(ReviewCommandTest, WritesBothGridsAsTheWindowShowsThem) {
  Sql("INSERT INTO tblMahalle (TAKBISID, MAHALLE) VALUES (101, 'Çamlıca')");
  Sql("INSERT INTO Zemin (ID, MahalleKoyKodu, MahalleKoyAdi, Ada, Parsel, PaftaNo, Yuzolcum, "
      "AnaTasinmazNitelik) VALUES (5, 101, 'Çamlıca', '12', '3', 'F18', 1250.5, 'Tarla')");
  // Inserted out of order: the grid sorts parcel numbers as numbers.
  Sql("INSERT INTO tblParsel (ID, MAHID, ADANO, PARSELNO, YUZOLCUM, TABAKA, ONAY) "
      "VALUES (2, 101, '101', '10', 1500, 'PARSEL', FALSE)");
  // Parcel 1 links to Zemin row 5, which supplies its Eski columns (12, 3, F18, 1250.5, Tarla).
  // Its Tutanak holds a semicolon and quotes, which exercises CSV quoting.
  Sql("INSERT INTO tblParsel (ID, MAHID, ADANO, PARSELNO, YUZOLCUM, PAFTANO, NITELIK, TABAKA, "
      "ZEMINID, TUTANAK, ONAY) VALUES (1, 101, '101', '2', 980.25, 'F18-c', 'Tarla', 'PARSEL', 5, "
      "'Sınır; \"taş\" duvar', TRUE)");
  // SINIRTIP 3 appears as its label, Çekişmeli Sınır, in the expected boundary file.
  Sql("INSERT INTO tblParselKomsu (PARSELID, KOMSUAD, SINIRTIP, YON, TIP) "
      "VALUES (1, 'Yol', 3, 'Kuzey', 2)");
  // A type the list does not know stays visible as its number.
  Sql("INSERT INTO tblParselKomsu (PARSELID, KOMSUAD, SINIRTIP) VALUES (1, '101/10', 99)");
  // No type is an empty cell, as in the grid.
  Sql("INSERT INTO tblParselKomsu (PARSELID, KOMSUAD, SINIRTIP, TIP) VALUES (2, '101/2', 0, 1)");
  dm().Disconnect();  // the program takes the project for itself

  const QString out = dir.filePath(QStringLiteral("kontrol.csv"));
  const CliRun run = Review(out);
  ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
  // Row counts are printed per grid: two parcels and three boundary rows.
  EXPECT_TRUE(run.out.contains(QStringLiteral("rows in Parsel Bilgileri: 2\n")))
      << run.out.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("rows in Sınır Kontrolleri: 3\n")))
      << run.out.toStdString();
  // Parcel 2 sorts before parcel 10, although '10' comes before '2' as text. The Tutanak cell is
  // quoted because of its semicolon, and its inner quotes are doubled. ONAY TRUE shows as 1 and
  // FALSE as 0.
  EXPECT_EQ(Content(out),
            Csv("Kontrol;Tutanak;Ada;Parsel;Yüzölçüm;Pafta;Nitelik;Tabaka;Mahalle;Eski Ada;"
                "Eski Parsel;Eski Pafta;Eski Yüzölçüm;Eski Nitelik\n"
                "1;\"Sınır; \"\"taş\"\" duvar\";101;2;980.25;F18-c;Tarla;PARSEL;Çamlıca;12;3;F18;"
                "1250.5;Tarla\n"
                "0;;101;10;1500;;;PARSEL;;0;;;;\n"));
  // The boundary file's name is --out with _sinir before the extension: kontrol.csv gives
  // kontrol_sinir.csv. Rows follow the parcel order. SINIRTIP 0 and an unset TIP or YON give empty
  // cells, while the unknown 99 is kept as is.
  EXPECT_EQ(Content(dir.filePath(QStringLiteral("kontrol_sinir.csv"))),
            Csv("Tabaka;Ada;Parsel;Komşu Adı;Sınır Tanım;Yönü;Komşu Tipi\n"
                "PARSEL;101;2;Yol;Çekişmeli Sınır;Kuzey;2\n"
                "PARSEL;101;2;101/10;99;;\n"
                "PARSEL;101;10;101/2;;;1\n"));
}

// Only the boundary file is checked; with no rows it holds just its header line, and bos.csv gives
// the name bos_sinir.csv.
TEST_P(ReviewCommandTest, EmptyProjectGivesTheHeadersOnly) {
  dm().Disconnect();
  const QString out = dir.filePath(QStringLiteral("bos.csv"));
  const CliRun run = Review(out);
  ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
  EXPECT_EQ(Content(dir.filePath(QStringLiteral("bos_sinir.csv"))),
            Csv("Tabaka;Ada;Parsel;Komşu Adı;Sınır Tanım;Yönü;Komşu Tipi\n"));
}

// The folder yok does not exist: the review fails with exit 1 and must not create it.
TEST_P(ReviewCommandTest, AFileThatCannotBeWrittenIsAnErrorAndNothingIsLeft) {
  dm().Disconnect();
  const QString out = dir.filePath(QStringLiteral("yok/kontrol.csv"));
  const CliRun run = Review(out);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("cannot write ") + out)) << run.err.toStdString();
  EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("yok"))).exists());
}

// As `parvex run --out`: each file saved over is kept as FILE.bak (one generation), and a
// backup name taken by a folder is refused before anything is written.
TEST_P(ReviewCommandTest, AFileSavedOverIsKeptAsFileBak) {
  // Each case runs three reviews on the same paths: a first write with nothing to back up, a
  // second over files edited since, and a third after the last backup name has been turned into a
  // folder.
  dm().Disconnect();
  struct Case {
    QString out;
    QStringList written;
  };
  const std::vector<Case> cases = {
      {dir.filePath(QStringLiteral("k.csv")),
       {dir.filePath(QStringLiteral("k.csv")), dir.filePath(QStringLiteral("k_sinir.csv"))}},
      {dir.filePath(QStringLiteral("k.gpkg")), {dir.filePath(QStringLiteral("k.gpkg"))}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out.toStdString());
    ASSERT_EQ(Review(c.out).exit_code, 0);
    // The first write over nothing must leave no backups.
    for (const QString& file : c.written) EXPECT_FALSE(QFile::exists(file + ".bak"));
    QHash<QString, QByteArray> earlier;
    for (const QString& file : c.written) {
      QFile edited(file);  // stands for the file of an earlier review, changed since
      ASSERT_TRUE(edited.open(QIODevice::Append));
      edited.write("earlier");
      edited.close();
      // These edited bytes are what the next review must move into FILE.bak.
      earlier.insert(file, Content(file));
    }
    const CliRun again = Review(c.out);
    ASSERT_EQ(again.exit_code, 0) << again.err.toStdString();
    for (const QString& file : c.written) {
      // Each .bak holds exactly the edited content, and the file itself has been rewritten, so it
      // no longer matches.
      EXPECT_EQ(Content(file + ".bak"), earlier.value(file)) << file.toStdString();
      EXPECT_NE(Content(file), earlier.value(file)) << file.toStdString();
    }
    // The backup name of the last file taken by a folder: refused, nothing written.
    const QString taken = c.written.last() + ".bak";
    // The backup from the second review exists, so it can be removed and replaced by a folder of
    // the same name.
    ASSERT_TRUE(QFile::remove(taken));
    ASSERT_TRUE(QDir().mkdir(taken));
    QHash<QString, QByteArray> current;
    for (const QString& file : c.written) current.insert(file, Content(file));
    const CliRun refused = Review(c.out);
    // The refusal is a usage error, exit 2, naming both the file and the folder in its way.
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(
        refused.err,
        QStringLiteral("parvex review: --out: cannot keep a backup of '%1': '%2' is a folder\n")
            .arg(c.written.last(), taken));
    for (const QString& file : c.written) EXPECT_EQ(Content(file), current.value(file));
  }
}

/// A drawing of two parcels, 101/2 (number 1) and 101/3 (number 2), and the boundary piece
/// between them that parcel 1 drew; `crs` as its GeoJSON "crs" member when not empty.
QByteArray TwoParcels(const char* crs = nullptr) {
  // The crs member is spliced in as an OGC URN, so callers pass a bare EPSG code such as "5255";
  // with a null argument the drawing declares no system.
  QByteArray json = R"({"type": "FeatureCollection", )";
  if (crs) {
    json += R"("crs": {"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::)" +
            QByteArray(crs) + R"("}}, )";
  }
  // Each parcel is a 10 by 20 rectangle, area 200. The single piece runs along their shared edge
  // at x = 10 with length 20, and its pos 2 is what the boundary rows later report as their
  // pieces.
  return json + R"("layers": [{"idx": 0, "name": "0", "colour": 7},
      {"idx": 1, "name": "PARSEL", "colour": 7}, {"idx": 2, "name": "SINIRLAR", "colour": 5}],
    "features": [{"type": "Feature", "properties": {"pos": 0, "layer": "PARSEL", "kind": 7,
      "name": "101/2", "tag_name": "YPARSEL", "tag_value": "1", "flags": 1},
      "geometry": {"type": "Polygon", "coordinates": [[[0, 0], [10, 0], [10, 20], [0, 20], [0, 0]]]}},
     {"type": "Feature", "properties": {"pos": 1, "layer": "PARSEL", "kind": 7,
      "name": "101/3", "tag_name": "YPARSEL", "tag_value": "2", "flags": 1},
      "geometry": {"type": "Polygon", "coordinates": [[[10, 0], [20, 0], [20, 20], [10, 20], [10, 0]]]}},
     {"type": "Feature", "properties": {"pos": 2, "layer": "SINIRLAR", "kind": 7,
      "name": "P2WD", "tag_name": "1", "tag_value": "3"},
      "geometry": {"type": "LineString", "coordinates": [[10, 0], [10, 20]]}}]})";
}

TEST_P(ReviewCommandTest, GeoPackageHoldsBothGridsAsTypedLayersWithTheirGeometry) {
  Sql("INSERT INTO tblMahalle (TAKBISID, MAHALLE) VALUES (101, 'Çamlıca')");
  Sql("INSERT INTO Zemin (ID, MahalleKoyKodu, MahalleKoyAdi, Ada, Parsel, PaftaNo, Yuzolcum) "
      "VALUES (5, 101, 'Çamlıca', '12', '3', 'F18', 1250.5)");
  Sql("INSERT INTO tblParsel (ID, MAHID, ADANO, PARSELNO, YUZOLCUM, TABAKA, ZEMINID, ONAY) "
      "VALUES (1, 101, '101', '2', 980.25, 'PARSEL', 5, TRUE)");
  // In the drawing with its boundary to 101/2; without a land-register record.
  Sql("INSERT INTO tblParsel (ID, MAHID, ADANO, PARSELNO, YUZOLCUM, TABAKA, ONAY) "
      "VALUES (2, 101, '101', '3', 36, 'PARSEL', FALSE)");
  // In the grid, not in the drawing: its row stays, without an outline.
  Sql("INSERT INTO tblParsel (ID, MAHID, ADANO, PARSELNO, YUZOLCUM, TABAKA, ONAY) "
      "VALUES (3, 101, '101', '4', 1200, 'PARSEL', FALSE)");
  // Rows 7 and 8 describe the same edge from each side. Row 9 names the neighbour Yol, which has
  // no piece in the drawing and no SINIRTIP.
  Sql("INSERT INTO tblParselKomsu (ID, PARSELID, KOMSUAD, SINIRTIP, YON, TIP) "
      "VALUES (7, 1, '101/3', 3, 'D', 1)");
  Sql("INSERT INTO tblParselKomsu (ID, PARSELID, KOMSUAD, SINIRTIP, YON, TIP) "
      "VALUES (8, 2, '101/2', 0, 'B', 1)");
  Sql("INSERT INTO tblParselKomsu (ID, PARSELID, KOMSUAD, YON, TIP) VALUES (9, 3, 'Yol', 'K', 2)");
  dm().Disconnect();
  const QString drawing = dir.filePath(QStringLiteral("cizim.geojson"));
  QFile file(drawing);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // TwoParcels is called without an argument, so the drawing declares no system, and the project
  // has none set either.
  file.write(TwoParcels());
  file.close();

  const QString out = dir.filePath(QStringLiteral("kontrol.gpkg"));
  const CliRun run = Parvex({QStringLiteral("review"), QStringLiteral("--project"), name_,
                             QStringLiteral("--instance"), InstanceUrl(), QStringLiteral("--out"),
                             out, QStringLiteral("--drawing"), drawing});
  ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
  // Parcel 101/4 exists only in the grid; the review still succeeds and reports it on stderr.
  EXPECT_TRUE(run.err.contains(QStringLiteral("parcel 101/4 has no outline in the drawing")))
      << run.err.toStdString();

  // GDAL drivers must be registered before Open can recognise the GeoPackage.
  GDALAllRegister();
  GDALDatasetUniquePtr gpkg(
      GDALDataset::Open(out.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  ASSERT_TRUE(gpkg);
  // The layer table names are lowercase forms of the grid titles, and the titles themselves are
  // kept as each layer's IDENTIFIER.
  OGRLayer* parcels = gpkg->GetLayerByName("parsel_bilgileri");
  OGRLayer* boundaries = gpkg->GetLayerByName("sinir_kontrolleri");
  ASSERT_TRUE(parcels && boundaries);
  EXPECT_STREQ(parcels->GetMetadataItem("IDENTIFIER"), "Parsel Bilgileri");
  EXPECT_STREQ(boundaries->GetMetadataItem("IDENTIFIER"), "Sınır Kontrolleri");
  // Column names and types; the drawing has no system and the project none: undefined Cartesian.
  const auto columns = [](OGRLayer* layer) {
    QStringList found;
    const OGRFeatureDefn* defn = layer->GetLayerDefn();
    for (int i = 0; i < defn->GetFieldCount(); ++i) {
      const OGRFieldDefn* field = defn->GetFieldDefn(i);
      found << QStringLiteral("%1 %2%3").arg(
          QString::fromUtf8(field->GetNameRef()),
          QString::fromLatin1(OGRFieldDefn::GetFieldTypeName(field->GetType())),
          field->GetSubType() == OFSTBoolean ? QStringLiteral("(Boolean)") : QString());
    }
    return found.join(u',');
  };
  // The parcel layer adds mahalle_kodu after the CSV's fourteen columns. The boundary layer adds
  // komsu_id, mahalle_kodu and parca_pos after the CSV's seven.
  EXPECT_EQ(columns(parcels),
            "kontrol Integer(Boolean),tutanak String,ada String,parsel String,yuzolcum Real,"
            "pafta String,nitelik String,tabaka String,mahalle String,eski_ada String,"
            "eski_parsel String,eski_pafta String,eski_yuzolcum Real,eski_nitelik String,"
            "mahalle_kodu String");
  EXPECT_EQ(columns(boundaries),
            "tabaka String,ada String,parsel String,komsu_adi String,sinir_tanim String,"
            "yonu String,komsu_tipi Integer64,komsu_id Integer64,mahalle_kodu String,"
            "parca_pos String");
  // With no system from any source, the layers must still carry a spatial reference, and it must
  // be local rather than geographic.
  for (OGRLayer* layer : {parcels, boundaries}) {
    const OGRSpatialReference* srs = layer->GetSpatialRef();
    ASSERT_TRUE(srs);
    EXPECT_TRUE(srs->IsLocal());
    EXPECT_FALSE(srs->IsGeographic());
  }

  // Null cells print as NULL so they can be told apart from empty strings.
  const auto cell = [](const OGRFeature& feature, const char* name) {
    const int i = feature.GetFieldIndex(name);
    return feature.IsFieldSetAndNotNull(i) ? QString::fromUtf8(feature.GetFieldAsString(i))
                                           : QStringLiteral("NULL");
  };
  QStringList rows;
  // Areas come from the outline geometry: 10 × 20 = 200 for each drawn parcel. The value -1 stands
  // for no geometry, as for 101/4, and only 101/2 has Eski values, taken from Zemin.
  for (auto& feature : *parcels) {
    const OGRGeometry* geometry = feature->GetGeometryRef();
    rows << QStringLiteral("%1/%2 %3 %4 eski %5/%6 area %7")
                .arg(cell(*feature, "ada"), cell(*feature, "parsel"), cell(*feature, "kontrol"),
                     QString::number(feature->GetFieldAsDouble("yuzolcum")),
                     cell(*feature, "eski_ada"), cell(*feature, "eski_parsel"))
                .arg(geometry ? geometry->toMultiPolygon()->get_Area() : -1.0);
  }
  EXPECT_EQ(rows, (QStringList{QStringLiteral("101/2 1 980.25 eski 12/3 area 200"),
                               QStringLiteral("101/3 0 36 eski NULL/NULL area 200"),
                               QStringLiteral("101/4 0 1200 eski NULL/NULL area -1")}));
  // Sorted and summed as numbers.
  OGRLayer* sorted = gpkg->ExecuteSQL(
      "SELECT parsel, SUM(yuzolcum) OVER () AS toplam FROM parsel_bilgileri ORDER BY yuzolcum",
      nullptr, "SQLITE");
  ASSERT_TRUE(sorted);
  QStringList order;
  for (auto& feature : *sorted)
    order << cell(*feature, "parsel") + u' ' + QString::number(feature->GetFieldAsDouble(1));
  gpkg->ReleaseResultSet(sorted);
  EXPECT_EQ(order, (QStringList{QStringLiteral("3 2216.25"), QStringLiteral("2 2216.25"),
                                QStringLiteral("4 2216.25")}));

  // Each boundary row with the lines of its pieces, seen from either parcel; no type is NULL.
  rows.clear();
  // komsu_id is the tblParselKomsu ID. Both sides of the 101/2–101/3 edge report piece pos 2 and
  // length 20, while the row with no piece has neither parca_pos nor geometry.
  for (auto& feature : *boundaries) {
    const OGRGeometry* geometry = feature->GetGeometryRef();
    rows << QStringLiteral("%1/%2-%3 %4 %5 %6 id %7 pieces %8 length %9")
                .arg(cell(*feature, "ada"), cell(*feature, "parsel"), cell(*feature, "komsu_adi"),
                     cell(*feature, "sinir_tanim"), cell(*feature, "yonu"),
                     cell(*feature, "komsu_tipi"), cell(*feature, "komsu_id"),
                     cell(*feature, "parca_pos"))
                .arg(geometry ? geometry->toMultiLineString()->get_Length() : -1.0);
  }
  EXPECT_EQ(rows,
            (QStringList{QStringLiteral("101/2-101/3 Çekişmeli Sınır D 1 id 7 pieces 2 length 20"),
                         QStringLiteral("101/3-101/2 NULL B 1 id 8 pieces 2 length 20"),
                         QStringLiteral("101/4-Yol NULL K 2 id 9 pieces NULL length -1")}));

  // QGIS's default styles: the parcels by their check state, the boundaries by their type.
  OGRLayer* styles = gpkg->ExecuteSQL(
      "SELECT f_table_name, useAsDefault, styleQML FROM layer_styles ORDER BY f_table_name",
      nullptr, nullptr);
  ASSERT_TRUE(styles);
  QStringList styled;
  for (auto& style : *styles) {
    const QString qml = QString::fromUtf8(style->GetFieldAsString(2));
    styled << QStringLiteral("%1 %2 %3")
                  .arg(QString::fromUtf8(style->GetFieldAsString(0)))
                  .arg(style->GetFieldAsInteger(1))
                  .arg(qml.contains(QStringLiteral("categorizedSymbol")) ? "categorized" : "other");
  }
  gpkg->ReleaseResultSet(styles);
  EXPECT_EQ(styled, (QStringList{QStringLiteral("parsel_bilgileri 1 categorized"),
                                 QStringLiteral("sinir_kontrolleri 1 categorized")}));
}

// Two neighbourhoods whose blocks both begin at 101: each row takes the outline and the boundary
// pieces of its own neighbourhood's parcel, found by the outlines of the project's
// new-neighbourhood layer. A neighbour named "mahalle/ada/parsel" is the parcel of that
// neighbourhood.
TEST_P(ReviewCommandTest, EachRowTakesTheOutlineAndPiecesOfItsOwnNeighbourhood) {
  // This row names YENI_MAHALLE as the neighbourhood layer. The drawing below puts MAHALLE-tagged
  // boxes on that layer, with tag values equal to the TAKBISID codes 2001 and 2011.
  Sql("INSERT INTO tblListeLayer (YENIMAHALLE) VALUES ('YENI_MAHALLE')");
  Sql("INSERT INTO tblMahalle (TAKBISID, MAHALLE) VALUES (2001, 'MERKEZ'), (2011, 'YENİ')");
  // Both neighbourhoods have parcels 101/1 and 101/2, so the name alone cannot tell which outline
  // a row belongs to.
  Sql("INSERT INTO tblParsel (ID, MAHID, ADANO, PARSELNO, TABAKA) VALUES "
      "(1, 2001, '101', '1', 'PARSEL'), (2, 2001, '101', '2', 'PARSEL'), "
      "(3, 2011, '101', '1', 'PARSEL'), (4, 2011, '101', '2', 'PARSEL')");
  // Row 11 names parcel 101/1 of the other neighbourhood, which shares no piece with MERKEZ's
  // 101/2, so its pieces cell must stay empty.
  Sql("INSERT INTO tblParselKomsu (ID, PARSELID, KOMSUAD, YON, TIP) VALUES "
      "(7, 1, '101/2', 'D', 1), (8, 3, '101/2', 'D', 1), (9, 4, 'YENİ/101/1', 'B', 1), "
      "(10, 2, 'MERKEZ/101/1', 'B', 1), (11, 2, 'YENİ/101/1', 'B', 1)");
  dm().Disconnect();
  const QString drawing = dir.filePath(QStringLiteral("cizim.geojson"));
  QFile file(drawing);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const auto feature = [](int pos, const char* layer, const char* name, const char* tag_name,
                          const char* tag_value, const char* geometry) {
    return QStringLiteral(R"({"type": "Feature", "properties": {"pos": %1, "layer": "%2",
        "kind": 7, "name": "%3", "tag_name": "%4", "tag_value": "%5", "flags": 1},
        "geometry": %6})")
        .arg(pos)
        .arg(QString::fromUtf8(layer), QString::fromUtf8(name), QString::fromUtf8(tag_name),
             QString::fromUtf8(tag_value), QString::fromUtf8(geometry))
        .toUtf8();
  };
  // box gives the rectangle from x0 to x1 and from 0 to y1: box(110, 140, 20) has area 30 × 20 =
  // 600.
  const auto box = [](int x0, int x1, int y1) {
    return QStringLiteral(
               R"({"type": "Polygon", "coordinates": [[[%1, 0], [%2, 0], [%2, %3], [%1, %3], [%1, 0]]]})")
        .arg(x0)
        .arg(x1)
        .arg(y1)
        .toUtf8();
  };
  // MERKEZ spans x from -5 to 100 and YENİ from 100 to 200. The MERKEZ parcels and piece P2WD (pos
  // 6) lie inside the first; the YENİ parcels and P4WD (pos 7) lie inside the second.
  const QList<QByteArray> features = {
      feature(0, "YENI_MAHALLE", "MERKEZ", "MAHALLE", "2001", box(-5, 100, 50)),
      feature(1, "YENI_MAHALLE", "YENİ", "MAHALLE", "2011", box(100, 200, 50)),
      feature(2, "PARSEL", "101/1", "YPARSEL", "1", box(0, 10, 20)),
      feature(3, "PARSEL", "101/2", "YPARSEL", "2", box(10, 20, 20)),
      feature(4, "PARSEL", "101/1", "YPARSEL", "3", box(110, 140, 20)),
      feature(5, "PARSEL", "101/2", "YPARSEL", "4", box(140, 160, 20)),
      feature(6, "SINIRLAR", "P2WD", "1", "3",
              R"({"type": "LineString", "coordinates": [[10, 0], [10, 20]]})"),
      feature(7, "SINIRLAR", "P4WD", "3", "3",
              R"({"type": "LineString", "coordinates": [[140, 0], [140, 20]]})")};
  file.write(R"({"type": "FeatureCollection", "layers": [{"idx": 0, "name": "0", "colour": 7},
      {"idx": 1, "name": "PARSEL", "colour": 7}, {"idx": 2, "name": "SINIRLAR", "colour": 5},
      {"idx": 3, "name": "YENI_MAHALLE", "colour": 3}], "features": [)" +
             features.join(", ") + "]}");
  file.close();

  const QString out = dir.filePath(QStringLiteral("kontrol.gpkg"));
  const CliRun run = Parvex({QStringLiteral("review"), QStringLiteral("--project"), name_,
                             QStringLiteral("--instance"), InstanceUrl(), QStringLiteral("--out"),
                             out, QStringLiteral("--drawing"), drawing});
  ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
  GDALAllRegister();
  GDALDatasetUniquePtr gpkg(
      GDALDataset::Open(out.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  ASSERT_TRUE(gpkg);
  QStringList rows;
  for (auto& parcel : *gpkg->GetLayerByName("parsel_bilgileri")) {
    const OGRGeometry* geometry = parcel->GetGeometryRef();
    rows << QStringLiteral("%1 %2/%3 area %4")
                .arg(QString::fromUtf8(parcel->GetFieldAsString("mahalle_kodu")),
                     QString::fromUtf8(parcel->GetFieldAsString("ada")),
                     QString::fromUtf8(parcel->GetFieldAsString("parsel")))
                .arg(geometry ? geometry->toMultiPolygon()->get_Area() : -1.0);
  }
  // GetFieldAsString gives an empty string for a null field, which is why the expected row for
  // neighbour YENİ/101/1 of MERKEZ ends in "pieces ".
  for (auto& boundary : *gpkg->GetLayerByName("sinir_kontrolleri")) {
    rows << QStringLiteral("%1 %2/%3-%4 pieces %5")
                .arg(QString::fromUtf8(boundary->GetFieldAsString("mahalle_kodu")),
                     QString::fromUtf8(boundary->GetFieldAsString("ada")),
                     QString::fromUtf8(boundary->GetFieldAsString("parsel")),
                     QString::fromUtf8(boundary->GetFieldAsString("komsu_adi")),
                     QString::fromUtf8(boundary->GetFieldAsString("parca_pos")));
  }
  // Sorting keeps the check independent of the feature order in either layer.
  rows.sort();
  // The YENİ areas follow from box: 101/1 is box(110, 140, 20) = 600 and 101/2 is box(140, 160,
  // 20) = 400.
  EXPECT_EQ(rows,
            (QStringList{"2001 101/1 area 200", "2001 101/1-101/2 pieces 6", "2001 101/2 area 200",
                         "2001 101/2-MERKEZ/101/1 pieces 6", "2001 101/2-YENİ/101/1 pieces ",
                         "2011 101/1 area 600", "2011 101/1-101/2 pieces 7", "2011 101/2 area 400",
                         "2011 101/2-YENİ/101/1 pieces 7"}));
}

// The system declared: --crs, else the drawing's, else the project's, else none (undefined
// Cartesian, srs_id -1: never the undefined geographic one).
TEST_P(ReviewCommandTest, GeoPackageDeclaresTheSystemAskedForTheDrawingsOrTheProjects) {
  // One parcel is enough, because only the declared system is checked.
  Sql("INSERT INTO tblParsel (ID, MAHID, ADANO, PARSELNO, TABAKA, ONAY) "
      "VALUES (1, 101, '101', '2', 'PARSEL', TRUE)");
  dm().Disconnect();
  struct Case {
    const char* project;  // set with `parvex project set-crs`, or none
    const char* drawing;  // the drawing's "crs" member, or none
    const char* asked;    // --crs, or none
    int srs_id;
  };
  // Each case adds one source to the previous one: none, then the project's 5256, then the
  // drawing's 5255 over it, then --crs 5254 over both. The expected id is always that of the
  // highest source present.
  const Case cases[] = {{nullptr, nullptr, nullptr, -1},
                        {"EPSG:5256", nullptr, nullptr, 5256},
                        {"EPSG:5256", "5255", nullptr, 5255},
                        {"EPSG:5256", "5255", "EPSG:5254", 5254}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.srs_id);
    // The project's system is set anew in each case, with "none" for the cases that have no
    // project system.
    const CliRun set =
        Parvex({QStringLiteral("project"), QStringLiteral("set-crs"),
                QString::fromLatin1(c.project ? c.project : "none"), QStringLiteral("--project"),
                name_, QStringLiteral("--instance"), InstanceUrl()});
    ASSERT_EQ(set.exit_code, 0) << set.err.toStdString();
    const QString drawing = dir.filePath(QStringLiteral("cizim.geojson"));
    QFile file(drawing);
    // Truncate makes each case's drawing replace the previous one whole.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(TwoParcels(c.drawing));
    file.close();
    // A separate output per case, named after the expected id, keeps the runs from saving over one
    // another.
    const QString out = dir.filePath(QStringLiteral("kontrol%1.gpkg").arg(c.srs_id));
    QStringList args{QStringLiteral("review"),
                     QStringLiteral("--project"),
                     name_,
                     QStringLiteral("--instance"),
                     InstanceUrl(),
                     QStringLiteral("--out"),
                     out,
                     QStringLiteral("--drawing"),
                     drawing};
    if (c.asked) args << QStringLiteral("--crs") << QString::fromLatin1(c.asked);
    const CliRun run = Parvex(args);
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    GDALAllRegister();
    GDALDatasetUniquePtr gpkg(
        GDALDataset::Open(out.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    ASSERT_TRUE(gpkg);
    // DISTINCT over gpkg_geometry_columns makes both layers share a single srs_id, and that id
    // must be the expected one.
    OGRLayer* ids =
        gpkg->ExecuteSQL("SELECT DISTINCT srs_id FROM gpkg_geometry_columns", nullptr, nullptr);
    ASSERT_TRUE(ids);
    QStringList found;
    for (auto& feature : *ids) found << QString::number(feature->GetFieldAsInteger(0));
    gpkg->ReleaseResultSet(ids);
    EXPECT_EQ(found, QStringList{QString::number(c.srs_id)});
  }
}

// Each TEST_P runs once per backend, with BackendName supplying the readable suffix.
INSTANTIATE_TEST_SUITE_P(Backends, ReviewCommandTest, ::testing::Values("sqlite", "postgresql"),
                         BackendName);

// These argument errors need no fixture project. Only the last two cases get as far as a missing
// drawing file or a missing project, and they fail with exit 1; all the others are usage errors
// with exit 2.
TEST(ReviewCommandArguments, BadArgumentsAreRefusedWithAClearLine) {
  QTemporaryDir dir;
  const QString instance = QStringLiteral("sqlite://") + dir.path();
  const QString out = dir.filePath(QStringLiteral("k.csv"));
  struct Case {
    QStringList args;
    int exit_code;
    const char* error;
  };
  // dir.path() is an existing folder, while "rapor/" ends in a separator, so it is refused as a
  // folder name even though it does not exist.
  const Case cases[] = {
      {{QStringLiteral("--out"), out}, 2, "--project is required"},
      {{QStringLiteral("--project"), QStringLiteral("PVX_A")}, 2, "--out is required"},
      {{QStringLiteral("--project"), QStringLiteral("PVX_A"), QStringLiteral("--out"),
        dir.filePath(QStringLiteral("k.txt"))},
       2,
       "--out must name a .csv or .gpkg file"},
      {{QStringLiteral("--project"), QStringLiteral("PVX_A"), QStringLiteral("--out"), dir.path()},
       2,
       "': it is a folder\n"},
      {{QStringLiteral("--project"), QStringLiteral("PVX_A"), QStringLiteral("--out"),
        dir.filePath(QStringLiteral("rapor/"))},
       2,
       "': it names a folder"},
      {{QStringLiteral("--project")}, 2, "--project needs a value"},
      {{QStringLiteral("--bogus"), QStringLiteral("a.gpkg")}, 2, "unknown argument --bogus"},
      {{QStringLiteral("--project"), QStringLiteral("PVX_A"), QStringLiteral("--out"), out,
        QStringLiteral("--drawing"), QStringLiteral("a.gpkg")},
       2,
       "--drawing goes with a .gpkg output"},
      {{QStringLiteral("--project"), QStringLiteral("PVX_A"), QStringLiteral("--out"),
        dir.filePath(QStringLiteral("k.gpkg")), QStringLiteral("--crs"),
        QStringLiteral("EPSG:5256")},
       2,
       "--crs goes with --drawing"},
      // Degrees would misplace every parcel: a projected system only.
      {{QStringLiteral("--project"), QStringLiteral("PVX_A"), QStringLiteral("--out"),
        dir.filePath(QStringLiteral("k.gpkg")), QStringLiteral("--drawing"),
        QStringLiteral("a.gpkg"), QStringLiteral("--crs"), QStringLiteral("EPSG:4326")},
       2,
       "EPSG:4326 (WGS 84) is a geographic system in degrees"},
      {{QStringLiteral("--project"), QStringLiteral("PVX_A"), QStringLiteral("--out"),
        dir.filePath(QStringLiteral("k.gpkg")), QStringLiteral("--drawing"),
        dir.filePath(QStringLiteral("yok.gpkg"))},
       1,
       "yok.gpkg"},
      {{QStringLiteral("--project"), QStringLiteral("PVX_YOK"), QStringLiteral("--instance"),
        instance, QStringLiteral("--out"), out},
       1,
       "PVX_YOK"},
  };
  for (const Case& c : cases) {
    const CliRun run = Parvex(QStringList{QStringLiteral("review")} + c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.args.join(u' ').toStdString() << "\n"
                                          << run.err.toStdString();
    // Every message must start with the command prefix and contain its case's fragment, and k.csv
    // must never be created by any case.
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("parvex review: ")) &&
                run.err.contains(QString::fromUtf8(c.error)))
        << c.args.join(u' ').toStdString() << "\n"
        << run.err.toStdString();
  }
  EXPECT_FALSE(QFile::exists(out));
}

}  // namespace
