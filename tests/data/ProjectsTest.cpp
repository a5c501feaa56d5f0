// Instances, the project list, creating and opening projects.
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QThread>
#include <atomic>
#include <thread>

#include "DataTestSupport.h"

namespace parvex::data::test {
namespace {

TEST(InstanceUrl, ParsesBothBackendsAndRefusesPasswords) {
  EnsureApp();
  const Instance sqlite = Instance::Parse(QStringLiteral("sqlite:///tmp/proj"));
  EXPECT_EQ(sqlite.GetBackend(), Backend::SQLite);
  EXPECT_EQ(sqlite.Folder(), QStringLiteral("/tmp/proj"));
  const Instance pg = Instance::Parse(QStringLiteral("postgresql://root@127.0.0.1:5433"));
  EXPECT_EQ(pg.GetBackend(), Backend::PostgreSQL);
  EXPECT_EQ(pg.User(), QStringLiteral("root"));
  EXPECT_EQ(pg.Host(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(pg.Port(), 5433);
  EXPECT_EQ(pg.Url(), QStringLiteral("postgresql://root@127.0.0.1:5433"));
  EXPECT_EQ(Instance::Parse(QStringLiteral("postgresql://db.example")).Port(), 5432);
  EXPECT_EQ(Instance::Parse(QStringLiteral("postgresql://db.example/")).Host(),
            QStringLiteral("db.example"));
  const Instance escaped = Instance::Parse(QStringLiteral("postgres://j%C3%B6rg@[::1]:6543"));
  EXPECT_EQ(escaped.User(), QStringLiteral("jörg"));
  EXPECT_EQ(escaped.Host(), QStringLiteral("::1"));
  EXPECT_EQ(escaped.Port(), 6543);
  EXPECT_EQ(escaped.Url(), QStringLiteral("postgresql://jörg@[::1]:6543"));

  struct Bad {
    const char* url;
    const char* message;
  };
  const Bad bad[] = {{"postgresql://root:Geheim42@host:5432", "must not hold a password"},
                     {"postgresql://root%3AGeheim42@host:5432", "must not hold a password"},
                     {"postgresql://root%3aGeheim42@host:99999", "must not hold a password"},
                     {"postgresql://root:Geheim42@host:5432/PVX_A", "must not hold a password"},
                     {"postgresql://root:@host", "must not hold a password"},
                     {"postgresql://root@host:5432?password=Geheim42", "no options"},
                     {"postgresql://root@host:port", "bad port"},
                     {"postgresql://root@host:99999", "bad port"},
                     {"postgresql://root@host:5432/PVX_A", "no database"},
                     {"mysql://root@host", "must begin with"},
                     {"sqlite://", "names no folder"}};
  for (const Bad& b : bad) {
    try {
      Instance::Parse(QLatin1String(b.url));
      ADD_FAILURE() << "accepted " << b.url;
    } catch (const DataError& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(b.message))) << e.what();
      EXPECT_FALSE(e.Message().contains(QStringLiteral("Geheim42"))) << e.what();
    }
  }
}

TEST(InstanceUrl, ResolvesExplicitThenEnvironmentThenDefault) {
  EnsureApp();
  qputenv("PARVEX_INSTANCE", "sqlite:///tmp/from-env");
  EXPECT_EQ(Instance::Resolve(QStringLiteral("sqlite:///tmp/explicit")).Folder(),
            QStringLiteral("/tmp/explicit"));
  EXPECT_EQ(Instance::Resolve().Folder(), QStringLiteral("/tmp/from-env"));
  qunsetenv("PARVEX_INSTANCE");
  EXPECT_EQ(Instance::Resolve().Folder(), Instance::DefaultSqliteFolder());
  EXPECT_TRUE(Instance::DefaultSqliteFolder().endsWith(QStringLiteral("/parvex")));
}

TEST(ProjectNames, OnlyPlainPvxIdentifiers) {
  for (const char* good : {"PVX_A", "PVX_2024_Merkez", "PVX__"})
    EXPECT_TRUE(Instance::IsValidProjectName(QLatin1String(good))) << good;
  const QString too_long = QStringLiteral("PVX_") + QString(60, u'a');
  for (const QString& bad :
       {QStringLiteral("PVX_"), QStringLiteral("PVXA"), QStringLiteral("pvx_a"),
        QStringLiteral("XPVX_a"), QStringLiteral("PVX_a b"), QStringLiteral("PVX_a;DROP"),
        QStringLiteral("PVX_a\"b"), QStringLiteral("PVX_Çarşı"), QStringLiteral("PVX_../x"),
        too_long})
    EXPECT_FALSE(Instance::IsValidProjectName(bad)) << bad.toStdString();
}

class Projects : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    instance_ = std::make_unique<TestInstance>(GetParam());
    if (!instance_->Available())
      GTEST_SKIP() << "PARVEX_TEST_PG is not set; PostgreSQL cases skipped";
  }
  void TearDown() override {
    if (!instance_ || !instance_->Available()) return;
    for (const QString& name : made_) {
      if (GetParam() == "sqlite") {
        QFile::remove(QDir(instance_->Folder()).filePath(name + QStringLiteral(".sqlite")));
      } else {
        ServerSql(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(name));
      }
    }
  }
  /// A database the list must not show, made as another program would.
  void MakeForeign(const QString& name) {
    made_ << name;
    if (GetParam() == "sqlite") {
      QFile file(QDir(instance_->Folder()).filePath(name + QStringLiteral(".sqlite")));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    } else {
      ServerSql(QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
    }
  }
  void ServerSql(const QString& sql) {
    auto db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("test-server"));
    {
      db.setHostName(instance_->Get().Host());
      db.setPort(instance_->Get().Port());
      db.setUserName(instance_->Get().User());
      db.setDatabaseName(QStringLiteral("postgres"));
      ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
      QSqlQuery q(db);
      EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("test-server"));
  }
  std::unique_ptr<TestInstance> instance_;
  QStringList made_;
};

TEST_P(Projects, ListHoldsOnlyNamesBeginningWithTheLiteralPrefix) {
  const QString tag = UniqueProjectName().mid(4);
  const QString project = QStringLiteral("PVX_") + tag;
  instance_->Get().CreateProject(project);
  made_ << project;
  for (const QString& foreign : {QStringLiteral("PVXA") + tag, QStringLiteral("XPVX_") + tag,
                                 QStringLiteral("pvx_") + tag, QStringLiteral("PVX") + tag})
    MakeForeign(foreign);
  const QStringList names = instance_->Get().ProjectNames();
  QStringList ours;
  for (const QString& n : names)
    if (n.contains(tag, Qt::CaseInsensitive)) ours << n;
  EXPECT_EQ(ours, QStringList{project});

  TDM dm(instance_->Get());
  dm.qrprojelist().Open();
  ASSERT_TRUE(dm.qrprojelist().Locate(QStringLiteral("DATABASE_NAME"), project));
  EXPECT_GT(dm.qrprojelist().FieldByName(QStringLiteral("DATABASE_SIZE")).toInt(), 0);
  EXPECT_FALSE(
      dm.qrprojelist().Locate(QStringLiteral("DATABASE_NAME"), QStringLiteral("PVXA") + tag));
  // Opening takes only a listed name.
  for (const QString& refused : {QStringLiteral("PVXA") + tag, QStringLiteral("PVX_missing") + tag})
    try {
      dm.Connect(refused);
      ADD_FAILURE() << "connected to " << refused.toStdString();
    } catch (const DataError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("is not in the project list"))) << e.what();
      EXPECT_FALSE(dm.Connected());
    }
  if (GetParam() == "sqlite") {
    EXPECT_FALSE(QFile::exists(
        QDir(instance_->Folder())
            .filePath(QStringLiteral("PVX_missing") + tag + QStringLiteral(".sqlite"))));
  }
  dm.Connect(project);
  EXPECT_TRUE(dm.Connected());
  EXPECT_EQ(dm.ProjectName(), project);
  EXPECT_TRUE(dm.qrParselListe().Active());
  dm.Disconnect();
  EXPECT_FALSE(dm.qrParselListe().Active());

  try {
    instance_->Get().CreateProject(project);
    ADD_FAILURE() << "created an existing project";
  } catch (const DataError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("already exists"))) << e.what();
  }
  EXPECT_THROW(
      instance_->Get().CreateProject(QStringLiteral("PVX_x\"; DROP DATABASE postgres; --")),
      DataError);
  instance_->Get().DropProject(project);
  made_.removeAll(project);
  EXPECT_FALSE(instance_->Get().HasProject(project));
}

TEST_P(Projects, ListLeavesOutAProjectDroppedWhileItIsRead) {
  // Another program makes and drops projects while the list is read over and over: the list
  // must never fail for a project that vanished between reading the names and their sizes.
  const QString tag = UniqueProjectName().mid(4);
  std::atomic<bool> done{false};
  QString churn_failure;
  std::thread churn([&] {
    const QString connection = QStringLiteral("churn-") + tag;
    {
      auto db = QSqlDatabase::addDatabase(
          GetParam() == "sqlite" ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), connection);
      if (GetParam() == "sqlite") {
        db.setDatabaseName(QStringLiteral(":memory:"));
      } else {
        db.setHostName(instance_->Get().Host());
        db.setPort(instance_->Get().Port());
        db.setUserName(instance_->Get().User());
        db.setDatabaseName(QStringLiteral("postgres"));
      }
      if (!db.open()) churn_failure = db.lastError().text();
      for (int i = 0; i < 12 && churn_failure.isEmpty(); ++i) {
        const QString name = QStringLiteral("PVX_%1_%2").arg(tag).arg(i);
        if (GetParam() == "sqlite") {
          const QString file = QDir(instance_->Folder()).filePath(name + QStringLiteral(".sqlite"));
          QFile(file).open(QIODevice::WriteOnly);
          QThread::msleep(5);
          QFile::remove(file);
          continue;
        }
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name)) ||
            !q.exec(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(name)))
          churn_failure = q.lastError().text();
      }
    }
    QSqlDatabase::removeDatabase(connection);
    done = true;
  });
  int lists = 0;
  QString list_failure;
  while (!done && list_failure.isEmpty()) {
    try {
      for (const ProjectEntry& entry : instance_->Get().ListProjects())
        EXPECT_GE(entry.sizeKb, 0) << entry.name.toStdString();
      ++lists;
    } catch (const DataError& e) {
      list_failure = e.Message();
    }
  }
  churn.join();
  EXPECT_TRUE(churn_failure.isEmpty()) << churn_failure.toStdString();
  EXPECT_TRUE(list_failure.isEmpty())
      << "after " << lists << " lists: " << list_failure.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, Projects, testing::Values("sqlite", "postgresql"), BackendName);

TEST(SqliteProject, ALockedFileGivesAClearErrorAndKeepsTheConnection) {
  TestInstance instance("sqlite");
  const QString name = UniqueProjectName();
  instance.Get().CreateProject(name);
  auto locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
  {
    locker.setDatabaseName(instance.Get().SqliteFile(name));
    ASSERT_TRUE(locker.open());
    QSqlQuery q(locker);
    ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    TDM dm(instance.Get());
    try {
      dm.Connect(name);
      FAIL() << "read a locked project";
    } catch (const DataError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("locked"))) << e.what();
      EXPECT_TRUE(e.Message().contains(QStringLiteral("qrParselListe"))) << e.what();
    }
    EXPECT_TRUE(dm.Connected());
    EXPECT_THROW(dm.CallProcedure(QStringLiteral("spAdaListeDoldur"), {}), DataError);
    ASSERT_TRUE(q.exec(QStringLiteral("COMMIT")));
    dm.CallProcedure(QStringLiteral("spAdaListeDoldur"), {});
    dm.qrParselListe().Open();
  }
  locker = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("locker"));
}

TEST(PostgresServer, DownGivesAClearMessage) {
  EnsureApp();
  const Instance down = Instance::Parse(QStringLiteral("postgresql://root@127.0.0.1:1"));
  try {
    down.ListProjects();
    FAIL() << "listed projects of a server that is down";
  } catch (const DataError& e) {
    EXPECT_TRUE(e.Message().startsWith(
        QStringLiteral("cannot reach the PostgreSQL server postgresql://root@127.0.0.1:1")))
        << e.what();
  }
  TDM dm(down);
  EXPECT_THROW(dm.Connect(QStringLiteral("PVX_A")), DataError);
  EXPECT_FALSE(dm.Connected());
  EXPECT_THROW(dm.qrprojelist().Open(), DataError);
  EXPECT_THROW(dm.qrSorgu().Open(QStringLiteral("SelectDonusumHata")), DataError);
}

}  // namespace
}  // namespace parvex::data::test
