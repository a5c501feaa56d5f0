/*
 * Runs every operation through one path. RunOperation marks the caption of the running operation
 * in a file-level variable and restores the outer one on exit, then takes the button path or the
 * batch path. Both paths pass the work through Guarded, which applies the failure prefix and, for
 * Writes::Kept, groups writes with KeepingWrites. Always and WhenDone adapt plain work functions
 * to the Outcome the runner expects.
 */
#include "cadastre/OperationRunner.h"

#include <QTime>
#include <utility>

#include "cadastre/OperationSupport.h"
#include "cadastre/SetAside.h"
#include "data/TDM.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

namespace {

/// The caption of the operation running now (one thread: operations never run side by side).
QString running_caption;

/// Shows the busy cursor for a scope and restores the default one when it is left.
class BusyCursor {
 public:
  // When the cursor is off, window_ stays null, so the destructor does nothing. ProcessMessages
  // runs pending events so the busy cursor shows before the work blocks the thread.
  BusyCursor(settings::WindowState& window, bool on) : window_(on ? &window : nullptr) {
    if (!window_) return;
    window_->SetBusyCursor(true);
    window_->ProcessMessages();
  }
  ~BusyCursor() {
    if (window_) window_->SetBusyCursor(false);
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  settings::WindowState* window_;
};

// An empty role list passes. Each RoleSet is a pointer to a member, read from the context's layer
// sets.
bool RolesSelectLayers(const Guard& guard, const settings::ModuleContext& context) {
  for (RoleSet role : guard.roles) {
    if (!SelectsLayers(context.sets.*role)) return false;
  }
  return true;
}

// For Prepare::Own nothing happens here, because the work prepares the sets itself.
void PrepareSets(const Guard& guard, settings::ModuleContext& context) {
  switch (guard.prepare) {
    case Prepare::IfNeeded:
      context.EnsurePrepared();
      break;
    case Prepare::Always:
      context.BuildLayerSets();
      break;
    case Prepare::Own:
      break;
  }
}

/// Runs `work` within the writes and the failure policy of the guard. A failure shown by the
/// policy ends the run without its closing line.
Outcome Guarded(const Guard& guard, settings::ModuleContext& context,
                const std::function<Outcome()>& work) {
  // Without a prefix there is no try block, so any error goes on to the caller. With one, only
  // std::exception is caught; other thrown types still go on.
  auto caught = [&] {
    if (guard.failure.prefix.isEmpty()) return work();
    try {
      return work();
    } catch (const std::exception& error) {
      context.Window().ReportFailure(guard.failure.shown,
                                     guard.failure.prefix + ErrorMessage(error));
      // NoLine makes both callers skip the closing log line and message after a failure they have
      // already reported.
      return Outcome::NoLine;
    }
  };
  if (guard.writes == Writes::AsMade) return caught();
  Outcome outcome = Outcome::NoLine;
  // If the work throws, KeepingWrites commits and rethrows, so outcome is never read on that path.
  KeepingWrites(context.DM(), [&] { outcome = caught(); });
  return outcome;
}

// The order matters: the log is cleared and the started line written before the busy cursor shows.
// Inside Guarded, the sets are prepared before the roles are checked, because the roles read those
// sets.
void RunButton(const OperationWork& work, const Guard& guard, const OperationTexts& texts,
               settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  if (guard.clears_log) window.ClearLog();
  if (!texts.started.isEmpty()) window.AddLog(texts.started + TimeOfDay());
  const BusyCursor busy(window, guard.busy_cursor);
  const Outcome outcome = Guarded(guard, context, [&] {
    PrepareSets(guard, context);
    // The button refuses only when a refusal text is set. If a role selects no layer and there is
    // no refusal, the work still runs.
    if (!RolesSelectLayers(guard, context) && !guard.refusal.isEmpty()) {
      window.ShowMessage(guard.refusal);
      return Outcome::NoLine;
    }
    if (!guard.question.isEmpty() && !window.AskYesNo(guard.question)) return Outcome::NoLine;
    return work(context, RunMode::Button);
  });
  // busy is declared before this point, so the cursor is restored only when the function returns,
  // after the closing message has been shown.
  if (outcome == Outcome::NoLine) return;
  if (!texts.finished.isEmpty()) window.AddLog(texts.finished + TimeOfDay());
  if (!texts.done.isEmpty()) window.ShowMessage(texts.done);
}

void RunBatchStep(const OperationWork& work, const Guard& guard, const OperationTexts& texts,
                  settings::ModuleContext& context) {
  // The batch path does not prepare sets and asks no question. A role with no layer skips the step
  // silently, with no message.
  if (!RolesSelectLayers(guard, context)) return;
  const Outcome outcome = Guarded(guard, context, [&] { return work(context, RunMode::Batch); });
  if (outcome == Outcome::NoLine) return;
  if (!texts.batch_done.isEmpty()) context.Window().AddLog(texts.batch_done);
}

}  // namespace

void RunOperation(const OperationWork& work, const Guard& guard, const OperationTexts& texts,
                  settings::ModuleContext& context, RunMode mode) {
  // set_aside is declared before restore, so restore is destroyed first: the caption is put back
  // before set_aside ends.
  const SetAsideRun set_aside(context);
  const QString outer_caption = std::exchange(running_caption, texts.caption);
  struct Restore {
    QString caption;
    // The destructor also runs when the work throws, so a run nested in another hands the outer
    // caption back.
    ~Restore() { running_caption = caption; }
  } restore{outer_caption};
  if (mode == RunMode::Button) {
    RunButton(work, guard, texts, context);
  } else {
    RunBatchStep(work, guard, texts, context);
  }
}

OperationWork Always(std::function<void(settings::ModuleContext&)> work) {
  // The RunMode is dropped, so adapted work behaves the same from a button and in the batch.
  return [work = std::move(work)](settings::ModuleContext& context, RunMode) {
    work(context);
    return Outcome::Done;
  };
}

OperationWork WhenDone(std::function<bool(settings::ModuleContext&)> work) {
  return [work = std::move(work)](settings::ModuleContext& context, RunMode) {
    return work(context) ? Outcome::Done : Outcome::NoLine;
  };
}

void KeepingWrites(data::TDM& dm, const std::function<void()>& work) {
  data::WriteBatch batch(dm);
  try {
    work();
  } catch (...) {
    try {
      batch.Commit();
    } catch (...) {
      // The work's own error is the one to show; rows that did not reach the database are
      // counted as lost by the data module.
    }
    // This rethrows the work's original error after its writes are committed.
    throw;
  }
  batch.Commit();
}

void NothingToWorkOn(settings::ModuleContext& context, const QString& missing) {
  // This reports under the caption of the innermost operation running now, as set by RunOperation.
  context.Window().ReportNothingDone(running_caption, missing);
}

// Example: 9:05:03 in the morning is written as "09:05:03".
QString TimeOfDay() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

}  // namespace parvex::cadastre
