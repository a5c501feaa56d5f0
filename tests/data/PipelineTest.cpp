// Procedure calls in flight: calls whose outcome arrives later must report and write exactly what
// the same calls run one round trip at a time report and write, wherever calls fail, inside and
// outside write batches; a connection that breaks mid-run stops the run and keeps only what the
// server acknowledged.
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "DataTestSupport.h"
#include "data/Catalogue.h"
#include "data/Connections.h"

namespace parvex::data::test {
namespace {

// How the calls travel: one round trip each, the writer one call at a time, a few calls in flight,
// and every call of the run in flight (a refused call then has later calls of its own segment,
// and of the next segments, waiting behind it).
enum class Path { OneByOne, Writer, InFlight, AllInFlight };

struct FailureCase {
  const char* name;
  std::set<int> failing;  // parcels (0-based) whose spParselYaz is left out, so their
                          // spParselKomsulari call is refused by the server
  int batch_every;        // 0 = no write batch (every call commits on its own)
};

constexpr int kParcels = 60;  // more calls than one savepoint segment of the writer holds

const FailureCase kFailureCases[] = {
    {"none", {}, 0},
    {"first", {0}, 0},
    {"middle", {5}, 0},
    {"last", {kParcels - 1}, 0},
    {"consecutive", {3, 4, 5}, 0},
    {"first_middle_last_in_batch", {0, 5, kParcels - 1}, 1000},
    {"consecutive_across_commits", {2, 3, 4, 7}, 3},
    {"run_of_ten_in_batch", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 4},
    // The neighbour calls of parcels 24 and 25 are the 50th and 51st calls: the last of a
    // savepoint segment and the first of the next.
    {"segment_edges_in_batch", {24, 25, 49}, 1000},
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

struct Written {
  QStringList outcomes;  // one per call: "ok" or the error
  QStringList rows;
  bool writes_lost = false;
};

QStringList Rows(QSqlDatabase db) {
  QStringList rows;
  for (const char* sql :
       {"SELECT MAHID, ADANO, PARSELNO, PAFTANO, YUZOLCUM, TABAKA, EMAHID, EADA, EPARSEL, "
        "IKINCIOLCU, PARSELTIP FROM tblParsel ORDER BY ADANO, PARSELNO",
        "SELECT P.ADANO, P.PARSELNO, K.KOMSUAD, K.SINIRTIP, K.YON, K.TIP FROM tblParselKomsu K "
        "JOIN tblParsel P ON P.ID = K.PARSELID ORDER BY P.ADANO, P.PARSELNO, K.KOMSUAD"}) {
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

// `chained`: each neighbour call is followed by a second one for the same parcel that is made
// only when the first succeeded (`after_previous`; one call at a time, the caller skips it).
Written WriteWithFailures(TestInstance& instance, const FailureCase& c, Path path,
                          bool chained = false) {
  const QString name = UniqueProjectName();
  instance.Get().CreateProject(name);
  Written run;
  {
    TDM dm(instance.Get());
    dm.Connect(name);
    dm.SetCallWindow(path == Path::OneByOne ? 0 : path == Path::InFlight ? 3 : 256);
    std::optional<TDM::WriteBatch> batch;
    if (c.batch_every > 0) batch.emplace(dm, c.batch_every);
    bool last_failed = false;
    auto call = [&](const QString& procedure, const Params& values, bool after_previous = false) {
      if (path == Path::InFlight || path == Path::AllInFlight) {
        dm.CallProcedureLater(
            procedure, values,
            [&run](const DataError* error) {
              run.outcomes << (error ? error->Message() : QStringLiteral("ok"));
            },
            after_previous);
        return;
      }
      if (after_previous && last_failed) return;
      try {
        last_failed = true;
        dm.CallProcedure(procedure, values);
        last_failed = false;
        run.outcomes << QStringLiteral("ok");
      } catch (const CommitError&) {
        throw;
      } catch (const DataError& e) {
        run.outcomes << e.Message();
      }
    };
    for (int i = 0; i < kParcels; ++i) {
      const QString parcel = QString::number(i + 1);
      if (!c.failing.count(i)) {
        call(QStringLiteral("spParselYaz"),
             {12, QStringLiteral("101"), parcel, QStringLiteral("F21-c-12"), 512.25 + i / 3.0,
              QStringLiteral("YENI_PARSEL"), 7, QStringLiteral("101"), parcel, 0.1 * i});
      }
      call(QStringLiteral("spParselKomsulari"),
           {12, QStringLiteral("101"), parcel, 1, QStringLiteral("101/%1").arg(i + 2),
            QStringLiteral("K"), 1});
      if (chained) {
        call(QStringLiteral("spParselKomsulari"),
             {12, QStringLiteral("101"), parcel, 1, QStringLiteral("101/%1").arg(i + 3),
              QStringLiteral("G"), 1},
             true);
      }
    }
    dm.FlushCalls();
    if (batch) {
      batch->Commit();
      batch.reset();
    }
    run.writes_lost = dm.WritesLost();
    run.rows = Rows(dm.ConParvex());
    if (instance.Get().GetBackend() == Backend::PostgreSQL) {
      // The writer's statements are prepared in the session: proof of the path taken.
      QSqlQuery q(dm.ConParvex());
      EXPECT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM pg_prepared_statements "
                                        "WHERE name LIKE 'parvex_w%'")) &&
                  q.next());
      EXPECT_EQ(q.value(0).toInt() > 0, path != Path::OneByOne);
    }
  }
  instance.Get().DropProject(name);
  return run;
}

class CallsInFlightTest : public testing::TestWithParam<std::tuple<std::string, FailureCase>> {};

TEST_P(CallsInFlightTest, ReportAndWriteWhatOneCallAtATimeDoes) {
  TestInstance instance(std::get<0>(GetParam()));
  if (!instance.Available()) GTEST_SKIP() << "PARVEX_TEST_PG is not set";
  const FailureCase& c = std::get<1>(GetParam());

  const Written one_by_one = WriteWithFailures(instance, c, Path::OneByOne);
  // The reference itself: the refused calls are exactly the neighbour calls of the left-out
  // parcels, and the others wrote their rows.
  int refused = 0;
  for (const QString& outcome : one_by_one.outcomes) {
    if (outcome == QLatin1String("ok")) continue;
    ++refused;
    EXPECT_TRUE(outcome.startsWith(QStringLiteral("spParselKomsulari"))) << outcome.toStdString();
  }
  EXPECT_EQ(refused, int(c.failing.size()));
  EXPECT_EQ(one_by_one.rows.size(), 2 * (kParcels - int(c.failing.size())));
  EXPECT_FALSE(one_by_one.writes_lost);

  for (Path path : {Path::Writer, Path::InFlight, Path::AllInFlight}) {
    SCOPED_TRACE(path == Path::Writer     ? "writer, one call at a time"
                 : path == Path::InFlight ? "calls in flight"
                                          : "every call in flight");
    const Written run = WriteWithFailures(instance, c, path);
    EXPECT_EQ(run.outcomes, one_by_one.outcomes);
    EXPECT_EQ(run.rows, one_by_one.rows);
    EXPECT_EQ(run.writes_lost, one_by_one.writes_lost);
  }
}

// A call made only after its previous one succeeded: when that one fails, it is written by no
// path, wherever the failure falls (a savepoint segment's edge, a commit, a run of failures).
TEST_P(CallsInFlightTest, ChainedCallsEndAtTheFirstFailureOnEveryPath) {
  TestInstance instance(std::get<0>(GetParam()));
  if (!instance.Available()) GTEST_SKIP() << "PARVEX_TEST_PG is not set";
  const FailureCase& c = std::get<1>(GetParam());

  const Written one_by_one = WriteWithFailures(instance, c, Path::OneByOne, true);
  EXPECT_EQ(one_by_one.outcomes.size(), 3 * kParcels - 2 * int(c.failing.size()));
  EXPECT_EQ(one_by_one.rows.size(), 3 * (kParcels - int(c.failing.size())));
  for (Path path : {Path::Writer, Path::InFlight, Path::AllInFlight}) {
    SCOPED_TRACE(path == Path::Writer     ? "writer, one call at a time"
                 : path == Path::InFlight ? "calls in flight"
                                          : "every call in flight");
    const Written run = WriteWithFailures(instance, c, path, true);
    EXPECT_EQ(run.outcomes, one_by_one.outcomes);
    EXPECT_EQ(run.rows, one_by_one.rows);
    EXPECT_EQ(run.writes_lost, one_by_one.writes_lost);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Backends, CallsInFlightTest,
    testing::Combine(testing::Values("sqlite", "postgresql"), testing::ValuesIn(kFailureCases)),
    [](const testing::TestParamInfo<std::tuple<std::string, FailureCase>>& info) {
      return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
    });

// Consecutive calls of one procedure travel as one statement of many calls; when a call in it
// fails, or the statement cannot stand for its calls (the same parcel twice), the calls run
// again one by one: reports and rows must still be those of the calls run one at a time.
struct GroupedCase {
  const char* name;
  std::set<int> missing;   // parcels never written: their neighbour calls are refused
  std::set<int> repeated;  // parcels written twice in a row, and their neighbour row twice
  std::set<int> too_long;  // parcels whose number does not fit the column: refused
  int batch_every;         // 0 = no write batch
  bool chained = false;    // each neighbour call is followed by one made only when it succeeds
};

void PrintTo(const GroupedCase& c, std::ostream* os) { *os << c.name; }

constexpr int kGroupedParcels = 600;  // more calls than two batch statements hold

std::set<int> Range(int from, int to) {
  std::set<int> out;
  for (int i = from; i < to; ++i) out.insert(i);
  return out;
}

const GroupedCase kGroupedCases[] = {
    {"none", {}, {}, {}, 1000},
    {"first_and_last_of_a_statement", {0, 249}, {}, {}, 1000},
    {"across_statements", {249, 250}, {}, {}, 5000},
    {"last_call", {kGroupedParcels - 1}, {}, {}, 5000},
    {"whole_statement", Range(250, 500), {}, {}, 5000},
    {"same_parcel_twice", {}, {10, 249, 400}, {}, 5000},
    {"refused_by_the_column", {}, {}, {5, 300}, 5000},
    {"all_kinds_with_commits", {3, 260}, {7, 255}, {250, 599}, 100},
    // The repeated parcel shifts the pairs by one call: parcel 124's pair straddles two
    // statements.
    {"chained_across_statements", {0, 124, 125, 599}, {7}, {}, 5000, true},
    {"chained_with_commits", {3, 260}, {7, 255}, {250}, 100, true},
};

Written WriteGrouped(TestInstance& instance, const GroupedCase& c, Path path) {
  const QString name = UniqueProjectName();
  instance.Get().CreateProject(name);
  Written run;
  {
    TDM dm(instance.Get());
    dm.Connect(name);
    dm.SetCallWindow(path == Path::OneByOne ? 0 : path == Path::InFlight ? 3 : 256);
    std::optional<TDM::WriteBatch> batch;
    if (c.batch_every > 0) batch.emplace(dm, c.batch_every);
    bool last_failed = false;
    auto call = [&](const QString& procedure, const Params& values, bool after_previous = false) {
      if (path == Path::OneByOne) {
        // A caller that waits for each answer does not make a chained call after a failure.
        if (after_previous && last_failed) return;
        try {
          last_failed = true;
          dm.CallProcedure(procedure, values);
          last_failed = false;
          run.outcomes << QStringLiteral("ok");
        } catch (const CommitError&) {
          throw;
        } catch (const DataError& e) {
          run.outcomes << e.Message();
        }
        return;
      }
      dm.CallProcedureLater(
          procedure, values,
          [&run](const DataError* error) {
            run.outcomes << (error ? error->Message() : QStringLiteral("ok"));
          },
          after_previous);
    };
    auto number = [&](int i) {
      return c.too_long.count(i) ? QString(300, u'9') : QString::number(i + 1);
    };
    const QString block = QStringLiteral("101");
    for (int i = 0; i < kGroupedParcels; ++i) {
      if (c.missing.count(i)) continue;
      for (int time = 0; time < (c.repeated.count(i) ? 2 : 1); ++time)
        call(QStringLiteral("spParselYaz"),
             {12, block, number(i), QStringLiteral("F21-c-12"), 512.25 + i + time, QString(), 7,
              block, number(i), time == 0 ? QVariant() : QVariant(0.5)});
    }
    for (int i = 0; i < kGroupedParcels; ++i) {
      for (int time = 0; time < (c.repeated.count(i) ? 2 : 1); ++time)
        call(QStringLiteral("spParselKomsulari"),
             {12, block, number(i), 1, QStringLiteral("101/%1 \"ç\"").arg(i + 2),
              QStringLiteral("K"), 1});
      if (c.chained)
        call(QStringLiteral("spParselKomsulari"),
             {12, block, number(i), 1, QStringLiteral("101/%1 {x,y}").arg(i + 3),
              QStringLiteral("G"), 1},
             true);
    }
    dm.FlushCalls();
    if (batch) {
      batch->Commit();
      batch.reset();
    }
    run.writes_lost = dm.WritesLost();
    run.rows = Rows(dm.ConParvex());
  }
  instance.Get().DropProject(name);
  return run;
}

class BatchStatementTest : public testing::TestWithParam<std::tuple<std::string, GroupedCase>> {};

TEST_P(BatchStatementTest, ReportsAndWritesWhatOneCallAtATimeDoes) {
  TestInstance instance(std::get<0>(GetParam()));
  if (!instance.Available()) GTEST_SKIP() << "PARVEX_TEST_PG is not set";
  const GroupedCase& c = std::get<1>(GetParam());
  const Written one_by_one = WriteGrouped(instance, c, Path::OneByOne);
  const int refused = int(std::count_if(one_by_one.outcomes.cbegin(), one_by_one.outcomes.cend(),
                                        [](const QString& o) { return o != QLatin1String("ok"); }));
  EXPECT_EQ(refused, int(c.missing.size() + 2 * c.too_long.size()));
  for (Path path : {Path::InFlight, Path::AllInFlight}) {
    SCOPED_TRACE(path == Path::InFlight ? "calls in flight" : "every call in flight");
    const Written run = WriteGrouped(instance, c, path);
    EXPECT_EQ(run.outcomes, one_by_one.outcomes);
    EXPECT_EQ(run.rows, one_by_one.rows);
    EXPECT_EQ(run.writes_lost, one_by_one.writes_lost);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Backends, BatchStatementTest,
    testing::Combine(testing::Values("sqlite", "postgresql"), testing::ValuesIn(kGroupedCases)),
    [](const testing::TestParamInfo<std::tuple<std::string, GroupedCase>>& info) {
      return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
    });

// Every procedure with a batch form: the same calls, one by one and in flight, leave the same
// rows in the same order and the same reports; the calls repeat values (rows the procedure
// writes once, blocks it updates), carry texts that need quoting in an array, and one is
// refused.
struct FormCase {
  const char* procedure;
  const char* rows;  // the procedure's table without its ids, in the order written
  std::function<Params(int, const QVariant&)> values;  // call i with the neighbourhood id
};

QString Awkward(int i) { return QStringLiteral("x%1 \"q\" \\ ' {a,b} NULL İş").arg(i); }

const FormCase kFormCases[] = {
    {"spAdaYaz", "SELECT MAHALLE_ID, EMAHALLE_ID, ADANO, ADAALAN, PAFTANO FROM tblAda ORDER BY ID",
     [](int i, const QVariant& mahid) -> Params {
       return {mahid, 7, QStringLiteral("10%1").arg(i % 4), 100.5 + i, Awkward(i)};
     }},
    {"spAdaKomsulari",
     "SELECT MAHALLE_ID, ADANO, ADAID, KOMSUAD, YON, TIP FROM tblAdaKomsu ORDER BY ID",
     [](int i, const QVariant& mahid) -> Params {
       return {mahid, QStringLiteral("101"), QStringLiteral("10%1").arg(i % 3), QStringLiteral("K"),
               1};
     }},
    {"spBinaYaz",
     "SELECT MAHID, ADANO, PARSELNO, BINANO, PARSELID, TABAKA, ALAN, PARSELICIALAN, NITELIK, YIL "
     "FROM tblBina ORDER BY ID",
     [](int i, const QVariant& mahid) -> Params {
       return {mahid,
               QStringLiteral("101"),
               QString::number(1 + i % 3),
               QStringLiteral("B%1").arg(i),
               Awkward(i),
               10.5 + i,
               5.25,
               Awkward(i),
               QStringLiteral("1985")};
     }},
    {"spBinaOverlay",
     "SELECT MAHID, ADANO, PARSELNO, BINANO, PARSELID, KOMSUAD, ALAN, TIP FROM tblBinaOverlap "
     "ORDER BY ID",
     [](int i, const QVariant& mahid) -> Params {
       return {mahid,
               QStringLiteral("101"),
               QString::number(1 + i % 3),
               QStringLiteral("B%1").arg(i),
               QStringLiteral("101/%1").arg(i),
               2.5,
               1};
     }},
    {"spIrtifakYaz",
     "SELECT MAHID, ADANO, PARSELNO, PARSELID, IRTIFAKNO, TABAKA, IRTIFAKALAN, YUKLUALAN "
     "FROM TblParselIrtifak ORDER BY ID",
     [](int i, const QVariant& mahid) -> Params {
       return {mahid,      QStringLiteral("101"),     QString::number(1 + i % 3),
               Awkward(i), QStringLiteral("IRTIFAK"), 50.0,
               QVariant()};
     }},
    {"spTescilsizYaz",
     "SELECT MAHID, ADANO, PARSELNO, PARSELID, TABAKA, TUR FROM tblParselTescilsiz ORDER BY ID",
     [](int i, const QVariant& mahid) -> Params {
       return {mahid, QStringLiteral("101"), QString::number(1 + i % 3), QStringLiteral("YOL"),
               i % 2 ? QStringLiteral("Yol") : QStringLiteral("Dere")};
     }},
    {"spMukererYaz",
     "SELECT EMAHID, EADA, EPARSEL, MAHID, ADANO, PARSELNO, PARSELID, MKRAD, PARSELALAN, MKRALAN, "
     "TAMAMI FROM TblParselMukerrer ORDER BY ID",
     [](int i, const QVariant& mahid) -> Params {
       return {7,
               QStringLiteral("10"),
               QStringLiteral("3"),
               mahid,
               QStringLiteral("101"),
               QString::number(1 + i % 3),
               QStringLiteral("MKR%1").arg(i),
               512.25,
               10.0 + i,
               1};
     }},
    {"spMuhdesatYaz",
     "SELECT MAHID, ADANO, PARSELNO, PARSELID, MALIK, TCKIMLIK, NITELIK, YIL, MEVKII "
     "FROM tblParselMuhdesat ORDER BY ID",
     [](int i, const QVariant& mahid) -> Params {
       return {mahid,
               QStringLiteral("101"),
               QString::number(1 + i % 3),
               Awkward(i % 5),
               QStringLiteral("1234"),
               QStringLiteral("Ahır"),
               i % 2 ? QVariant() : QVariant(1985),
               Awkward(i % 5)};
     }},
};

TEST(BatchForms, EveryFormWritesWhatItsCallsWriteOneByOne) {
  TestInstance instance("postgresql");
  if (!instance.Available()) GTEST_SKIP() << "PARVEX_TEST_PG is not set";
  // Per path, per procedure: the reports and the rows.
  std::map<Path, std::map<std::string, std::pair<QStringList, QStringList>>> runs;
  for (Path path : {Path::OneByOne, Path::AllInFlight}) {
    const QString name = UniqueProjectName();
    instance.Get().CreateProject(name);
    {
      TDM dm(instance.Get());
      dm.Connect(name);
      for (int p = 1; p <= 3; ++p)
        dm.CallProcedure(QStringLiteral("spParselYaz"),
                         {12, QStringLiteral("101"), QString::number(p), QString(), 10.0, QString(),
                          7, QString(), QString(), 1.0});
      for (int b = 100; b <= 102; ++b)
        dm.CallProcedure(QStringLiteral("spAdaYaz"), {12, 7, QString::number(b), 10.0, QString()});
      dm.SetCallWindow(path == Path::OneByOne ? 0 : 256);
      TDM::WriteBatch batch(dm, 1000);
      for (const FormCase& c : kFormCases) {
        const QString procedure = QString::fromLatin1(c.procedure);
        EXPECT_FALSE(Catalogue::For(Backend::PostgreSQL).Procedure(procedure).batch.isEmpty());
        QStringList& outcomes = runs[path][c.procedure].first;
        auto note = [&outcomes](const DataError* e) {
          outcomes << (e ? e->Message() : QStringLiteral("ok"));
        };
        // Ten calls, the fifth twice and the seventh without its neighbourhood id.
        for (int i : {0, 1, 2, 3, 4, 4, 5, 6, 7, 8, 9}) {
          const Params values = c.values(i, i == 6 ? QVariant() : QVariant(12));
          if (path == Path::AllInFlight) {
            dm.CallProcedureLater(procedure, values, note);
            continue;
          }
          try {
            dm.CallProcedure(procedure, values);
            note(nullptr);
          } catch (const DataError& e) {
            note(&e);
          }
        }
        dm.FlushCalls();
        QSqlQuery q(dm.ConParvex());
        EXPECT_TRUE(q.exec(QString::fromLatin1(c.rows))) << q.lastError().text().toStdString();
        while (q.next()) {
          QStringList values;
          for (int i = 0; i < q.record().count(); ++i)
            values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
          runs[path][c.procedure].second << values.join(u'|');
        }
      }
      batch.Commit();
    }
    instance.Get().DropProject(name);
  }
  for (const FormCase& c : kFormCases) {
    SCOPED_TRACE(c.procedure);
    const auto& one_by_one = runs[Path::OneByOne][c.procedure];
    const auto& in_flight = runs[Path::AllInFlight][c.procedure];
    EXPECT_EQ(in_flight.first, one_by_one.first);
    EXPECT_EQ(in_flight.second, one_by_one.second);
    EXPECT_GE(one_by_one.first.count(QStringLiteral("ok")), 10);
    EXPECT_GE(one_by_one.second.size(), 3);
  }
}

// The server ends the connection half-way through (an administrator, a restart): the run stops
// with a message naming the server, what the server acknowledged stays, and nothing that was
// reported written is missing.
struct LostCase {
  const char* name;
  int window;       // 0 = one round trip per call through the Qt driver
  int batch_every;  // 0 = no write batch
};

void PrintTo(const LostCase& c, std::ostream* os) { *os << c.name; }

class ConnectionLostTest : public testing::TestWithParam<LostCase> {};

TEST_P(ConnectionLostTest, StopsTheRunAndKeepsWhatWasAcknowledged) {
  TestInstance instance("postgresql");
  if (!instance.Available()) GTEST_SKIP() << "PARVEX_TEST_PG is not set";
  const LostCase& c = GetParam();
  const QString name = UniqueProjectName();
  instance.Get().CreateProject(name);
  int reported = 0;
  int committed = 0;
  QString message;
  bool lost = false;
  {
    TDM dm(instance.Get());
    dm.Connect(name);
    dm.SetCallWindow(c.window);
    QSqlQuery pid_query(dm.ConParvex());
    ASSERT_TRUE(pid_query.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid_query.next());
    const int pid = pid_query.value(0).toInt();
    pid_query.finish();
    std::optional<TDM::WriteBatch> batch;
    if (c.batch_every > 0) batch.emplace(dm, c.batch_every);
    try {
      for (int i = 0; i < 60; ++i) {
        if (i == 25) {
          dm.FlushCalls();
          committed = c.batch_every > 0 ? reported / c.batch_every * c.batch_every : reported;
          ScopedConnection admin(instance.Get(), QStringLiteral("postgres"));
          QSqlQuery kill(admin.Open(QStringLiteral("test")));
          ASSERT_TRUE(kill.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)));
        }
        const Params values = {12,
                               QStringLiteral("7"),
                               QString::number(i + 1),
                               QStringLiteral("F21"),
                               10.0 + i,
                               QStringLiteral("YENI_PARSEL"),
                               7,
                               QStringLiteral("7"),
                               QString::number(i + 1),
                               1.0};
        if (c.window > 0) {
          dm.CallProcedureLater(QStringLiteral("spParselYaz"), values, [&](const DataError* error) {
            ASSERT_EQ(error, nullptr);
            ++reported;
          });
        } else {
          dm.CallProcedure(QStringLiteral("spParselYaz"), values);
          ++reported;
        }
      }
      dm.FlushCalls();
      if (batch) batch->Commit();
    } catch (const CommitError& e) {
      message = e.Message();
    }
    lost = dm.WritesLost();
    batch.reset();
  }
  EXPECT_TRUE(message.contains(QStringLiteral("%1:%2 sunucusuyla bağlantı koptu")
                                   .arg(instance.Get().Host())
                                   .arg(instance.Get().Port())))
      << message.toStdString();
  EXPECT_EQ(reported, 25);  // nothing after the break is reported written
  EXPECT_EQ(lost, c.batch_every > 0 && committed < reported);
  {
    ScopedConnection check(instance.Get(), name);
    QSqlQuery count(check.Open(QStringLiteral("test")));
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT count(*) FROM tblParsel")) && count.next());
    EXPECT_EQ(count.value(0).toInt(), committed);
  }
  instance.Get().DropProject(name);
}

INSTANTIATE_TEST_SUITE_P(
    Postgresql, ConnectionLostTest,
    testing::Values(LostCase{"one_by_one", 0, 0}, LostCase{"one_by_one_in_batch", 0, 10},
                    LostCase{"in_flight", 8, 0}, LostCase{"in_flight_in_batch", 8, 10}),
    [](const testing::TestParamInfo<LostCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parvex::data::test
