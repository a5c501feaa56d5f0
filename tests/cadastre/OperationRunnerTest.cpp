/*
 * Tests of cadastre::RunOperation against the fixture's recording window and module context. A
 * ProbeWork stands in for an operation's work: it records each mode it ran in and returns a chosen
 * Outcome, so each test can tell whether the Guard let the work run. The tests then compare the
 * window's log, messages, questions, errors, busy cursor and event order with what the Guard, the
 * OperationTexts and the RunMode call for. Failing works throw BadInput, both without a failure
 * prefix and with one, to see what reaches the caller and which database writes survive.
 */
#include <QSqlQuery>

#include "cadastre/OperationRunner.h"
#include "data/TDM.h"
#include "support/OperationFixture.h"

namespace parvex::testing {
namespace {

using cadastre::Guard;
using cadastre::OperationTexts;
using cadastre::Outcome;
using cadastre::Prepare;
using cadastre::RunMode;
using Kind = RecordingWindowState::Kind;

/// Work that records that it ran and in which mode, and ends as told.
struct ProbeWork {
  // One entry per call, in call order; the tests compare its size with 0 or 1 to tell whether the
  // guard let the work run at all.
  std::vector<RunMode> runs;
  Outcome outcome = Outcome::Done;
  cadastre::OperationWork Work() {
    // The lambda captures the probe by pointer, so it must not outlive the probe, and it reads
    // `outcome` at call time, so a case may change the outcome after Work() is built.
    return [this](settings::ModuleContext&, RunMode mode) {
      runs.push_back(mode);
      return outcome;
    };
  }
};

class OperationRunnerTest : public OperationFixture {
 protected:
  void SetUp() override {
    OperationFixture::SetUp();
    drawing.Layer(QStringLiteral("BINA"));
    drawing.Outline(QStringLiteral("101/1/1"), Box(0, 0, 5, 5));
    Attach();
  }
  // With `started` and `finished` set, a button run logs a line starting with each; the refusal
  // test swaps in texts without them so that only the closing texts can appear.
  const OperationTexts texts{.done = QStringLiteral("bitti..."),
                             .batch_done = QStringLiteral("bitti"),
                             .started = QStringLiteral("Başlangıç:"),
                             .finished = QStringLiteral("Bitiş:")};
  ProbeWork probe;
};

TEST_F(OperationRunnerTest, TheButtonPreparesThenWorksThenClosesWithItsMessage) {
  const Guard guard{.clears_log = true, .busy_cursor = true};
  cadastre::RunOperation(probe.Work(), guard, texts, context, RunMode::Button);
  EXPECT_EQ(probe.runs, std::vector<RunMode>{RunMode::Button});
  EXPECT_TRUE(context.sets.PreparedFlag);
  // Exactly two log lines (start and finish); the `done` text goes to the messages, not the log.
  ASSERT_EQ(window.log.size(), 2);
  EXPECT_TRUE(window.log[0].startsWith(QStringLiteral("Başlangıç:")));
  EXPECT_TRUE(window.log[1].startsWith(QStringLiteral("Bitiş:")));
  EXPECT_EQ(window.messages, QStringList{"bitti..."});
  EXPECT_FALSE(window.busy);
  // Event order matters: the log is cleared first, then the start line is logged, and only then is
  // the cursor made busy (the `true` field of the third event).
  ASSERT_GE(window.events.size(), 3u);
  EXPECT_EQ(window.events[0].kind, Kind::ClearLog);
  EXPECT_EQ(window.events[1].kind, Kind::Log);
  EXPECT_EQ(window.events[2], (RecordingWindowState::Event{Kind::Cursor, {}, 0, true}));
}

TEST_F(OperationRunnerTest, TheBatchStepNeitherPreparesNorAsksAndClosesWithItsLine) {
  const Guard guard{.question = QStringLiteral("Devam?"), .clears_log = true};
  cadastre::RunOperation(probe.Work(), guard, texts, context, RunMode::Batch);
  EXPECT_EQ(probe.runs, std::vector<RunMode>{RunMode::Batch});
  // In batch mode the earlier log line stays despite `clears_log`, the question is never asked,
  // the context is not prepared, and only `batch_done` is added, as a log line rather than a
  // message.
  EXPECT_FALSE(context.sets.PreparedFlag);
  EXPECT_TRUE(window.questions.isEmpty());
  EXPECT_EQ(window.log, (QStringList{"Kontrol", "bitti"}));
  EXPECT_TRUE(window.messages.isEmpty());
}

// What ends a run before or after its work, for the button and the batch step.
TEST_F(OperationRunnerTest, RefusalsAnswersAndOutcomesEndTheRunWithoutAClosingText) {
  struct Case {
    const char* what;
    Guard guard;
    Outcome outcome;
    RunMode mode;
    bool works;
    QStringList messages;
    QStringList log;
  };
  const QString refusal = QStringLiteral("Bina Tabakalarını Seçiniz...");
  const std::vector<Case> cases = {
      {"a role without a layer refuses the button",
       {.roles = {&settings::LayerSets::Yapi}, .refusal = refusal},
       Outcome::Done,
       RunMode::Button,
       false,
       {refusal},
       {"Kontrol"}},
      {"a role without a layer skips the batch step",
       {.roles = {&settings::LayerSets::Yapi}, .refusal = refusal},
       Outcome::Done,
       RunMode::Batch,
       false,
       {},
       {"Kontrol"}},
      {"a role without a layer and no refusal lets the button work",
       {.roles = {&settings::LayerSets::Yapi}},
       Outcome::Done,
       RunMode::Button,
       true,
       {"bitti..."},
       {"Kontrol"}},
      {"no to the question ends the button",
       {.question = QStringLiteral("Devam?")},
       Outcome::Done,
       RunMode::Button,
       false,
       {},
       {"Kontrol"}},
      {"work that did nothing gets no message",
       {},
       Outcome::NoLine,
       RunMode::Button,
       true,
       {},
       {"Kontrol"}},
      {"work that did nothing gets no line",
       {},
       Outcome::NoLine,
       RunMode::Batch,
       true,
       {},
       {"Kontrol"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window.messages.clear();
    // Each case starts from one log line, so an expected log of just {"Kontrol"} means the run
    // neither cleared the log nor added to it.
    window.log = QStringList{"Kontrol"};
    probe.runs.clear();
    probe.outcome = c.outcome;
    // Reset per case so that no case passes on the preparation left by an earlier one.
    context.sets.PreparedFlag = false;
    const OperationTexts plain{.done = texts.done, .batch_done = texts.batch_done};
    cadastre::RunOperation(probe.Work(), c.guard, plain, context, c.mode);
    EXPECT_EQ(probe.runs.size(), c.works ? 1u : 0u);
    EXPECT_EQ(window.messages, c.messages);
    EXPECT_EQ(window.log, c.log);
  }
}

TEST_F(OperationRunnerTest, ARoleThatSelectsALayerLetsTheButtonWork) {
  // Maps the Yapi role to the BINA layer drawn in SetUp, so the role now selects a layer and the
  // refusal is not shown.
  Role(QStringLiteral("YAPI"), {QStringLiteral("BINA")});
  const Guard guard{.roles = {&settings::LayerSets::Yapi}, .refusal = QStringLiteral("Seçiniz")};
  cadastre::RunOperation(probe.Work(), guard, texts, context, RunMode::Button);
  EXPECT_EQ(probe.runs.size(), 1u);
  EXPECT_EQ(window.messages, QStringList{"bitti..."});
}

TEST_F(OperationRunnerTest, AnErrorOfTheWorkReachesTheCallerAndTheCursorIsRestored) {
  const Guard guard{.busy_cursor = true};
  const cadastre::OperationWork failing = [](settings::ModuleContext&, RunMode) -> Outcome {
    throw BadInput(QStringLiteral("bozuk"));
  };
  // The guard has no failure prefix, so BadInput leaves RunOperation; `busy` false shows the
  // cursor was restored on the way out, and no closing message was shown.
  EXPECT_THROW(cadastre::RunOperation(failing, guard, texts, context, RunMode::Button), BadInput);
  EXPECT_FALSE(window.busy);
  EXPECT_TRUE(window.messages.isEmpty());
}

// A failure of the work as a whole is shown with the operation's prefix, counted, and ends the
// run without its closing text; the writes made before it stay.
TEST_F(OperationRunnerTest, AFailureOfTheWholeIsShownWithItsPrefixAndKeepsTheWritesBefore) {
  using Shown = settings::WindowState::Shown;
  struct Case {
    const char* what;
    RunMode mode;
    Shown shown;
    cadastre::Writes writes;
    QStringList messages;
    QStringList errors;
    QStringList rows;
  };
  const std::vector<Case> cases = {
      {"button, kept writes",
       RunMode::Button,
       Shown::Message,
       cadastre::Writes::Kept,
       {"Yazılamadı.bozuk"},
       {},
       {"7"}},
      {"batch step, shown as an error",
       RunMode::Batch,
       Shown::Error,
       cadastre::Writes::Kept,
       {},
       {"Yazılamadı.bozuk"},
       {"7"}},
      {"writes as made",
       RunMode::Button,
       Shown::Message,
       cadastre::Writes::AsMade,
       {"Yazılamadı.bozuk"},
       {},
       {"7"}},
  };
  // Empties tblBina, inserts row 7 over the project connection, then throws; a result of {"7"} in
  // every case shows that both Writes::Kept and Writes::AsMade keep writes made before the
  // failure.
  const cadastre::OperationWork failing = [](settings::ModuleContext& run, RunMode) -> Outcome {
    run.DM().qrExec().Close();
    run.DM().qrExec().Execute(QStringLiteral("DeleteTblBina"));
    QSqlQuery(run.DM().ConParvex()).exec(QStringLiteral("INSERT INTO tblBina (ID) VALUES (7)"));
    throw BadInput(QStringLiteral("bozuk"));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window.messages.clear();
    window.errors.clear();
    window.log.clear();
    const Guard guard{.writes = c.writes,
                      .failure = {.prefix = QStringLiteral("Yazılamadı."), .shown = c.shown}};
    // The window's failure counter accumulates across cases, so each case checks for exactly one
    // more than before it.
    const int failures = window.Failures();
    // A failure prefix makes the run handle BadInput itself: Shown::Message puts "prefix + what()"
    // among the messages, Shown::Error among the errors.
    EXPECT_NO_THROW(cadastre::RunOperation(failing, guard, texts, context, c.mode));
    EXPECT_EQ(window.messages, c.messages);
    EXPECT_EQ(window.errors, c.errors);
    EXPECT_EQ(window.Failures(), failures + 1);
    EXPECT_FALSE(window.log.contains(QStringLiteral("bitti")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM tblBina")), c.rows);
  }
}

}  // namespace
}  // namespace parvex::testing
