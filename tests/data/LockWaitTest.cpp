// A project that another run holds on PostgreSQL is waited for, with progress naming the holder,
// until the lock comes or the lock timeout ends with a message naming the holder.
#include <QSqlQuery>
#include <QStringList>

#include "DataTestSupport.h"
#include "data/Connections.h"

namespace parvex::data::test {
namespace {

struct WaitCase {
  const char* name;
  int timeout_ms;
  int release_after_ms;  // the holder lets go after this long; -1 = never
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class LockWaitTest : public testing::TestWithParam<WaitCase> {};

TEST_P(LockWaitTest, WaitsWithProgressNamingTheHolder) {
  TestInstance instance("postgresql");
  if (!instance.Available()) GTEST_SKIP() << "PARVEX_TEST_PG is not set";
  const WaitCase& c = GetParam();
  const QString name = UniqueProjectName();
  instance.Get().CreateProject(name);
  {
    // Another program holds the project: the advisory lock every run takes, on a connection of
    // its own with an application name of its own.
    QSqlDatabase holder = AddConnection(instance.Get(), QStringLiteral("holder"), name);
    holder.setConnectOptions(QStringLiteral("application_name=baska-calisma"));
    ASSERT_TRUE(holder.open());
    QSqlQuery hold(holder);
    ASSERT_TRUE(hold.exec(QStringLiteral("SELECT pg_advisory_lock(738201)")));
    hold.finish();

    TDM dm(instance.Get());
    dm.SetLockTimeout(c.timeout_ms);
    QStringList texts;
    QList<int> waited;
    bool released = false;
    dm.SetLockWait([&](const QString& text, int waited_ms, int timeout_ms) {
      texts << text;
      waited << waited_ms;
      EXPECT_EQ(timeout_ms, c.timeout_ms);
      if (!released && c.release_after_ms >= 0 && waited_ms >= c.release_after_ms) {
        QSqlQuery let_go(holder);
        EXPECT_TRUE(let_go.exec(QStringLiteral("SELECT pg_advisory_unlock(738201)")));
        released = true;
      }
    });
    QString refused;
    try {
      dm.Connect(name);
    } catch (const DataError& e) {
      refused = e.Message();
    }
    ASSERT_GE(texts.size(), 2) << "the wait showed no progress";
    EXPECT_TRUE(std::is_sorted(waited.begin(), waited.end()));
    for (const QString& text : texts) {
      EXPECT_TRUE(
          text.contains(name + QStringLiteral(" projesi başka bir çalışmada açık (baska-calisma")))
          << text.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("bekleniyor"))) << text.toStdString();
    }
    if (c.release_after_ms >= 0) {
      EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
      EXPECT_TRUE(dm.Connected());
      EXPECT_LT(waited.last(), c.timeout_ms);
    } else {
      EXPECT_TRUE(refused.contains(QStringLiteral("baska-calisma"))) << refused.toStdString();
      EXPECT_TRUE(refused.contains(QStringLiteral("tek çalışma yapılabilir")))
          << refused.toStdString();
      EXPECT_FALSE(dm.Connected());
      EXPECT_EQ(waited.last(), c.timeout_ms);
    }
    dm.Disconnect();
    holder.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("holder"));
  instance.Get().DropProject(name);
}

INSTANTIATE_TEST_SUITE_P(Postgresql, LockWaitTest,
                         testing::Values(WaitCase{"lock_comes_while_waiting", 3000, 500},
                                         WaitCase{"timeout_ends_the_wait", 1200, -1}),
                         [](const testing::TestParamInfo<WaitCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace parvex::data::test
