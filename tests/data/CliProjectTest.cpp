// The project commands of the parvex program.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>

#include <signal.h>

#include "DataTestSupport.h"
#include "data/Connections.h"
#include "data/DataTexts.h"

namespace parvex::data::test {
namespace {

struct Result {
  int code = -1;
  QString out;
  QString err;
};

Result Parvex(const QStringList& args, const QString& instance_env = {}) {
  EnsureApp();
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("PARVEX_INSTANCE"));
  if (!instance_env.isEmpty()) env.insert(QStringLiteral("PARVEX_INSTANCE"), instance_env);
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(PARVEX_CLI), args);
  EXPECT_TRUE(process.waitForFinished(60000));
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

class CliProject : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    instance_ = std::make_unique<TestInstance>(GetParam());
    if (!instance_->Available())
      GTEST_SKIP() << "PARVEX_TEST_PG is not set; PostgreSQL cases skipped";
    url_ = instance_->Get().Url();
  }
  void TearDown() override {
    if (!instance_ || !instance_->Available()) return;
    for (const QString& name : made_)
      if (instance_->Get().HasProject(name)) instance_->Get().DropProject(name);
  }
  std::unique_ptr<TestInstance> instance_;
  QString url_;
  QStringList made_;
};

TEST_P(CliProject, CreatesAndListsProjects) {
  const QString name = UniqueProjectName();
  made_ << name;
  Result created = Parvex({QStringLiteral("project"), QStringLiteral("create"), name,
                           QStringLiteral("--instance"), url_});
  EXPECT_EQ(created.code, 0) << created.err.toStdString();
  EXPECT_TRUE(created.out.contains(name));
  // The instance may also come from PARVEX_INSTANCE.
  Result listed = Parvex({QStringLiteral("project"), QStringLiteral("list")}, url_);
  EXPECT_EQ(listed.code, 0) << listed.err.toStdString();
  EXPECT_TRUE(listed.out.split(u'\n').contains(name)) << listed.out.toStdString();

  Result again = Parvex({QStringLiteral("project"), QStringLiteral("create"), name,
                         QStringLiteral("--instance"), url_});
  EXPECT_EQ(again.code, 1);
  EXPECT_TRUE(again.err.contains(QStringLiteral("already exists"))) << again.err.toStdString();

  TDM dm(instance_->Get());
  dm.Connect(name);
  dm.tblListeSinirTip().Open();
  EXPECT_EQ(dm.tblListeSinirTip().RecordCount(), 15);
}

TEST_P(CliProject, RefusesBadNamesAndArguments) {
  struct Case {
    QStringList args;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {{"project", "create", "PVXA_x"}, 1, "invalid project name 'PVXA_x'"},
      {{"project", "create", "PVX_a;DROP TABLE x"}, 1, "invalid project name"},
      {{"project", "create", "XPVX_a"}, 1, "invalid project name"},
      {{"project", "create"}, 2, "create needs exactly one project name"},
      {{"project", "list", "--instance"}, 2, "--instance needs a URL"},
      {{"project", "frobnicate"}, 2, "unknown sub-command frobnicate"},
      {{"project", "set-crs", "EPSG:5256"}, 2, "--project"},
      {{"project", "set-crs", "--project", "PVX_A"}, 2, "set-crs needs exactly one system"},
      {{"project", "list", "--project", "PVX_A"}, 2, "unknown option '--project'"},
  };
  for (const Case& c : cases) {
    QStringList args = c.args;
    if (!args.contains(QStringLiteral("--instance"))) args << QStringLiteral("--instance") << url_;
    const Result r = Parvex(args);
    EXPECT_EQ(r.code, c.code) << args.join(u' ').toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
  }
  if (GetParam() == "sqlite") {
    EXPECT_TRUE(QDir(instance_->Folder()).entryList(QDir::Files).isEmpty());
  }
}

// A project keeps its coordinate reference system in its settings, a project made before the
// settings table too; only a projected system GDAL knows is taken.
TEST_P(CliProject, SetCrsStoresTheProjectsSystem) {
  const QString name = UniqueProjectName();
  made_ << name;
  instance_->Get().CreateProject(name);
  const auto sql = [&](const QString& statement) {
    ScopedConnection check(instance_->Get(), instance_->Get().GetBackend() == Backend::SQLite
                                                 ? instance_->Get().SqliteFile(name)
                                                 : name);
    QSqlQuery q(check.Open(QStringLiteral("test")));
    EXPECT_TRUE(q.exec(statement)) << statement.toStdString();
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
  };
  sql(QStringLiteral("DROP TABLE tblProjeAyar"));  // as a project made before it
  const auto set = [&](const char* crs) {
    return Parvex({QStringLiteral("project"), QStringLiteral("set-crs"), QString::fromLatin1(crs),
                   QStringLiteral("--project"), name, QStringLiteral("--instance"), url_});
  };
  const Result stored = set(" epsg:5256");
  ASSERT_EQ(stored.code, 0) << stored.err.toStdString();
  EXPECT_EQ(stored.out, QStringLiteral("project %1: coordinate reference system EPSG:5256 "
                                       "(TUREF / TM36)\n")
                            .arg(name));
  const QString stored_crs =
      QStringLiteral("SELECT DEGER FROM tblProjeAyar WHERE AYAR = 'KOORDINATSISTEMI'");
  EXPECT_EQ(sql(stored_crs), QStringLiteral("EPSG:5256"));
  ASSERT_EQ(set("EPSG:5254").code, 0);
  EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM tblProjeAyar")), QStringLiteral("1"));
  EXPECT_EQ(sql(stored_crs), QStringLiteral("EPSG:5254"));

  struct Refused {
    const char* crs;
    const char* message;
  };
  const Refused refused[] = {
      {"EPSG:4326",
       "EPSG:4326 (WGS 84) is a geographic system in degrees; give a projected "
       "system in metres, such as a TUREF TM zone (EPSG:5253 to EPSG:5259)"},
      {"EPSG:5252", "EPSG:5252 (TUREF) is a geographic system in degrees"},
      {"EPSG:999999", "EPSG:999999 is no coordinate reference system GDAL knows"},
      {"TM33", "'TM33' is no coordinate reference system of the form EPSG:N"},
  };
  for (const Refused& r : refused) {
    const Result result = set(r.crs);
    EXPECT_EQ(result.code, 1) << r.crs;
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("parvex project: ")) &&
                result.err.contains(QString::fromUtf8(r.message)))
        << result.err.toStdString();
  }
  EXPECT_EQ(sql(stored_crs), QStringLiteral("EPSG:5254"));
  const Result removed = set("none");
  ASSERT_EQ(removed.code, 0) << removed.err.toStdString();
  EXPECT_EQ(sql(stored_crs), QStringLiteral("<none>"));
}

// The sample project goes to the instance given (the drawing to DIR either way), and two runs on
// two projects of one instance at the same time both complete.
TEST_P(CliProject, WritesTheSampleToTheInstanceAndRunsTwoProjectsAtOnce) {
  QTemporaryDir dir;
  const QString names[] = {UniqueProjectName(), UniqueProjectName()};
  for (const QString& name : names) {
    made_ << name;
    const QString folder = dir.filePath(name);
    Result sample = Parvex({QStringLiteral("sample"), folder, QStringLiteral("--instance"), url_,
                            QStringLiteral("--project"), name, QStringLiteral("--blocks"),
                            QStringLiteral("3")});
    ASSERT_EQ(sample.code, 0) << sample.err.toStdString();
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/sample.gpkg")));
    EXPECT_TRUE(instance_->Get().HasProject(name));
    // Only the drawing went to the folder; the project is on the instance.
    EXPECT_FALSE(QFile::exists(folder + u'/' + name + QStringLiteral(".sqlite")) &&
                 instance_->Get().GetBackend() == Backend::PostgreSQL);
  }
  Result again =
      Parvex({QStringLiteral("sample"), dir.filePath(QStringLiteral("again")),
              QStringLiteral("--instance"), url_, QStringLiteral("--project"), names[0]});
  EXPECT_EQ(again.code, 1);
  EXPECT_TRUE(again.err.contains(QStringLiteral("already holds the project")))
      << again.err.toStdString();

  QProcess runs[2];
  for (int i = 0; i < 2; ++i) {
    const QString folder = dir.filePath(names[i]);
    runs[i].start(QStringLiteral(PARVEX_CLI),
                  {QStringLiteral("run"), QStringLiteral("--drawing"),
                   folder + QStringLiteral("/sample.gpkg"), QStringLiteral("--project"), names[i],
                   QStringLiteral("--instance"), url_, QStringLiteral("--out"),
                   folder + QStringLiteral("/result.gpkg"), QStringLiteral("--yes")});
  }
  for (QProcess& run : runs) {
    ASSERT_TRUE(run.waitForFinished(120000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  }
  for (const QString& name : names) {
    ScopedConnection check(instance_->Get(), instance_->Get().GetBackend() == Backend::SQLite
                                                 ? instance_->Get().SqliteFile(name)
                                                 : name);
    QSqlQuery q(check.Open(QStringLiteral("test")));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM tblParsel")) && q.next());
    EXPECT_GT(q.value(0).toInt(), 40) << name.toStdString();
  }
}

// The server drops the run's connections while its first operation writes: the run stops with a
// message naming the server, exits non-zero and saves no drawing; a second run then brings the
// project to the state a clean run gives.
TEST_P(CliProject, AServerLostMidRunStopsTheRunAndARerunRepairsTheProject) {
  if (instance_->Get().GetBackend() != Backend::PostgreSQL) GTEST_SKIP() << "a server only";
  QTemporaryDir dir;
  const QString broken = UniqueProjectName(), clean = UniqueProjectName();
  const auto make = [&](const QString& name) {
    made_ << name;
    const Result sample = Parvex({QStringLiteral("sample"), dir.filePath(name),
                                  QStringLiteral("--instance"), url_, QStringLiteral("--project"),
                                  name, QStringLiteral("--blocks"), QStringLiteral("12")});
    ASSERT_EQ(sample.code, 0) << sample.err.toStdString();
  };
  const auto run_args = [&](const QString& name) {
    return QStringList{QStringLiteral("run"),
                       QStringLiteral("--drawing"),
                       dir.filePath(name) + QStringLiteral("/sample.gpkg"),
                       QStringLiteral("--project"),
                       name,
                       QStringLiteral("--instance"),
                       url_,
                       QStringLiteral("--out"),
                       dir.filePath(name) + QStringLiteral("/out.gpkg"),
                       QStringLiteral("--yes")};
  };
  // Row counts of every table of a project.
  const auto counts = [&](const QString& name) {
    std::map<QString, int> rows;
    ScopedConnection check(instance_->Get(), name);
    QSqlQuery tables(check.Open(QStringLiteral("test")));
    EXPECT_TRUE(tables.exec(QStringLiteral(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' "
        "AND table_type = 'BASE TABLE' ORDER BY 1")));
    QStringList names;
    while (tables.next()) names << tables.value(0).toString();
    for (const QString& table : names) {
      QSqlQuery q(check.Db());
      EXPECT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)) && q.next());
      rows[table] = q.value(0).toInt();
    }
    return rows;
  };
  make(broken);
  make(clean);

  QProcess process;
  process.start(QStringLiteral(PARVEX_CLI), run_args(broken));
  ASSERT_TRUE(process.waitForStarted());
  QByteArray seen;
  while (!seen.contains("[Ada/Parsel Bilgileri Yazılıyor..]") &&
         process.state() == QProcess::Running) {
    process.waitForReadyRead(100);
    seen += process.readAllStandardOutput();
  }
  ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGSTOP), 0);
  {
    ScopedConnection server(instance_->Get(), QStringLiteral("postgres"));
    QSqlQuery q(server.Open(QStringLiteral("test")));
    ASSERT_TRUE(q.prepare(QStringLiteral(
        "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = ?")));
    q.addBindValue(broken);
    ASSERT_TRUE(q.exec() && q.next());
    ASSERT_GT(q.value(0).toInt(), 0);
  }
  ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGCONT), 0);
  ASSERT_TRUE(process.waitForFinished(120000));
  const QString out = QString::fromUtf8(seen + process.readAllStandardOutput());
  const QString err = QString::fromUtf8(process.readAllStandardError());
  EXPECT_EQ(process.exitCode(), 1) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("%1:%2 sunucusuyla bağlantı koptu")
                               .arg(instance_->Get().Host())
                               .arg(instance_->Get().Port())))
      << out.toStdString();
  // The loss is said once, by the run; the driver repeats nothing for each statement it held.
  EXPECT_FALSE(err.contains(QStringLiteral("Unable to free statement"))) << err.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("drawing NOT saved"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("failures reported: "))) << out.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath(broken) + QStringLiteral("/out.gpkg")));

  const Result rerun = Parvex(run_args(broken));
  EXPECT_EQ(rerun.code, 0) << rerun.out.toStdString() << rerun.err.toStdString();
  const Result reference = Parvex(run_args(clean));
  ASSERT_EQ(reference.code, 0) << reference.err.toStdString();
  const std::map<QString, int> reference_rows = counts(clean);
  int total = 0;
  for (const auto& [table, rows] : reference_rows) total += rows;
  EXPECT_GT(total, 500);
  EXPECT_EQ(counts(broken), reference_rows);
}

// The server ends the session that holds the run's project lock while its first operation
// writes, and another run takes the project: the run stops before its next commit with a message
// naming the project, exits non-zero and saves no drawing; once the other run is done, the next
// run completes.
TEST_P(CliProject, ARunThatLostItsProjectLockStopsAndTheNextRunCompletes) {
  if (instance_->Get().GetBackend() != Backend::PostgreSQL) GTEST_SKIP() << "a server only";
  QTemporaryDir dir;
  const QString name = UniqueProjectName();
  made_ << name;
  const Result sample =
      Parvex({QStringLiteral("sample"), dir.path(), QStringLiteral("--instance"), url_,
              QStringLiteral("--project"), name, QStringLiteral("--blocks"), QStringLiteral("12")});
  ASSERT_EQ(sample.code, 0) << sample.err.toStdString();
  const QString out_file = dir.filePath(QStringLiteral("out.gpkg"));
  const QStringList run_args = {QStringLiteral("run"),
                                QStringLiteral("--drawing"),
                                dir.filePath(QStringLiteral("sample.gpkg")),
                                QStringLiteral("--project"),
                                name,
                                QStringLiteral("--instance"),
                                url_,
                                QStringLiteral("--out"),
                                out_file,
                                QStringLiteral("--yes")};

  QProcess process;
  process.start(QStringLiteral(PARVEX_CLI), run_args);
  ASSERT_TRUE(process.waitForStarted());
  QByteArray seen;
  while (!seen.contains("[Ada/Parsel Bilgileri Yazılıyor..]") &&
         process.state() == QProcess::Running) {
    process.waitForReadyRead(100);
    seen += process.readAllStandardOutput();
  }
  ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGSTOP), 0);
  ScopedConnection server(instance_->Get(), QStringLiteral("postgres"));
  QSqlQuery end(server.Open(QStringLiteral("test")));
  ASSERT_TRUE(end.prepare(QStringLiteral(
      "SELECT bool_and(pg_terminate_backend(l.pid, 10000)) FROM pg_locks l JOIN pg_database d "
      "ON d.oid = l.database WHERE l.locktype = 'advisory' AND l.granted AND d.datname = ?")));
  end.addBindValue(name);
  ASSERT_TRUE(end.exec() && end.next());
  ASSERT_TRUE(end.value(0).toBool());
  {
    // Another run holds the project while the first one goes on.
    ScopedConnection other(instance_->Get(), name);
    QSqlQuery take(other.Open(QStringLiteral("test")));
    ASSERT_TRUE(take.exec(QStringLiteral("SELECT pg_try_advisory_lock(738201)")) && take.next());
    ASSERT_TRUE(take.value(0).toBool());
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGCONT), 0);
    ASSERT_TRUE(process.waitForFinished(120000));
  }
  const QString out = QString::fromUtf8(seen + process.readAllStandardOutput());
  const QString err = QString::fromUtf8(process.readAllStandardError());
  EXPECT_EQ(process.exitCode(), 1) << out.toStdString();
  const QStringList lost = data::text::kLockLost.arg(name).split(QStringLiteral("%2"));
  EXPECT_TRUE(out.contains(QStringLiteral("Hata Oluştu...") + lost.first())) << out.toStdString();
  EXPECT_TRUE(out.contains(lost.last())) << out.toStdString();
  EXPECT_FALSE(out.contains(QStringLiteral("İşaretli işlemler  Tamamlandı"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("drawing NOT saved"))) << out.toStdString();
  EXPECT_FALSE(QFile::exists(out_file));
  EXPECT_FALSE(err.contains(QStringLiteral("Unable to free statement"))) << err.toStdString();

  const Result next = Parvex(run_args);
  EXPECT_EQ(next.code, 0) << next.out.toStdString() << next.err.toStdString();
  EXPECT_TRUE(QFile::exists(out_file));
}

INSTANTIATE_TEST_SUITE_P(Backends, CliProject, testing::Values("sqlite", "postgresql"),
                         BackendName);

TEST(CliProjectErrors, PasswordsInUrlsAndServersThatAreDown) {
  const Result password =
      Parvex({QStringLiteral("project"), QStringLiteral("list"), QStringLiteral("--instance"),
              QStringLiteral("postgresql://root:S3cretPw@127.0.0.1:5432")});
  EXPECT_EQ(password.code, 1);
  EXPECT_TRUE(password.err.contains(QStringLiteral("must not hold a password")))
      << password.err.toStdString();
  EXPECT_FALSE(password.err.contains(QStringLiteral("S3cretPw")));
  const Result down =
      Parvex({QStringLiteral("project"), QStringLiteral("list"), QStringLiteral("--instance"),
              QStringLiteral("postgresql://root@127.0.0.1:1")});
  EXPECT_EQ(down.code, 1);
  EXPECT_TRUE(down.err.contains(QStringLiteral("cannot reach the PostgreSQL server")))
      << down.err.toStdString();
}

}  // namespace
}  // namespace parvex::data::test
