// Catalogue statements whose outcome arrives later (`ExecuteLater`): whatever path they take (at
// once, one round trip each, a few or all in flight), they must report and write exactly what
// the same statements run one at a time through `Execute` report and write, wherever a statement
// is refused (by the server or before it is sent), inside and outside write batches, and when
// each statement is made only after the one before it succeeded.
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>
#include <optional>

#include "DataTestSupport.h"
#include "data/Connections.h"

namespace parvex::data::test {
namespace {

// How the statements travel: `Execute` one at a time (the reference), then `ExecuteLater` with
// no call window (one round trip each on PostgreSQL), a window of 3, and a window of 256.
enum class Path { Execute, Later, InFlight, AllInFlight };

enum class Refusal {
  Clash,       // the server refuses the row: a unique key it would break
  TooLong,     // a text longer than its column: refused before it is sent
  NotANumber,  // an integer value that is no number: refused before it is sent
};

struct StatementCase {
  const char* name;
  std::map<int, Refusal> refused;  // statement index -> how it is refused
  int batch_every;                 // 0 = no write batch (each statement commits on its own)
  bool chained;                    // each statement after the first only when the one before it
                                   // succeeded, as an operation that stops at its first failure
};

void PrintTo(const StatementCase& c, std::ostream* os) { *os << c.name; }

// More statements than one savepoint segment of the writer holds (50).
constexpr int kStatements = 120;

const StatementCase kCases[] = {
    {"none", {}, 0, false},
    {"none_in_batch", {}, 1000, false},
    {"first_by_the_server", {{0, Refusal::Clash}}, 0, false},
    {"last_by_the_server", {{kStatements - 1, Refusal::Clash}}, 7, false},
    // Statements 49 and 50 are the last of a savepoint segment and the first of the next.
    {"segment_edges_in_batch",
     {{49, Refusal::Clash}, {50, Refusal::TooLong}, {51, Refusal::Clash}},
     1000,
     false},
    {"every_kind_with_commits",
     {{3, Refusal::NotANumber}, {4, Refusal::Clash}, {60, Refusal::TooLong}},
     5,
     false},
    {"chained_first", {{0, Refusal::Clash}}, 7, true},
    {"chained_middle_by_the_server", {{60, Refusal::Clash}}, 1000, true},
    {"chained_middle_before_sending", {{30, Refusal::TooLong}}, 0, true},
    {"chained_last", {{kStatements - 1, Refusal::Clash}}, 1000, true},
};

struct Written {
  QStringList outcomes;  // one per statement made: "ok" or the error
  QStringList rows;
  bool writes_lost = false;
};

QStringList Rows(QSqlDatabase db) {
  QStringList rows;
  for (const char* sql :
       {"SELECT ADA, NOKTANO, x, y, LAYER, TIP, GNO, GX, GY, GLAYER, ANO, AX, AY, ALAYER "
        "FROM tblKoordinat ORDER BY ID",
        "SELECT ADANO, PARSELNO, NOKTANO, SIRANO, TIP, MAHID FROM tblKoorParsel ORDER BY ID"}) {
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QString::fromLatin1(sql))) << q.lastError().text().toStdString();
    while (q.next()) {
      QStringList values;
      for (int i = 0; i < q.record().count(); ++i)
        values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
      rows << values.join(u'|');
    }
  }
  return rows;
}

// Statement i: a corner row, a corner-list row or a control-point row in turn; a refused one
// is a corner-list row that breaks the key (block, parcel, vertex) the test puts on the table,
// or a statement with a value that cannot be bound.
std::pair<QString, Params> StatementAt(int i, const StatementCase& c) {
  const QString number = QStringLiteral("P%1 'ç' İ").arg(i);
  const auto refusal = c.refused.find(i);
  if (refusal != c.refused.end()) {
    switch (refusal->second) {
      case Refusal::Clash:
        return {QStringLiteral("InsertKoorParsel"),
                {number, QStringLiteral("1"), QStringLiteral("1"), QString(), QStringLiteral("1"),
                 QStringLiteral("1"), number, -1, QString()}};
      case Refusal::TooLong:
        return {QStringLiteral("InsertKoordinatKontrol"),
                {QStringLiteral("000"), number, QStringLiteral("000"), QString(51, u'9'), 1.0, 2.0,
                 QStringLiteral("YENI")}};
      case Refusal::NotANumber:
        return {QStringLiteral("InsertKoorParsel"),
                {number, QStringLiteral("1"), QStringLiteral("1"), QString(), QStringLiteral("1"),
                 QStringLiteral("1"), number, QStringLiteral("üç"), QString()}};
    }
  }
  const double x = 4500000.125 + i / 7.0;
  switch (i % 3) {
    case 0:
      return {QStringLiteral("InsertKoordinatKose"),
              {number, QStringLiteral("101"), number, x, 500000.5, QStringLiteral("YENI"),
               QStringLiteral("G%1").arg(i), x + 0.01, 0.25, QStringLiteral("SAY"), QString(), 0.0,
               0.0, QString()}};
    case 1:
      return {QStringLiteral("InsertKoorParsel"),
              {number, QStringLiteral("101"), QStringLiteral("5"), QStringLiteral("9"),
               QStringLiteral("101"), QStringLiteral("5"), number, i, QStringLiteral("9")}};
    default:
      return {QStringLiteral("InsertKoordinatKontrol"),
              {QStringLiteral("000"), number, QStringLiteral("000"), number, x, 1e-7,
               QStringLiteral("YENI")}};
  }
}

Written WriteStatements(TestInstance& instance, const QString& project, const StatementCase& c,
                        Path path) {
  Written run;
  TDM dm(instance.Get());
  dm.Connect(project);
  dm.qrSorgu().Execute(QStringLiteral("DeleteTblKoordinat"));
  dm.qrSorgu().Execute(QStringLiteral("DeleteTblKoorParsel"));
  {
    QSqlQuery seed(dm.ConParvex());
    EXPECT_TRUE(
        seed.exec(QStringLiteral("INSERT INTO tblKoorParsel (ADANO, PARSELNO, NOKTANO, "
                                 "SIRANO, TIP) VALUES ('1', '1', 'SEED', -1, 1)")));
  }
  dm.SetCallWindow(path == Path::Later ? 0 : path == Path::InFlight ? 3 : 256);
  std::optional<TDM::WriteBatch> batch;
  if (c.batch_every > 0) batch.emplace(dm, c.batch_every);
  bool last_failed = false;
  for (int i = 0; i < kStatements; ++i) {
    const auto [statement, values] = StatementAt(i, c);
    const bool after_previous = c.chained && i > 0;
    if (path != Path::Execute) {
      dm.ExecuteLater(
          statement, values,
          [&run](const DataError* error) {
            run.outcomes << (error ? error->Message() : QStringLiteral("ok"));
          },
          after_previous);
      continue;
    }
    // A caller that waits for each answer makes no chained statement after a failure.
    if (after_previous && last_failed) continue;
    try {
      last_failed = true;
      dm.qrSorgu().Execute(statement, values);
      last_failed = false;
      run.outcomes << QStringLiteral("ok");
    } catch (const CommitError&) {
      throw;
    } catch (const DataError& e) {
      run.outcomes << e.Message();
    }
  }
  dm.FlushCalls();
  if (batch) {
    batch->Commit();
    batch.reset();
  }
  run.writes_lost = dm.WritesLost();
  run.rows = Rows(dm.ConParvex());
  return run;
}

class StatementsInFlightTest
    : public testing::TestWithParam<std::tuple<std::string, StatementCase>> {};

TEST_P(StatementsInFlightTest, ReportAndWriteWhatExecuteDoes) {
  TestInstance instance(std::get<0>(GetParam()));
  if (!instance.Available()) GTEST_SKIP() << "PARVEX_TEST_PG is not set";
  const StatementCase& c = std::get<1>(GetParam());
  const QString project = UniqueProjectName();
  instance.Get().CreateProject(project);
  {
    TDM dm(instance.Get());
    dm.Connect(project);
    QSqlQuery key(dm.ConParvex());
    ASSERT_TRUE(
        key.exec(QStringLiteral("CREATE UNIQUE INDEX uxKoorParselSira ON tblKoorParsel "
                                "(ADANO, PARSELNO, SIRANO)")))
        << key.lastError().text().toStdString();
  }

  const Written reference = WriteStatements(instance, project, c, Path::Execute);
  // The reference itself: exactly the chosen statements are refused (a chain ends at its first),
  // each with its own statement's name, and the others wrote their rows.
  const int first_refused = c.refused.empty() ? kStatements : c.refused.begin()->first;
  const int made = c.chained ? std::min(first_refused + 1, kStatements) : kStatements;
  const int refused = c.chained ? (c.refused.empty() ? 0 : 1) : int(c.refused.size());
  ASSERT_EQ(reference.outcomes.size(), made);
  EXPECT_EQ(reference.outcomes.size() - reference.outcomes.count(QStringLiteral("ok")), refused);
  for (const auto& [index, how] : c.refused) {
    if (index >= made) continue;
    const QString expected_name = how == Refusal::TooLong ? QStringLiteral("InsertKoordinatKontrol")
                                                          : QStringLiteral("InsertKoorParsel");
    EXPECT_TRUE(reference.outcomes[index].startsWith(expected_name + u':'))
        << reference.outcomes[index].toStdString();
  }
  EXPECT_EQ(reference.rows.size(), 1 + made - refused);  // with the seed row
  EXPECT_FALSE(reference.writes_lost);

  for (Path path : {Path::Later, Path::InFlight, Path::AllInFlight}) {
    SCOPED_TRACE(path == Path::Later      ? "later, no call window"
                 : path == Path::InFlight ? "window of 3"
                                          : "window of 256");
    const Written run = WriteStatements(instance, project, c, path);
    EXPECT_EQ(run.outcomes, reference.outcomes);
    EXPECT_EQ(run.rows, reference.rows);
    EXPECT_EQ(run.writes_lost, reference.writes_lost);
  }
  instance.Get().DropProject(project);
}

INSTANTIATE_TEST_SUITE_P(
    Backends, StatementsInFlightTest,
    testing::Combine(testing::Values("sqlite", "postgresql"), testing::ValuesIn(kCases)),
    [](const testing::TestParamInfo<std::tuple<std::string, StatementCase>>& info) {
      return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
    });

// A statement whose outcome arrives later is answered before anything else reads the project:
// a read right after it sees its row, with calls still in flight.
class ExecuteLaterTest : public ProjectFixture {};

TEST_P(ExecuteLaterTest, AStatementInFlightIsAnsweredBeforeTheNextRead) {
  dm().SetCallWindow(256);
  TDM::WriteBatch batch(dm(), 1000);
  int answered = 0;
  for (int i = 0; i < 5; ++i) {
    dm().ExecuteLater(
        QStringLiteral("InsertKoordinatDetay"),
        {QStringLiteral("D%1").arg(i), QStringLiteral("101"), QStringLiteral("D%1").arg(i), 1.5,
         2.5, QStringLiteral("YENI")},
        [&answered](const DataError* error) {
          EXPECT_EQ(error, nullptr);
          ++answered;
        },
        i > 0);
  }
  dm().qrSorgu().Open(QStringLiteral("SelectKoordinatNokta"), {QStringLiteral("D4")});
  EXPECT_EQ(answered, 5);
  EXPECT_EQ(dm().qrSorgu().RecordCount(), 1);
  batch.Commit();
}

INSTANTIATE_TEST_SUITE_P(Backends, ExecuteLaterTest, testing::Values("sqlite", "postgresql"),
                         BackendName);

}  // namespace
}  // namespace parvex::data::test

namespace parvex::data::test {
namespace {

// The server ends the connection while statements are in flight: the run stops with a message
// naming the server, what the server acknowledged (and was committed) stays, and no statement
// after the break is reported written.
class StatementsConnectionLostTest : public testing::TestWithParam<int> {};

TEST_P(StatementsConnectionLostTest, StopsTheRunAndKeepsWhatWasAcknowledged) {
  TestInstance instance("postgresql");
  if (!instance.Available()) GTEST_SKIP() << "PARVEX_TEST_PG is not set";
  const int batch_every = GetParam();
  const QString name = UniqueProjectName();
  instance.Get().CreateProject(name);
  int reported = 0;
  int committed = 0;
  QString message;
  {
    TDM dm(instance.Get());
    dm.Connect(name);
    dm.SetCallWindow(8);
    QSqlQuery pid_query(dm.ConParvex());
    ASSERT_TRUE(pid_query.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid_query.next());
    const int pid = pid_query.value(0).toInt();
    pid_query.finish();
    std::optional<TDM::WriteBatch> batch;
    if (batch_every > 0) batch.emplace(dm, batch_every);
    try {
      for (int i = 0; i < 60; ++i) {
        if (i == 25) {
          dm.FlushCalls();
          committed = batch_every > 0 ? reported / batch_every * batch_every : reported;
          ScopedConnection admin(instance.Get(), QStringLiteral("postgres"));
          QSqlQuery kill(admin.Open(QStringLiteral("test")));
          ASSERT_TRUE(kill.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)));
        }
        dm.ExecuteLater(
            QStringLiteral("InsertKoordinatDetay"),
            {QStringLiteral("D%1").arg(i), QStringLiteral("7"), QStringLiteral("D%1").arg(i),
             1.0 + i, 2.0, QStringLiteral("YENI")},
            [&](const DataError* error) {
              EXPECT_EQ(error, nullptr);
              ++reported;
            },
            i > 0);
      }
      dm.FlushCalls();
      if (batch) batch->Commit();
    } catch (const CommitError& e) {
      message = e.Message();
    }
    batch.reset();
  }
  EXPECT_TRUE(message.contains(QStringLiteral("%1:%2 sunucusuyla bağlantı koptu")
                                   .arg(instance.Get().Host())
                                   .arg(instance.Get().Port())))
      << message.toStdString();
  EXPECT_EQ(reported, 25);
  {
    ScopedConnection check(instance.Get(), name);
    QSqlQuery count(check.Open(QStringLiteral("test")));
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT count(*) FROM tblKoordinat")) && count.next());
    EXPECT_EQ(count.value(0).toInt(), committed);
  }
  instance.Get().DropProject(name);
}

INSTANTIATE_TEST_SUITE_P(Postgresql, StatementsConnectionLostTest, testing::Values(0, 10),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param > 0 ? std::string("in_batch") : std::string("alone");
                         });

}  // namespace
}  // namespace parvex::data::test
