/*
 * Tests of the command-line "sample" and "run" commands, driven through Parvex, which returns a
 * CliRun holding the exit code and the captured out and err text. Every test starts from the same
 * generated project in a temporary folder: three blocks, seed 7, built by SetUp. RunArgs gives the
 * run arguments, and tests add "--ops", "--option" or "--select" to them or take "--out" away.
 * Results are checked in three ways: by loading the saved drawing and counting tagged objects, by
 * opening the project's SQLite file through a named Qt SQL connection that is closed and removed
 * afterwards, and by comparing file bytes and modification times to show that a refused run
 * changed nothing.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cmath>

#include "cli/CliRunner.h"
#include "data/Instance.h"
#include "data/TDM.h"
#include "drawing/formats/DrawingFile.h"

namespace {

using parvex::cli::test::CliRun;
using parvex::cli::test::Parvex;

// Reads the whole file. A file that cannot be opened yields the marker bytes instead, so a
// before/after comparison still holds when the file is absent both times.
QByteArray Content(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Counts the drawing's objects whose tag name equals tag, skipping null entries. The bool from the
// comparison adds 0 or 1 to the count.
int TaggedCount(const QString& path, const QString& tag) {
  const auto document = parvex::drawing::LoadDrawing(path);
  int count = 0;
  for (const auto& object : document.Objects()) count += object && object->tag_name == tag;
  return count;
}

// Each test gets a fresh temporary directory holding the sample project under "project", so no
// test sees another's output.
class SampleRunTest : public ::testing::Test {
 protected:
  // An ASSERT failing here stops the test before its body runs, so no test runs against a project
  // that failed to generate.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.filePath(QStringLiteral("project"));
    // Three blocks with seed 7 are what the counts below depend on: 3 rows in tblAda and 61
    // parcels (twenty per block plus one enclave). The same seed must give byte-equal output, as
    // SameSeedGivesTheSameProject checks.
    const CliRun made = Parvex({QStringLiteral("sample"), folder, QStringLiteral("--blocks"),
                                QStringLiteral("3"), QStringLiteral("--seed"), QStringLiteral("7"),
                                QStringLiteral("--old-without-block")});
    ASSERT_EQ(made.exit_code, 0) << made.err.toStdString();
  }

  // Tests rely on the layout of this list: "--out" is followed by the out path, and index 4 holds
  // the project name that RefusesBadArgumentsWithAClearMessage overwrites.
  QStringList RunArgs(const QString& out) const {
    return parvex::cli::test::SampleRunArgs(folder, out);
  }

  // Owns every file the tests write; the directory is removed when the fixture is destroyed.
  QTemporaryDir dir;
  QString folder;
};

TEST_F(SampleRunTest, BlockRouteWritesEveryBlockAndParcelAndTagsTheDrawing) {
  const QString out = dir.filePath(QStringLiteral("result.gpkg"));
  const CliRun run = Parvex(RunArgs(out));
  // The captured out and err are streamed into the failure message, so a failed run shows the
  // program's own report.
  ASSERT_EQ(run.exit_code, 0) << run.out.toStdString() << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("Ada/parsel bilgileri yazıldı\n")));
  EXPECT_TRUE(run.out.contains(QStringLiteral("İşaretli işlemler  Tamamlandı\n")));
  EXPECT_TRUE(run.out.contains(QStringLiteral("rows in tblAda: 3\n"))) << run.out.toStdString();
  // Three blocks of twenty parcels and the enclave in the first block.
  EXPECT_TRUE(run.out.contains(QStringLiteral("rows in tblParsel: 61\n"))) << run.out.toStdString();
  // The counts in the saved drawing must match the table counts above: 3 tagged blocks and 61
  // tagged parcels.
  EXPECT_EQ(TaggedCount(out, QStringLiteral("YADA")), 3);
  EXPECT_EQ(TaggedCount(out, QStringLiteral("YPARSEL")), 61);
  // The input drawing is left as it was.
  EXPECT_EQ(TaggedCount(folder + QStringLiteral("/sample.gpkg"), QStringLiteral("YPARSEL")), 0);
}

TEST_F(SampleRunTest, OldAreaRouteTakesTheParcelsFromTheOldAreas) {
  const QString out = dir.filePath(QStringLiteral("result.gpkg"));
  QStringList args = RunArgs(out);
  // cbEskiParselEsle=1 switches to taking parcels from the old areas, and "--ops adaparsel" limits
  // the run to that operation. No blocks are tagged then, hence YADA stays 0.
  args << QStringLiteral("--option") << QStringLiteral("cbEskiParselEsle=1")
       << QStringLiteral("--ops") << QStringLiteral("adaparsel");
  const CliRun run = Parvex(args);
  ASSERT_EQ(run.exit_code, 0) << run.out.toStdString() << run.err.toStdString();
  EXPECT_EQ(TaggedCount(out, QStringLiteral("YADA")), 0);
  // Old areas named without "/" are not parcels.
  EXPECT_GT(TaggedCount(out, QStringLiteral("YPARSEL")), 40);
  // The run reports each old area it rejects as not a parcel.
  EXPECT_TRUE(run.out.contains(QStringLiteral("--- Bu alan Parsel Değil!!!")));
}

// A batch box, which the operation registry names, is a check box an option may set like any
// other of the window.
TEST_F(SampleRunTest, ABatchBoxIsAnOptionLikeTheOtherCheckBoxes) {
  QStringList args = RunArgs(dir.filePath(QStringLiteral("result.gpkg")));
  args << QStringLiteral("--ops") << QStringLiteral("adaparsel") << QStringLiteral("--option")
       << QStringLiteral("cbTabakaSinir=1");
  const CliRun run = Parvex(args);
  EXPECT_EQ(run.exit_code, 0) << run.out.toStdString() << run.err.toStdString();
  // An unknown option would also give a nonzero exit, but checking err names the actual cause if
  // the option were rejected.
  EXPECT_FALSE(run.err.contains(QStringLiteral("unknown option"))) << run.err.toStdString();
}

TEST_F(SampleRunTest, SameSeedGivesTheSameProject) {
  // A second sample with the same arguments, into a sibling folder, so the two projects can be
  // compared file by file.
  const QString again = dir.filePath(QStringLiteral("again"));
  ASSERT_EQ(
      Parvex({QStringLiteral("sample"), again, QStringLiteral("--blocks"), QStringLiteral("3"),
              QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--old-without-block")})
          .exit_code,
      0);
  // The same faults at the same places.
  QFile faults_a(folder + QStringLiteral("/sample-faults.csv"));
  QFile faults_b(again + QStringLiteral("/sample-faults.csv"));
  ASSERT_TRUE(faults_a.open(QIODevice::ReadOnly) && faults_b.open(QIODevice::ReadOnly));
  const QByteArray listed = faults_a.readAll();
  // More than 12 lines guards against two empty or near-empty fault lists comparing equal.
  EXPECT_GT(listed.count('\n'), 12);
  EXPECT_EQ(listed, faults_b.readAll());
  const auto a = parvex::drawing::LoadDrawing(folder + QStringLiteral("/sample.gpkg"));
  const auto b = parvex::drawing::LoadDrawing(again + QStringLiteral("/sample.gpkg"));
  ASSERT_EQ(a.Objects().size(), b.Objects().size());
  // Objects are compared by index, so the object order must be the same too, not only the set of
  // names and paths.
  for (size_t i = 0; i < a.Objects().size(); ++i) {
    ASSERT_EQ(a.Objects()[i]->name, b.Objects()[i]->name) << i;
    ASSERT_EQ(a.Objects()[i]->path, b.Objects()[i]->path) << i;
  }
}

TEST_F(SampleRunTest, RefusesBadArgumentsWithAClearMessage) {
  const QString out = dir.filePath(QStringLiteral("result.gpkg"));
  // Each case is appended to valid run arguments. Exit code 2 marks an argument the program
  // refuses before doing any work.
  struct Case {
    QStringList extra;
    int exit_code;
    QString message;
  };
  const std::vector<Case> cases = {
      {{QStringLiteral("--ops"), QStringLiteral("adaparsel,uçak")},
       2,
       QStringLiteral("unknown operation 'uçak'")},
      {{QStringLiteral("--option"), QStringLiteral("cxMahGeoo=1")},
       2,
       QStringLiteral("unknown option 'cxMahGeoo'")},
      {{QStringLiteral("--option"), QStringLiteral("cxEmahAdi=4242")},
       2,
       QStringLiteral("no neighbourhood with TAKBISID 4242")},
      {{QStringLiteral("--ops"), QString()}, 2, QStringLiteral("--ops names no operation")},
      {{QStringLiteral("--ops"), QStringLiteral(" , ")},
       2,
       QStringLiteral("--ops names no operation")},
      {{QStringLiteral("--option"), QStringLiteral("cxMahGeo")}, 2, QStringLiteral("NAME=VALUE")},
      {{QStringLiteral("--yes"), QStringLiteral("--no")},
       2,
       QStringLiteral("either --yes or --no")},
  };
  // For example, "--ops adaparsel,uçak" must exit 2 and name 'uçak' in err, while "adaparsel"
  // alone is accepted.
  for (const Case& c : cases) {
    const CliRun run = Parvex(RunArgs(out) + c.extra);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.extra.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
  }
  QStringList missing = RunArgs(out);
  // Replaces the project name at index 4 of RunArgs, so the arguments are well formed but name a
  // project that does not exist. That is exit 1, not the argument error 2.
  missing[4] = QStringLiteral("PVX_NONE");
  const CliRun run = Parvex(missing);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("no project named 'PVX_NONE'")))
      << run.err.toStdString();

  // Sampling into the fixture's folder again must fail, because the folder already holds
  // PVX_SAMPLE.
  const CliRun twice = Parvex({QStringLiteral("sample"), folder});
  EXPECT_EQ(twice.exit_code, 1);
  EXPECT_TRUE(twice.err.contains(QStringLiteral("already holds the project PVX_SAMPLE")));
}

TEST_F(SampleRunTest, AnOperationEndingInAnErrorGivesANonZeroExitAndStillSavesTheDrawing) {
  {
    // The connection is made and used inside this scope so that db is destroyed before
    // removeDatabase. Qt warns when a connection is removed while a handle to it is still alive.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("break"));
    db.setDatabaseName(folder + QStringLiteral("/PVX_SAMPLE.sqlite"));
    ASSERT_TRUE(db.open());
    // Without tblAda, the block and parcel operation is bound to end in an error during the run.
    QSqlQuery(db).exec(QStringLiteral("DROP TABLE tblAda"));
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("break"));
  const QString out = dir.filePath(QStringLiteral("result.gpkg"));
  QStringList args = RunArgs(out);
  args << QStringLiteral("--option") << QStringLiteral("cbEskiParselEsle=1");
  const CliRun run = Parvex(args);
  // The error shows in the exit code and in the out text, yet the drawing is still written to out.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(run.out.contains(QStringLiteral("Hata Oluştu..."))) << run.out.toStdString();
  EXPECT_FALSE(run.out.contains(QStringLiteral("İşaretli işlemler  Tamamlandı")));
  EXPECT_TRUE(QFile::exists(out));
}

// Another program reading the project during a run (a GIS, a second window reviewing) holds a
// read transaction: the run still writes and commits everything.
TEST_F(SampleRunTest, AReaderHoldingATransactionDoesNotMakeTheRunFail) {
  // A second SQLite connection to the project file, standing for another program reading it.
  QSqlDatabase reader =
      QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
  reader.setDatabaseName(folder + QStringLiteral("/PVX_SAMPLE.sqlite"));
  ASSERT_TRUE(reader.open());
  {
    QSqlQuery hold(reader);
    // In SQLite, BEGIN alone takes no lock. The SELECT that follows takes the shared read lock, so
    // the run happens while a reader holds a transaction open.
    ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(hold.exec(QStringLiteral("SELECT COUNT(*) FROM tblParsel")) && hold.next());
    const QString out = dir.filePath(QStringLiteral("result.gpkg"));
    const CliRun run = Parvex(RunArgs(out));
    EXPECT_EQ(run.exit_code, 0) << run.out.toStdString() << run.err.toStdString();
    // The full 61 parcels must be committed despite the open read transaction.
    EXPECT_TRUE(run.out.contains(QStringLiteral("rows in tblParsel: 61\n")))
        << run.out.toStdString();
    EXPECT_EQ(TaggedCount(out, QStringLiteral("YPARSEL")), 61);
    // Ends the read transaction before the connection is closed.
    hold.exec(QStringLiteral("COMMIT"));
  }
  reader.close();
  // The last handle is reset so that removeDatabase finds the connection unused.
  reader = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("reader"));
}

// A second run on a project that is open elsewhere is refused before it changes anything, with
// a message naming who holds the project.
TEST_F(SampleRunTest, ASecondRunOnAnOpenProjectIsRefusedAndChangesNothing) {
  using namespace parvex::data;
  // A TDM connected to the project in this test process acts as the window holding it open.
  TDM window(Instance::Parse(QStringLiteral("sqlite://") + folder));
  window.Connect(QStringLiteral("PVX_SAMPLE"));
  const QString out = dir.filePath(QStringLiteral("result.gpkg"));
  const CliRun run = Parvex(RunArgs(out));
  EXPECT_NE(run.exit_code, 0);
  EXPECT_TRUE(
      run.out.contains(QStringLiteral("PVX_SAMPLE projesi şu anda başka bir çalışmada açık")))
      << run.out.toStdString() << run.err.toStdString();
  // The refusal names the holder by process id. The holder is this test process, hence
  // applicationPid.
  EXPECT_TRUE(run.out.contains(QStringLiteral("süreç %1").arg(QCoreApplication::applicationPid())))
      << run.out.toStdString();
  // The run stops before saving, so no out drawing is created.
  EXPECT_FALSE(QFile::exists(out));
  // The project's parcel list, as the open window sees it, is still empty: the refused run wrote
  // no parcels.
  EXPECT_EQ(window.qrParselListe().RecordCount(), 0);
  // Once the project is closed, the run goes through.
  window.Disconnect();
  // After Disconnect, the same arguments succeed, so the refusal came only from the open
  // connection.
  EXPECT_EQ(Parvex(RunArgs(out)).exit_code, 0);
}

// Returns -1 when the project cannot be opened or the query fails. An EXPECT_GT(..., 0) then
// fails, and an EXPECT_EQ(..., 0) is not passed by accident.
int RowCount(const QString& folder, const QString& table) {
  int count = -1;
  {
    // The inner scope ends the db and query handles before removeDatabase, as in the other tests.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
    db.setDatabaseName(folder + QStringLiteral("/PVX_SAMPLE.sqlite"));
    if (db.open()) {
      QSqlQuery query(db);
      if (query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && query.next()) {
        count = query.value(0).toInt();
      }
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("count"));
  return count;
}

TEST_F(SampleRunTest, StructureOperationsRecordTheSampleStructures) {
  const QString out = dir.filePath(QStringLiteral("result.gpkg"));
  QStringList args = RunArgs(out);
  // Six operations in one run. The structure operations need the parcels that adaparsel writes
  // first in the same run.
  args << QStringLiteral("--ops")
       << QStringLiteral("adaparsel,bina,tecavuz,irtifak,tescilsiz,mukerrer");
  const CliRun run = Parvex(args);
  ASSERT_EQ(run.exit_code, 0) << run.out.toStdString() << run.err.toStdString();
  for (const char* line :
       {"Bina bilgileri yazıldı\n",
        "Bina Tecavüz bilgileri yazıldı.BINA_TECAVUZ Tabakasına Eklendi\n",
        "İrtifak bilgileri yazıldı\n", "Tescilsiz yol/dere/ark bilgileri yazıldı\n"}) {
    EXPECT_TRUE(run.out.contains(QString::fromUtf8(line))) << line;
  }
  const int buildings = TaggedCount(out, QStringLiteral("BINA"));
  EXPECT_GT(buildings, 10);
  // tblBina may hold more rows than there are BINA objects in the drawing, but never fewer.
  EXPECT_GE(RowCount(folder, QStringLiteral("tblBina")), buildings);
  for (const char* table :
       {"tblBinaOverlap", "TblParselIrtifak", "tblParselTescilsiz", "TblParselMukerrer"}) {
    EXPECT_GT(RowCount(folder, QString::fromLatin1(table)), 0) << table;
  }
  const auto document = parvex::drawing::LoadDrawing(out);
  for (const char* layer : {"BINA_TECAVUZ", "PGIRTIFAK_ALN", "PGMUKERRER_ALN"}) {
    // FindLayer is expected to give a positive index for each layer these operations add.
    EXPECT_GT(document.FindLayer(QString::fromLatin1(layer)), 0) << layer;
  }
}

TEST_F(SampleRunTest, BuildingsWithoutANeighbourhoodAreOneLineEachAndTheRunFails) {
  const QString out = dir.filePath(QStringLiteral("result.gpkg"));
  // The buildings' parcels are written first.
  QStringList parcels = RunArgs(dir.filePath(QStringLiteral("parcels.gpkg")));
  parcels << QStringLiteral("--ops") << QStringLiteral("adaparsel");
  // A separate adaparsel run writes the parcels into the project first, to its own drawing, so the
  // later bina run has parcels to attach buildings to.
  ASSERT_EQ(Parvex(parcels).exit_code, 0);
  QStringList args = RunArgs(out);
  // cxYmahAdi= sets an empty neighbourhood, so every building fails and the run exits 1.
  args << QStringLiteral("--ops") << QStringLiteral("bina") << QStringLiteral("--option")
       << QStringLiteral("cxYmahAdi=");
  const CliRun run = Parvex(args);
  EXPECT_EQ(run.exit_code, 1);
  const QStringList lines = run.out.split(QLatin1Char('\n'));
  // Each failing building gets its own line. More than 10 such lines shows they are not merged
  // into one message.
  const auto failing = lines.filter(QStringLiteral(": Bina Bilgisi Yazılamadı.sp"));
  EXPECT_GT(failing.size(), 10) << run.out.toStdString();
  // No building row is written when every building fails.
  EXPECT_EQ(RowCount(folder, QStringLiteral("tblBina")), 0);
}

TEST_F(SampleRunTest, PointOperationsRegisterTheSamplePointsAndScaleTheSelectedParcels) {
  const QString out = dir.filePath(QStringLiteral("points.gpkg"));
  QStringList args = RunArgs(out);
  // "--select ESKI_PARSEL:1/1,1/2,107" picks three objects on that layer by name for the scale
  // operation. "107" has no "/", so it is set aside while the other two are filled.
  args << QStringLiteral("--ops") << QStringLiteral("adaparsel,mkdaire,noktalar,olcekmeskun")
       << QStringLiteral("--select") << QStringLiteral("ESKI_PARSEL:1/1,1/2,107")
       << QStringLiteral("--option") << QStringLiteral("cxMahGeo=1");
  const CliRun run = Parvex(args);
  // "107" has no "/": the scale assignment sets it aside after 1/1 and 1/2, a failure.
  EXPECT_EQ(run.exit_code, 1) << run.out.toStdString() << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("Maksimum Konum Hatası Daireleri Atıldı...\n")));
  EXPECT_TRUE(run.out.contains(QStringLiteral("Yeni Noktalar Yazıldı...\n")));
  EXPECT_TRUE(run.out.contains(
      QStringLiteral("Eski Parsel Noktalarını Seçiniz. --select ESKI_PARSEL: 3\n")));
  EXPECT_TRUE(
      run.out.contains(QStringLiteral("1/2 Eski parselin ölçek ve meskun bilgisi dolduruldu.\n")));
  EXPECT_TRUE(run.out.contains(QStringLiteral("ESKI_PARSEL tabakasındaki '107' adlı nesne")));
  EXPECT_TRUE(run.out.contains(QStringLiteral(") atlandı: '107' noktasının adında '/' yok")));
  EXPECT_TRUE(run.out.contains(QStringLiteral("Seçilen eski parsel noktalarına uygulandı.\n")));

  const auto drawing = parvex::drawing::LoadDrawing(out);
  const int new_points = drawing.FindLayer(QStringLiteral("YENI_NOKTA"));
  // New points of kind 1 on the YENI_NOKTA layer, keyed by name. A repeated name keeps only the
  // last object inserted.
  QHash<QString, const parvex::drawing::ObjectData*> by_name;
  for (const auto& object : drawing.Objects()) {
    if (object && object->kind == 1 && object->layer == new_points)
      by_name.insert(object->name, &*object);
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("points"));
  db.setDatabaseName(folder + QStringLiteral("/PVX_SAMPLE.sqlite"));
  ASSERT_TRUE(db.open());
  {
    // Every corner row lies within 0.01 of its point, which carries the corner tag.
    QSqlQuery corners(QStringLiteral("SELECT NOKTANO, x, y, ADA FROM tblKoordinat WHERE TIP = 1"),
                      db);
    int count = 0;
    // For each corner row (TIP 1), the point of the same name must exist, lie within 0.01 of the
    // row's x and y (measured from its first path vertex), and carry PARSELNOKTA with the row's
    // ADA as tag value.
    while (corners.next()) {
      ++count;
      const auto* point = by_name.value(corners.value(0).toString());
      ASSERT_NE(point, nullptr) << corners.value(0).toString().toStdString();
      EXPECT_LT(std::hypot(point->path.front().x - corners.value(1).toDouble(),
                           point->path.front().y - corners.value(2).toDouble()),
                0.01);
      EXPECT_EQ(point->tag_name, QStringLiteral("PARSELNOKTA"));
      EXPECT_EQ(point->tag_value, corners.value(3).toString());
    }
    // More than 100 corners keeps the loop from passing on an empty table.
    EXPECT_GT(count, 100);
    // The control points: P1 near the first block, N1 away from every block.
    QSqlQuery controls(QStringLiteral("SELECT ADA, NOKTANO, x, y FROM tblKoordinat WHERE TIP = 3 "
                                      "ORDER BY NOKTANO"),
                       db);
    QStringList rows;
    while (controls.next()) {
      // Coordinates are formatted with two decimals, so for example 4399955.0 becomes
      // "4399955.00". ORDER BY NOKTANO puts N1 before P1. N1, away from every block, carries ADA
      // "000".
      rows << QStringLiteral("%1|%2|%3|%4")
                  .arg(controls.value(0).toString(), controls.value(1).toString())
                  .arg(controls.value(2).toDouble(), 0, 'f', 2)
                  .arg(controls.value(3).toDouble(), 0, 'f', 2);
    }
    EXPECT_EQ(rows, (QStringList{"000|N1|4399955.00|499955.00", "101|P1|4399993.00|499993.00"}));
    // Detail points "101/D1", "101/D2" ... of each block.
    QSqlQuery details(QStringLiteral("SELECT COUNT(*) FROM tblKoordinat WHERE TIP = 2 AND "
                                     "NOKTANO = ADA || '/D1'"),
                      db);
    ASSERT_TRUE(details.next());
    EXPECT_EQ(details.value(0).toInt(), 3);
    // Old parcels 1/1 and 1/2 of the first neighbourhood took the default scale.
    QSqlQuery scaled(
        QStringLiteral("SELECT COUNT(*) FROM tblParsel WHERE OLCEK = 5000 AND MESKUN = 0"), db);
    ASSERT_TRUE(scaled.next());
    // At least the two selected old parcels, 1/1 and 1/2, carry the default scale 5000 and MESKUN
    // 0.
    EXPECT_GE(scaled.value(0).toInt(), 2);
  }
  db.close();
  // The handle is reset before removeDatabase, so the connection is no longer in use.
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("points"));
}

TEST_F(SampleRunTest, AnUnusableOutIsRefusedBeforeTheProjectIsTouched) {
  const QString project = folder + QStringLiteral("/PVX_SAMPLE.sqlite");
  QFile file(project);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The bytes and modification time are recorded so that, after all cases, the project is shown
  // untouched, not only unchanged in content.
  const QByteArray before = file.readAll();
  file.close();
  const QDateTime modified = QFileInfo(project).lastModified();
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("results")));
  // Each out is unusable in a different way: an unknown extension, an existing folder, a path
  // ending in "/", a missing parent, and a directory where files cannot be created.
  const std::vector<std::pair<QString, QString>> cases = {
      {dir.filePath(QStringLiteral("result.pdf")), QStringLiteral("unknown file type '.pdf'")},
      {dir.filePath(QStringLiteral("results")), QStringLiteral("': it is a folder")},
      {dir.filePath(QStringLiteral("new/")), QStringLiteral("': it names a folder")},
      {dir.filePath(QStringLiteral("nowhere/result.gpkg")), QStringLiteral("does not exist")},
      {QStringLiteral("/proc/result.gpkg"), QStringLiteral("cannot create files in '/proc'")},
  };
  for (const auto& [out, message] : cases) {
    const CliRun run = Parvex(RunArgs(out));
    EXPECT_EQ(run.exit_code, 2) << out.toStdString();
    // Every refusal starts with the same prefix naming --out and the path exactly as given,
    // followed by the specific reason.
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("parvex run: --out: cannot write '%1'").arg(out)))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(message)) << run.err.toStdString();
    // Nothing is printed to out, since no operation started.
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  EXPECT_EQ(QFileInfo(project).lastModified(), modified);
}

// The drawing saved over is kept as FILE.bak, so a folder of that name would only make the save
// fail after the work: it is refused with --out, before the project is touched.
TEST_F(SampleRunTest, ABackupNameTakenByAFolderIsRefusedBeforeAnyWork) {
  const QString project = folder + QStringLiteral("/PVX_SAMPLE.sqlite");
  const QString drawing = folder + QStringLiteral("/sample.gpkg");
  const QString out = dir.filePath(QStringLiteral("result.gpkg"));
  // Copying the drawing to out means the run would save over an existing file there and so need a
  // backup.
  ASSERT_TRUE(QFile::copy(drawing, out));
  QStringList in_place = RunArgs({});
  // The value after "--out" is removed first, while indexOf still finds the flag; then the flag
  // itself. Without --out the run saves over the input drawing.
  in_place.removeAt(in_place.indexOf(QStringLiteral("--out")) + 1);
  in_place.removeAll(QStringLiteral("--out"));
  struct Case {
    QStringList args;
    QString saved;   // the file saved over
    QString prefix;  // how the refusal begins
  };
  const std::vector<Case> cases = {
      {RunArgs(out), out, QStringLiteral("parvex run: --out: ")},
      {in_place, drawing, QStringLiteral("parvex run: ")},
  };
  const QByteArray before = Content(project);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved.toStdString());
    // A folder named FILE.bak makes the backup impossible for the file this case saves over.
    ASSERT_TRUE(QDir().mkdir(c.saved + QStringLiteral(".bak")));
    const QByteArray drawing_before = Content(c.saved);
    const CliRun run = Parvex(c.args);
    EXPECT_EQ(run.exit_code, 2);
    // The whole of err is compared, so the refusal must be this one line. With --out, the prefix
    // names the flag; in place, it does not.
    EXPECT_EQ(run.err, c.prefix + QStringLiteral("cannot keep a backup of '%1': '%1.bak' is a "
                                                 "folder\n")
                                      .arg(c.saved));
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_EQ(Content(c.saved), drawing_before);
    EXPECT_EQ(Content(project), before);
  }
}

// A refused or failed sample removes the folder it made for DIR (and the parents it made), and
// never a folder that was there before.
TEST_F(SampleRunTest, ARefusedSampleLeavesNoFolderItMade) {
  // An instance URL for the fixture's folder, where PVX_SAMPLE already exists, so sampling into it
  // must fail.
  const QString holder = QStringLiteral("sqlite://") + folder;  // holds PVX_SAMPLE already
  const QString existing = dir.filePath(QStringLiteral("existing"));
  ASSERT_TRUE(QDir().mkdir(existing));
  struct Case {
    QString dir;
    QStringList options;
    int exit_code;
    QString message;
    // For the nested "a/b/c", the top parent "a" is what the sample made, so "a" must be gone, not
    // only "c".
    QString gone;  // the folder the sample made, empty when it made none
  };
  const std::vector<Case> cases = {
      {dir.filePath(QStringLiteral("new")),
       {QStringLiteral("--instance"), holder},
       1,
       QStringLiteral("already holds the project PVX_SAMPLE"),
       dir.filePath(QStringLiteral("new"))},
      {dir.filePath(QStringLiteral("a/b/c")),
       {QStringLiteral("--instance"), holder},
       1,
       QStringLiteral("already holds the project PVX_SAMPLE"),
       dir.filePath(QStringLiteral("a"))},
      {dir.filePath(QStringLiteral("named")),
       {QStringLiteral("--project"), QStringLiteral("SAMPLE")},
       2,
       QStringLiteral("'SAMPLE' is not a project name"),
       dir.filePath(QStringLiteral("named"))},
      {dir.filePath(QStringLiteral("counted")),
       {QStringLiteral("--blocks"), QStringLiteral("0")},
       2,
       QStringLiteral("--blocks needs a whole number"),
       dir.filePath(QStringLiteral("counted"))},
      {existing, {QStringLiteral("--instance"), holder}, 1, QStringLiteral("already holds"), {}},
      {folder, {}, 1, QStringLiteral("already holds the project PVX_SAMPLE"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir.toStdString());
    const CliRun run = Parvex(QStringList{QStringLiteral("sample"), c.dir} + c.options);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    if (!c.gone.isEmpty()) EXPECT_FALSE(QFileInfo::exists(c.gone));
  }
  EXPECT_TRUE(QFileInfo(existing).isDir());
  // Only the three files the fixture's sample made remain. entryList sorts by name by default.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files),
            (QStringList{QStringLiteral("PVX_SAMPLE.sqlite"), QStringLiteral("sample-faults.csv"),
                         QStringLiteral("sample.gpkg")}));
  // No leftover folder from any case remains beside "existing" and "project".
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("existing"), QStringLiteral("project")}));
}

TEST_F(SampleRunTest, RunInPlaceWarnsOfFaultyOutlinesAndKeepsTheDrawingItReplaced) {
  const QString drawing = folder + QStringLiteral("/sample.gpkg");
  {
    auto document = parvex::drawing::LoadDrawing(drawing);
    parvex::drawing::ObjectData bow_tie;
    bow_tie.kind = parvex::host::kPolylineKind;
    bow_tie.flags = 1;
    bow_tie.layer = document.AddLayer(QStringLiteral("KONTROL"), 2);
    bow_tie.name = QStringLiteral("kelebek");
    // The diagonal from (0,10) to (10,0) and the closing edge from (10,10) back to (0,0) cross at
    // (5,5). That is the point the warning must name.
    bow_tie.path = {{0, 0}, {0, 10}, {10, 0}, {10, 10}};
    const int position = document.AddObject(bow_tie);
    parvex::drawing::SaveDrawing(document, drawing);
    // The added object must get a positive position, which the warning reports as "position \d+".
    EXPECT_GT(position, 0);
  }
  QFile file(drawing);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  QStringList args = RunArgs({});
  args.removeAt(args.indexOf(QStringLiteral("--out")) + 1);  // no --out: the drawing is
  args.removeAll(QStringLiteral("--out"));                   // saved over itself
  const CliRun run = Parvex(args);
  ASSERT_EQ(run.exit_code, 0) << run.out.toStdString() << run.err.toStdString();
  // The faulty outline only produces a warning on err. The run still exits 0 and writes all 61
  // parcels into the drawing it saved over.
  EXPECT_TRUE(run.err.contains(QRegularExpression(
      QStringLiteral(
          "^warning: layer 'KONTROL', position \\d+, name 'kelebek': self-intersecting at "
          "X 5.000 Y 5.000 \\(Self-intersection\\)$"),
      QRegularExpression::MultilineOption)))
      << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("Ada/parsel bilgileri yazıldı\n")));
  EXPECT_EQ(TaggedCount(drawing, QStringLiteral("YPARSEL")), 61);
  // The drawing as it was before the run is kept next to it as FILE.bak, byte for byte.
  QFile backup(drawing + QStringLiteral(".bak"));
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  EXPECT_EQ(backup.readAll(), before);
}

}  // namespace
