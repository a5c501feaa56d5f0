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
  return parvex::cli::test::Parvex(args, QStringLiteral("tr_TR.UTF-8"));
}

QByteArray Content(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray Csv(const char* body) { return "\xEF\xBB\xBF" + QByteArray(body).replace("\n", "\r\n"); }

class ReviewCommandTest : public ProjectFixture {
 protected:
  QString InstanceUrl() const {
    return IsPg() ? qEnvironmentVariable("PARVEX_TEST_PG")
                  : QStringLiteral("sqlite://") + instance_->Folder();
  }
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
  Sql("INSERT INTO tblParsel (ID, MAHID, ADANO, PARSELNO, YUZOLCUM, PAFTANO, NITELIK, TABAKA, "
      "ZEMINID, TUTANAK, ONAY) VALUES (1, 101, '101', '2', 980.25, 'F18-c', 'Tarla', 'PARSEL', 5, "
      "'Sınır; \"taş\" duvar', TRUE)");
  Sql("INSERT INTO tblParselKomsu (PARSELID, KOMSUAD, SINIRTIP, YON, TIP) "
      "VALUES (1, 'Yol', 3, 'Kuzey', 2)");
  // A type the list does not know stays visible as its number.
  Sql("INSERT INTO tblParselKomsu (PARSELID, KOMSUAD, SINIRTIP) VALUES (1, '101/10', 99)");
  dm().Disconnect();  // the program takes the project for itself

  const QString out = dir.filePath(QStringLiteral("kontrol.csv"));
  const CliRun run = Review(out);
  ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("rows in Parsel Bilgileri: 2\n")))
      << run.out.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("rows in Sınır Kontrolleri: 2\n")))
      << run.out.toStdString();
  EXPECT_EQ(Content(out),
            Csv("Kontrol;Tutanak;Ada;Parsel;Yüzölçüm;Pafta;Nitelik;Tabaka;Mahalle;Eski Ada;"
                "Eski Parsel;Eski Pafta;Eski Yüzölçüm;Eski Nitelik\n"
                "1;\"Sınır; \"\"taş\"\" duvar\";101;2;980.25;F18-c;Tarla;PARSEL;Çamlıca;12;3;F18;"
                "1250.5;Tarla\n"
                "0;;101;10;1500;;;PARSEL;;0;;;;\n"));
  EXPECT_EQ(Content(dir.filePath(QStringLiteral("kontrol_sinir.csv"))),
            Csv("Tabaka;Ada;Parsel;Komşu Adı;Sınır Tanım;Yönü;Komşu Tipi\n"
                "PARSEL;101;2;Yol;Çekişmeli Sınır;Kuzey;2\n"
                "PARSEL;101;2;101/10;99;;\n"));
}

TEST_P(ReviewCommandTest, EmptyProjectGivesTheHeadersOnly) {
  dm().Disconnect();
  const QString out = dir.filePath(QStringLiteral("bos.csv"));
  const CliRun run = Review(out);
  ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
  EXPECT_EQ(Content(dir.filePath(QStringLiteral("bos_sinir.csv"))),
            Csv("Tabaka;Ada;Parsel;Komşu Adı;Sınır Tanım;Yönü;Komşu Tipi\n"));
}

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
    for (const QString& file : c.written) EXPECT_FALSE(QFile::exists(file + ".bak"));
    QHash<QString, QByteArray> earlier;
    for (const QString& file : c.written) {
      QFile edited(file);  // stands for the file of an earlier review, changed since
      ASSERT_TRUE(edited.open(QIODevice::Append));
      edited.write("earlier");
      edited.close();
      earlier.insert(file, Content(file));
    }
    const CliRun again = Review(c.out);
    ASSERT_EQ(again.exit_code, 0) << again.err.toStdString();
    for (const QString& file : c.written) {
      EXPECT_EQ(Content(file + ".bak"), earlier.value(file)) << file.toStdString();
      EXPECT_NE(Content(file), earlier.value(file)) << file.toStdString();
    }
    // The backup name of the last file taken by a folder: refused, nothing written.
    const QString taken = c.written.last() + ".bak";
    ASSERT_TRUE(QFile::remove(taken));
    ASSERT_TRUE(QDir().mkdir(taken));
    QHash<QString, QByteArray> current;
    for (const QString& file : c.written) current.insert(file, Content(file));
    const CliRun refused = Review(c.out);
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(
        refused.err,
        QStringLiteral("parvex review: --out: cannot keep a backup of '%1': '%2' is a folder\n")
            .arg(c.written.last(), taken));
    for (const QString& file : c.written) EXPECT_EQ(Content(file), current.value(file));
  }
}

TEST_P(ReviewCommandTest, GeoPackageHoldsBothGridsAndTheParcelsOutlines) {
  Sql("INSERT INTO tblParsel (ID, MAHID, ADANO, PARSELNO, YUZOLCUM, TABAKA, ONAY) "
      "VALUES (1, 101, '101', '2', 980.25, 'PARSEL', TRUE)");
  // In the grid, not in the drawing: its row stays, without an outline.
  Sql("INSERT INTO tblParsel (ID, MAHID, ADANO, PARSELNO, TABAKA, ONAY) "
      "VALUES (2, 101, '101', '3', 'PARSEL', FALSE)");
  Sql("INSERT INTO tblParselKomsu (PARSELID, KOMSUAD, SINIRTIP, YON, TIP) "
      "VALUES (1, 'Yol', 3, 'Kuzey', 2)");
  dm().Disconnect();
  const QString drawing = dir.filePath(QStringLiteral("cizim.geojson"));
  QFile file(drawing);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"type": "FeatureCollection",
    "layers": [{"idx": 0, "name": "0", "colour": 7}, {"idx": 1, "name": "PARSEL", "colour": 7}],
    "features": [{"type": "Feature", "properties": {"pos": 0, "layer": "PARSEL", "kind": 7,
      "name": "101/2", "tag_name": "YPARSEL", "tag_value": "1", "flags": 1},
      "geometry": {"type": "Polygon", "coordinates": [[[0, 0], [10, 0], [10, 20], [0, 20], [0, 0]]]}}]})");
  file.close();

  const QString out = dir.filePath(QStringLiteral("kontrol.gpkg"));
  const CliRun run = Parvex({QStringLiteral("review"), QStringLiteral("--project"), name_,
                             QStringLiteral("--instance"), InstanceUrl(), QStringLiteral("--out"),
                             out, QStringLiteral("--drawing"), drawing});
  ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("parcel 101/3 has no outline in the drawing")))
      << run.err.toStdString();

  GDALAllRegister();
  GDALDatasetUniquePtr gpkg(
      GDALDataset::Open(out.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  ASSERT_TRUE(gpkg);
  OGRLayer* parcels = gpkg->GetLayerByName("Parsel Bilgileri");
  OGRLayer* boundaries = gpkg->GetLayerByName("Sınır Kontrolleri");
  ASSERT_TRUE(parcels && boundaries);
  EXPECT_EQ(QString::fromUtf8(parcels->GetLayerDefn()->GetFieldDefn(4)->GetNameRef()),
            QStringLiteral("Yüzölçüm"));
  QStringList rows;
  for (auto& feature : *parcels) {
    const OGRGeometry* geometry = feature->GetGeometryRef();
    rows << QStringLiteral("%1/%2 %3 area %4")
                .arg(QString::fromUtf8(feature->GetFieldAsString("Ada")),
                     QString::fromUtf8(feature->GetFieldAsString("Parsel")),
                     QString::fromUtf8(feature->GetFieldAsString("Yüzölçüm")))
                .arg(geometry ? geometry->toMultiPolygon()->get_Area() : -1.0);
  }
  EXPECT_EQ(rows, (QStringList{QStringLiteral("101/2 980.25 area 200"),
                               QStringLiteral("101/3  area -1")}));
  ASSERT_EQ(boundaries->GetFeatureCount(), 1);
  auto boundary = std::unique_ptr<OGRFeature>(boundaries->GetNextFeature());
  EXPECT_EQ(QString::fromUtf8(boundary->GetFieldAsString("Sınır Tanım")),
            QStringLiteral("Çekişmeli Sınır"));
}

INSTANTIATE_TEST_SUITE_P(Backends, ReviewCommandTest, ::testing::Values("sqlite", "postgresql"),
                         BackendName);

TEST(ReviewCommandArguments, BadArgumentsAreRefusedWithAClearLine) {
  QTemporaryDir dir;
  const QString instance = QStringLiteral("sqlite://") + dir.path();
  const QString out = dir.filePath(QStringLiteral("k.csv"));
  struct Case {
    QStringList args;
    int exit_code;
    const char* error;
  };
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
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("parvex review: ")) &&
                run.err.contains(QString::fromUtf8(c.error)))
        << c.args.join(u' ').toStdString() << "\n"
        << run.err.toStdString();
  }
  EXPECT_FALSE(QFile::exists(out));
}

}  // namespace
