#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "drawing/formats/DrawingFile.h"

namespace {

struct CliRun {
  int exit_code = -1;
  QString out;
  QString err;
};

CliRun Parvex(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral(PARVEX_CLI), args);
  EXPECT_TRUE(process.waitForFinished(120000));
  return CliRun{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
}

int TaggedCount(const QString& path, const QString& tag) {
  const auto document = parvex::drawing::LoadDrawing(path);
  int count = 0;
  for (const auto& object : document.Objects()) count += object && object->tag_name == tag;
  return count;
}

class SampleRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.filePath(QStringLiteral("project"));
    const CliRun made = Parvex({QStringLiteral("sample"), folder, QStringLiteral("--blocks"),
                                QStringLiteral("3"), QStringLiteral("--seed"), QStringLiteral("7")});
    ASSERT_EQ(made.exit_code, 0) << made.err.toStdString();
  }

  QStringList RunArgs(const QString& out) const {
    return {QStringLiteral("run"), QStringLiteral("--drawing"), folder + QStringLiteral("/sample.gpkg"),
            QStringLiteral("--project"), QStringLiteral("PVX_SAMPLE"), QStringLiteral("--instance"),
            QStringLiteral("sqlite://") + folder, QStringLiteral("--out"), out};
  }

  QTemporaryDir dir;
  QString folder;
};

TEST_F(SampleRunTest, BlockRouteWritesEveryBlockAndParcelAndTagsTheDrawing) {
  const QString out = dir.filePath(QStringLiteral("result.gpkg"));
  const CliRun run = Parvex(RunArgs(out));
  ASSERT_EQ(run.exit_code, 0) << run.out.toStdString() << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("Ada/parsel bilgileri yazıldı\n")));
  EXPECT_TRUE(run.out.contains(QStringLiteral("İşaretli işlemler  Tamamlandı\n")));
  EXPECT_TRUE(run.out.contains(QStringLiteral("rows in tblAda: 3\n"))) << run.out.toStdString();
  // Three blocks of twenty parcels and the enclave in the first block.
  EXPECT_TRUE(run.out.contains(QStringLiteral("rows in tblParsel: 61\n"))) << run.out.toStdString();
  EXPECT_EQ(TaggedCount(out, QStringLiteral("YADA")), 3);
  EXPECT_EQ(TaggedCount(out, QStringLiteral("YPARSEL")), 61);
  // The input drawing is left as it was.
  EXPECT_EQ(TaggedCount(folder + QStringLiteral("/sample.gpkg"), QStringLiteral("YPARSEL")), 0);
}

TEST_F(SampleRunTest, OldAreaRouteTakesTheParcelsFromTheOldAreas) {
  const QString out = dir.filePath(QStringLiteral("result.gpkg"));
  QStringList args = RunArgs(out);
  args << QStringLiteral("--option") << QStringLiteral("cbEskiParselEsle=1");
  const CliRun run = Parvex(args);
  ASSERT_EQ(run.exit_code, 0) << run.out.toStdString() << run.err.toStdString();
  EXPECT_EQ(TaggedCount(out, QStringLiteral("YADA")), 0);
  // Old areas named without "/" are not parcels.
  EXPECT_GT(TaggedCount(out, QStringLiteral("YPARSEL")), 40);
  EXPECT_TRUE(run.out.contains(QStringLiteral("--- Bu alan Parsel Değil!!!")));
}

TEST_F(SampleRunTest, SameSeedGivesTheSameProject) {
  const QString again = dir.filePath(QStringLiteral("again"));
  ASSERT_EQ(Parvex({QStringLiteral("sample"), again, QStringLiteral("--blocks"), QStringLiteral("3"),
                    QStringLiteral("--seed"), QStringLiteral("7")})
                .exit_code,
            0);
  const auto a = parvex::drawing::LoadDrawing(folder + QStringLiteral("/sample.gpkg"));
  const auto b = parvex::drawing::LoadDrawing(again + QStringLiteral("/sample.gpkg"));
  ASSERT_EQ(a.Objects().size(), b.Objects().size());
  for (size_t i = 0; i < a.Objects().size(); ++i) {
    ASSERT_EQ(a.Objects()[i]->name, b.Objects()[i]->name) << i;
    ASSERT_EQ(a.Objects()[i]->path, b.Objects()[i]->path) << i;
  }
}

TEST_F(SampleRunTest, RefusesBadArgumentsWithAClearMessage) {
  const QString out = dir.filePath(QStringLiteral("result.gpkg"));
  struct Case {
    QStringList extra;
    int exit_code;
    QString message;
  };
  const std::vector<Case> cases = {
      {{QStringLiteral("--ops"), QStringLiteral("adaparsel,uçak")}, 2, QStringLiteral("unknown operation 'uçak'")},
      {{QStringLiteral("--option"), QStringLiteral("cxMahGeoo=1")}, 2, QStringLiteral("unknown option 'cxMahGeoo'")},
      {{QStringLiteral("--option"), QStringLiteral("cxEmahAdi=4242")}, 2,
       QStringLiteral("no neighbourhood with TAKBISID 4242")},
      {{QStringLiteral("--option"), QStringLiteral("cxMahGeo")}, 2, QStringLiteral("NAME=VALUE")},
      {{QStringLiteral("--yes"), QStringLiteral("--no")}, 2, QStringLiteral("either --yes or --no")},
  };
  for (const Case& c : cases) {
    const CliRun run = Parvex(RunArgs(out) + c.extra);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.extra.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
  }
  QStringList missing = RunArgs(out);
  missing[4] = QStringLiteral("PVX_NONE");
  const CliRun run = Parvex(missing);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("no project named 'PVX_NONE'"))) << run.err.toStdString();

  const CliRun twice = Parvex({QStringLiteral("sample"), folder});
  EXPECT_EQ(twice.exit_code, 1);
  EXPECT_TRUE(twice.err.contains(QStringLiteral("already holds the project PVX_SAMPLE")));
}

TEST_F(SampleRunTest, AnOperationEndingInAnErrorGivesANonZeroExitAndStillSavesTheDrawing) {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("break"));
    db.setDatabaseName(folder + QStringLiteral("/PVX_SAMPLE.sqlite"));
    ASSERT_TRUE(db.open());
    QSqlQuery(db).exec(QStringLiteral("DROP TABLE tblAda"));
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("break"));
  const QString out = dir.filePath(QStringLiteral("result.gpkg"));
  QStringList args = RunArgs(out);
  args << QStringLiteral("--option") << QStringLiteral("cbEskiParselEsle=1");
  const CliRun run = Parvex(args);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(run.out.contains(QStringLiteral("Hata Oluştu..."))) << run.out.toStdString();
  EXPECT_FALSE(run.out.contains(QStringLiteral("İşaretli işlemler  Tamamlandı")));
  EXPECT_TRUE(QFile::exists(out));
}

TEST_F(SampleRunTest, AnUnusableOutIsRefusedBeforeTheProjectIsTouched) {
  const QString project = folder + QStringLiteral("/PVX_SAMPLE.sqlite");
  QFile file(project);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  const QDateTime modified = QFileInfo(project).lastModified();
  const std::vector<std::pair<QString, QString>> cases = {
      {dir.filePath(QStringLiteral("result.pdf")), QStringLiteral("unknown file type '.pdf'")},
      {dir.filePath(QStringLiteral("nowhere/result.gpkg")), QStringLiteral("does not exist")},
      {QStringLiteral("/proc/result.gpkg"), QStringLiteral("cannot create files in '/proc'")},
  };
  for (const auto& [out, message] : cases) {
    const CliRun run = Parvex(RunArgs(out));
    EXPECT_EQ(run.exit_code, 2) << out.toStdString();
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("parvex run: --out: cannot write '%1'").arg(out)))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(message)) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  EXPECT_EQ(QFileInfo(project).lastModified(), modified);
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
    bow_tie.path = {{0, 0}, {0, 10}, {10, 0}, {10, 10}};
    const int position = document.AddObject(bow_tie);
    parvex::drawing::SaveDrawing(document, drawing);
    EXPECT_GT(position, 0);
  }
  QFile file(drawing);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  QStringList args = RunArgs({});
  args = args.mid(0, args.size() - 2);  // no --out: the drawing is saved over itself
  const CliRun run = Parvex(args);
  ASSERT_EQ(run.exit_code, 0) << run.out.toStdString() << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QRegularExpression(
      QStringLiteral(
          "^warning: layer 'KONTROL', position \\d+, name 'kelebek': self-intersecting at "
          "X 5.000 Y 5.000 \\(Self-intersection\\)$"),
      QRegularExpression::MultilineOption)))
      << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("Ada/parsel bilgileri yazıldı\n")));
  EXPECT_EQ(TaggedCount(drawing, QStringLiteral("YPARSEL")), 61);
  QFile backup(drawing + QStringLiteral(".bak"));
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  EXPECT_EQ(backup.readAll(), before);
}

}  // namespace
