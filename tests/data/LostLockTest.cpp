// A run whose project lock the server ended (an administrator, `idle_session_timeout`, a network
// device) stops before it commits again, keeps what it committed and leaves the project to the
// next run; a lock kept busy by the run's own writes is not ended as idle; and the statements of
// a lost connection are freed without a warning for each of them.
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>
#include <optional>

#include "DataTestSupport.h"
#include "data/Connections.h"
#include "data/DataTexts.h"

namespace parvex::data::test {
namespace {

constexpr int kAdvisoryKey = 738201;

/// An administrator's connection to the server, beside the run.
class Admin {
 public:
  explicit Admin(const Instance& instance)
      : connection_(instance, QStringLiteral("postgres")),
        db_(connection_.Open(QStringLiteral("test"))) {}

  /// The server process holding the project lock of `project`, or 0 when none holds it.
  int LockHolder(const QString& project) {
    QSqlQuery q(db_);
    q.prepare(QStringLiteral(
                  "SELECT l.pid FROM pg_locks l JOIN pg_database d ON d.oid = l.database "
                  "WHERE l.locktype = 'advisory' AND l.objid = %1 AND l.granted AND d.datname = ?")
                  .arg(kAdvisoryKey));
    q.addBindValue(project);
    EXPECT_TRUE(q.exec());
    return q.next() ? q.value(0).toInt() : 0;
  }
  /// Ends server sessions and waits until they are gone: the lock's one, or all of `project`.
  void Terminate(const QString& project, bool lock_only) {
    QSqlQuery q(db_);
    q.prepare(lock_only ? QStringLiteral("SELECT pg_terminate_backend(?, 10000)")
                        : QStringLiteral("SELECT bool_and(pg_terminate_backend(pid, 10000)) FROM "
                                         "pg_stat_activity WHERE datname = ?"));
    q.addBindValue(lock_only ? QVariant(LockHolder(project)) : QVariant(project));
    ASSERT_TRUE(q.exec() && q.next());
    ASSERT_TRUE(q.value(0).toBool());
  }
  QSqlDatabase& Db() { return db_; }

 private:
  ScopedConnection connection_;
  QSqlDatabase& db_;
};

/// A new project on the PostgreSQL instance of the tests, dropped at the end.
class LockFixture {
 public:
  LockFixture() : instance_("postgresql") {
    if (!instance_.Available()) return;
    name_ = UniqueProjectName();
    instance_.Get().CreateProject(name_);
  }
  ~LockFixture() {
    if (!name_.isEmpty()) instance_.Get().DropProject(name_);
  }
  bool Available() const { return instance_.Available(); }
  const Instance& Get() const { return instance_.Get(); }
  const QString& Name() const { return name_; }
  int Rows(const QString& table) {
    ScopedConnection check(instance_.Get(), name_);
    QSqlQuery count(check.Open(QStringLiteral("test")));
    EXPECT_TRUE(count.exec(QStringLiteral("SELECT count(*) FROM %1").arg(table)) && count.next());
    return count.value(0).toInt();
  }

 private:
  TestInstance instance_;
  QString name_;
};

Params Parcel(int i) {
  return {12,
          QStringLiteral("7"),
          QString::number(i + 1),
          QStringLiteral("F21"),
          10.0,
          QStringLiteral("YP"),
          7,
          QStringLiteral("7"),
          QString::number(i + 1),
          1.0};
}

struct LockCase {
  const char* name;
  int window;       // 0 = one round trip per call through the Qt driver
  int batch_every;  // 0 = no write batch: every call commits on its own
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class LostLockTest : public ::testing::TestWithParam<LockCase> {};

// The lock's session is ended after 25 calls and another run takes the project: the run stops at
// its next commit (at its next call when each call commits on its own) with a message naming the
// project; the rows committed before stay, those written since are rolled back and count as lost,
// and a later run opens the project and writes.
TEST_P(LostLockTest, StopsTheRunBeforeItsNextCommitAndKeepsWhatWasCommitted) {
  LockFixture project;
  if (!project.Available()) GTEST_SKIP() << "PARVEX_TEST_PG is not set";
  const LockCase& c = GetParam();
  Admin admin(project.Get());
  int reported = 0;
  int committed = 0;
  QString message;
  QString again;
  bool lost = false;
  {
    TDM dm(project.Get());
    dm.Connect(project.Name());
    dm.SetCallWindow(c.window);
    std::optional<TDM::WriteBatch> batch;
    if (c.batch_every > 0) batch.emplace(dm, c.batch_every);
    QSqlDatabase other = AddConnection(project.Get(), QStringLiteral("other"), project.Name());
    try {
      for (int i = 0; i < 60; ++i) {
        if (i == 25) {
          dm.FlushCalls();
          committed = c.batch_every > 0 ? reported / c.batch_every * c.batch_every : reported;
          admin.Terminate(project.Name(), true);
          // Another run takes the project as soon as the lock's session is gone.
          ASSERT_TRUE(other.open());
          QSqlQuery take(other);
          ASSERT_TRUE(
              take.exec(QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(kAdvisoryKey)) &&
              take.next());
          ASSERT_TRUE(take.value(0).toBool());
        }
        if (c.window > 0) {
          dm.CallProcedureLater(QStringLiteral("spParselYaz"), Parcel(i),
                                [&](const DataError* error) {
                                  ASSERT_EQ(error, nullptr);
                                  ++reported;
                                });
        } else {
          dm.CallProcedure(QStringLiteral("spParselYaz"), Parcel(i));
          ++reported;
        }
      }
      dm.FlushCalls();
      if (batch) batch->Commit();
    } catch (const CommitError& e) {
      message = e.Message();
    }
    // The lock stays lost: no later write reaches the project.
    try {
      dm.CallProcedure(QStringLiteral("spParselYaz"), Parcel(100));
    } catch (const CommitError& e) {
      again = e.Message();
    }
    batch.reset();
    lost = dm.WritesLost();
    other.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("other"));
  // The project, then the server's reason, then what became of the rows.
  const QStringList parts = text::kLockLost.arg(project.Name()).split(QStringLiteral("%2"));
  ASSERT_EQ(parts.size(), 2);
  EXPECT_TRUE(message.startsWith(parts[0] + QStringLiteral("terminating connection")))
      << message.toStdString();
  EXPECT_TRUE(message.endsWith(parts[1])) << message.toStdString();
  EXPECT_EQ(again, message);
  if (c.batch_every == 0) {
    EXPECT_EQ(reported, 25);
  }
  EXPECT_EQ(lost, committed < reported);
  EXPECT_EQ(project.Rows(QStringLiteral("tblParsel")), committed);

  // The next run opens the project and writes.
  TDM next(project.Get());
  next.Connect(project.Name());
  next.CallProcedure(QStringLiteral("spParselYaz"), Parcel(100));
  next.Disconnect();
  EXPECT_EQ(project.Rows(QStringLiteral("tblParsel")), committed + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Postgresql, LostLockTest,
    ::testing::Values(LockCase{"one_by_one", 0, 0}, LockCase{"one_by_one_in_batch", 0, 10},
                      LockCase{"in_flight", 8, 0}, LockCase{"in_flight_in_batch", 8, 10}),
    [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

// A server that ends sessions idle for 1.2 s: the lock's session, idle while the run writes on
// its own connection, is kept alive by those writes and still holds the project at the end.
TEST(LockKeepAlive, TheRunsWritesKeepTheLockFromBeingEndedAsIdle) {
  LockFixture project;
  if (!project.Available()) GTEST_SKIP() << "PARVEX_TEST_PG is not set";
  Admin admin(project.Get());
  QSqlQuery idle(admin.Db());
  ASSERT_TRUE(idle.exec(
      QStringLiteral("ALTER DATABASE \"%1\" SET idle_session_timeout = 1200").arg(project.Name())));
  int written = 0;
  {
    TDM dm(project.Get());
    dm.Connect(project.Name());
    const int holder = admin.LockHolder(project.Name());
    ASSERT_NE(holder, 0);
    {
      TDM::WriteBatch batch(dm);
      QElapsedTimer clock;
      clock.start();
      while (clock.elapsed() < 3500) {
        dm.qrExec().Execute(QStringLiteral("InsertMiraOkuma"), {QString::number(++written), 1.0});
        QThread::msleep(100);
      }
      EXPECT_NO_THROW(batch.Commit());
    }
    EXPECT_EQ(admin.LockHolder(project.Name()), holder);
    dm.Disconnect();
  }
  EXPECT_EQ(project.Rows(QStringLiteral("tblMiraOkuma")), written);
}

// Every statement prepared on a lost connection fails to be freed: the driver's warning comes at
// most once, and not at all once the loss has been reported by the data module.
QStringList g_warnings;

void RecordWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtWarningMsg) g_warnings << message;
}

TEST(LostConnectionWarnings, StatementsOfALostConnectionAreFreedWithoutAWarningForEach) {
  LockFixture project;
  if (!project.Available()) GTEST_SKIP() << "PARVEX_TEST_PG is not set";
  struct Case {
    const char* what;
    bool noticed;  // a write found the connection lost before the project was closed
    int shown;
  };
  for (const Case& c : {Case{"loss reported", true, 0}, Case{"loss not noticed", false, 1}}) {
    SCOPED_TRACE(c.what);
    Admin admin(project.Get());
    TDM dm(project.Get());
    dm.Connect(project.Name());
    dm.SetCallWindow(0);
    dm.qrExec().Execute(QStringLiteral("InsertMiraOkuma"), {QStringLiteral("1"), 1.0});
    dm.qrExec().Execute(QStringLiteral("InsertProjeSabit"), {0.5});
    dm.CallProcedure(QStringLiteral("spParselYaz"), Parcel(0));
    admin.Terminate(project.Name(), false);
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(RecordWarning);
    if (c.noticed) {
      EXPECT_THROW(
          dm.qrExec().Execute(QStringLiteral("InsertMiraOkuma"), {QStringLiteral("2"), 1.0}),
          CommitError);
    }
    dm.Disconnect();
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_warnings.filter(QStringLiteral("Unable to free statement")).size(), c.shown)
        << g_warnings.join(u'\n').toStdString();
  }
}

}  // namespace
}  // namespace parvex::data::test
