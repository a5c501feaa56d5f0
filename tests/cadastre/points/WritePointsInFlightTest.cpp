// "Noktaları Yaz" with its writes in flight (PostgreSQL, call windows of 3 and 256) must leave
// what the run that waits for each write leaves (window 0, and SQLite): the same log lines,
// messages and error, the same rows, the same tags and markers in the drawing, also when a write is
// refused at the first, a middle or the last point of the run, or a point is set aside.
#include "PointsFixture.h"
#include "cadastre/OperationRegistry.h"
#include "cadastre/points/PointTexts.h"

namespace parvex::testing {
namespace {

/// Where the server refuses a row: the table and the point number whose row it refuses.
struct RefusalCase {
  const char* name;
  const char* table;   // "tblKoordinat" or "tblKoorParsel"; empty: no refusal by the server
  const char* number;  // the refused point
  bool too_long;       // the corner point at (20, 20) has a number longer than its column (it
                       // is set aside)
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

const RefusalCase kRefusals[] = {
    {"none", "", "", false},
    {"first_write", "tblKoordinat", "101001", false},
    {"corner_list_in_the_middle", "tblKoorParsel", "101004", false},
    {"last_corner", "tblKoordinat", "102003", false},
    {"detail_point", "tblKoordinat", "102/7", false},
    {"last_write_of_the_run", "tblKoordinat", "N7", false},
    {"number_too_long", "", "", true},
};

const QString kRefusedMessage = QStringLiteral("nokta reddedildi");

/// What a run leaves behind.
struct Outcome {
  QStringList window;   // log lines, messages and errors, in order
  QStringList rows;     // tblKoordinat, then tblKoorParsel
  QStringList drawing;  // every object: layer, name, kind, position, tag
  int failures = 0;

  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "window: " << o.window.join(u'\n').toStdString()
      << "\nrows: " << o.rows.join(u'\n').toStdString()
      << "\ndrawing: " << o.drawing.join(u'\n').toStdString() << "\nfailures: " << o.failures;
}

/// On SQLite, and on PostgreSQL (where the writes travel in flight) with each refusal.
class WritePointsInFlightTest
    : public BackendOperationFixtureOf<std::tuple<std::string, RefusalCase>> {
 protected:
  /// The database refuses the rows of `table` for point `number`.
  void RefuseInDatabase(const QString& table, const QString& number) {
    if (instance.GetBackend() == data::Backend::SQLite) {
      Sql(QStringLiteral("CREATE TRIGGER trRefusePoint BEFORE INSERT ON %1 "
                         "WHEN NEW.NOKTANO = '%2' BEGIN SELECT RAISE(ABORT, '%3'); END")
              .arg(table, number, kRefusedMessage));
      return;
    }
    Sql(QStringLiteral("CREATE FUNCTION fnRefusePoint() RETURNS trigger AS $$ BEGIN "
                       "IF NEW.NOKTANO = '%1' THEN RAISE EXCEPTION '%2'; END IF; "
                       "RETURN NEW; END $$ LANGUAGE plpgsql")
            .arg(number, kRefusedMessage));
    Sql(QStringLiteral("CREATE TRIGGER trRefusePoint BEFORE INSERT ON %1 FOR EACH ROW "
                       "EXECUTE FUNCTION fnRefusePoint()")
            .arg(table));
  }

  /// Blocks 101 (two parcels) and 102 (one parcel, a corner without its point), detail points
  /// of both blocks, a control point near block 101 and one outside every block.
  void StateDrawing(bool too_long) {
    drawing = drawing::DrawingBuilder();
    drawing.Layer(QStringLiteral("ADA"));
    drawing.Outline(QStringLiteral("101"), Box(0, 0, 20, 20));
    drawing.Outline(QStringLiteral("102"), Box(100, 0, 120, 20));
    drawing.Layer(QStringLiteral("PARSEL"));
    drawing.Outline(QStringLiteral("101/1"), Box(0, 0, 20, 10));
    drawing.Outline(QStringLiteral("101/2"), Box(0, 10, 20, 20));
    drawing.Outline(QStringLiteral("102/1"), Box(100, 0, 120, 20));
    drawing.Layer(QStringLiteral("YENI"));
    drawing.Point(QStringLiteral("101001"), 0, 0);
    drawing.Point(QStringLiteral("101002"), 20, 0);
    drawing.Point(QStringLiteral("101003"), 20, 10);
    drawing.Point(QStringLiteral("101004"), 0, 10);
    drawing.Point(too_long ? QString(51, u'5') : QStringLiteral("101005"), 20, 20);
    drawing.Point(QStringLiteral("101006"), 0, 20);
    drawing.Point(QStringLiteral("102001"), 100, 0);
    drawing.Point(QStringLiteral("102002"), 120, 0);
    drawing.Point(QStringLiteral("102003"), 120, 20);  // (100, 20) has no point
    drawing.Point(QStringLiteral("101/23"), 25, 5);
    drawing.Point(QStringLiteral("102/7"), 125, 5);
    drawing.Point(QStringLiteral("P12"), 30, 30);
    drawing.Point(QStringLiteral("N7"), 500, 500);
    drawing.Layer(QStringLiteral("OLC"));
    drawing.Point(QStringLiteral("A2"), 20.004, 0.001);
    Attach();
    Role(QStringLiteral("YENIADA"), {QStringLiteral("ADA")});
    Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
    Role(QStringLiteral("NOKTATABAKA"), {QStringLiteral("YENI")});
    Role(QStringLiteral("OLCGPSNOKTA"), {QStringLiteral("OLC")});
  }

  Outcome RunWithWindow(int calls, bool too_long) {
    StateDrawing(too_long);
    dm->SetCallWindow(calls);
    const size_t first_event = window.events.size();
    window.ResetFailures();
    cadastre::FindOperation(QStringLiteral("noktalar"))->RunButton(context);

    Outcome outcome;
    for (size_t i = first_event; i < window.events.size(); ++i) {
      const auto& event = window.events[i];
      using Kind = RecordingWindowState::Kind;
      if (event.kind == Kind::Log || event.kind == Kind::Message || event.kind == Kind::Error)
        outcome.window << QString::number(int(event.kind)) + u' ' + event.text;
    }
    outcome.rows = Rows(QStringLiteral(
                       "SELECT ADA, NOKTANO, x, y, LAYER, TIP, GNO, GX, GY, GLAYER, ANO, AX, AY, "
                       "ALAYER FROM tblKoordinat ORDER BY ID")) +
                   Rows(QStringLiteral("SELECT ADANO, PARSELNO, NOKTANO, SIRANO, TIP "
                                       "FROM tblKoorParsel ORDER BY ID"));
    const auto& layers = drawing.Doc()->Layers();
    for (const auto& object : drawing.Doc()->Objects()) {
      if (!object) continue;
      const drawing::Vertex at = object->path.empty() ? drawing::Vertex{} : object->path.front();
      outcome.drawing << QStringLiteral("%1|%2|%3|%4|%5|%6=%7")
                             .arg(layers[size_t(object->layer)]->name, object->name)
                             .arg(object->kind)
                             .arg(at.x, 0, 'f', 3)
                             .arg(at.y, 0, 'f', 3)
                             .arg(object->tag_name, object->tag_value);
    }
    outcome.failures = window.Failures();
    return outcome;
  }
};

TEST_P(WritePointsInFlightTest, LeavesWhatTheRunThatWaitsForEachWriteLeaves) {
  const RefusalCase& c = std::get<1>(GetParam());
  if (*c.table) RefuseInDatabase(QString::fromLatin1(c.table), QString::fromLatin1(c.number));

  const Outcome one_at_a_time = RunWithWindow(0, c.too_long);
  // The reference itself: a refusal ends the run with its error and keeps the rows before it;
  // a number too long for its column sets its point aside; else the run ends with its message.
  const QString error_kind = QString::number(int(RecordingWindowState::Kind::Error)) + u' ';
  if (*c.table) {
    ASSERT_FALSE(one_at_a_time.window.isEmpty());
    const QString last = one_at_a_time.window.last();
    EXPECT_TRUE(last.startsWith(error_kind + cadastre::points::text::kFailure)) << last;
    EXPECT_TRUE(last.contains(kRefusedMessage)) << last;
    EXPECT_EQ(one_at_a_time.failures, 1);
    EXPECT_EQ(window.messages, QStringList{});
  } else if (c.too_long) {
    EXPECT_EQ(one_at_a_time.window.filter(QStringLiteral(" atlandı: nokta numarası 51")).size(), 1)
        << one_at_a_time.window.join(u'\n').toStdString();
    EXPECT_EQ(one_at_a_time.failures, 1);
    EXPECT_EQ(window.messages, QStringList{cadastre::points::text::kDone});
  } else {
    EXPECT_EQ(window.messages, QStringList{cadastre::points::text::kDone});
    EXPECT_EQ(one_at_a_time.failures, 0);
  }
  if (QLatin1String(c.name) == QLatin1String("first_write")) {
    EXPECT_EQ(one_at_a_time.rows, QStringList{});
    EXPECT_EQ(one_at_a_time.drawing.filter(QStringLiteral("PARSELNOKTA")), QStringList{});
  }

  for (int calls : {3, 256}) {
    SCOPED_TRACE(calls);
    EXPECT_EQ(RunWithWindow(calls, c.too_long), one_at_a_time);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Backends, WritePointsInFlightTest,
    ::testing::Combine(::testing::Values("sqlite", "postgresql"), ::testing::ValuesIn(kRefusals)),
    [](const ::testing::TestParamInfo<std::tuple<std::string, RefusalCase>>& info) {
      return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace parvex::testing
