#include "cadastre/OperationRunner.h"

#include <QTime>

#include "cadastre/OperationSupport.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

namespace {

/// Shows the busy cursor for a scope and restores the default one when it is left.
class BusyCursor {
 public:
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

bool RolesSelectLayers(const Guard& guard, const settings::ModuleContext& context) {
  for (RoleSet role : guard.roles) {
    if (!SelectsLayers(context.sets.*role)) return false;
  }
  return true;
}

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

void RunButton(const OperationWork& work, const Guard& guard, const OperationTexts& texts,
               settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  if (guard.clears_log) window.ClearLog();
  if (!texts.started.isEmpty()) window.AddLog(texts.started + TimeOfDay());
  const BusyCursor busy(window, guard.busy_cursor);
  PrepareSets(guard, context);
  if (!RolesSelectLayers(guard, context)) {
    if (!guard.refusal.isEmpty()) {
      window.ShowMessage(guard.refusal);
      return;
    }
  }
  if (!guard.question.isEmpty() && !window.AskYesNo(guard.question)) return;
  if (work(context, RunMode::Button) == Outcome::NoLine) return;
  if (!texts.finished.isEmpty()) window.AddLog(texts.finished + TimeOfDay());
  if (!texts.done.isEmpty()) window.ShowMessage(texts.done);
}

void RunBatchStep(const OperationWork& work, const Guard& guard, const OperationTexts& texts,
                  settings::ModuleContext& context) {
  if (!RolesSelectLayers(guard, context)) return;
  if (work(context, RunMode::Batch) == Outcome::NoLine) return;
  if (!texts.batch_done.isEmpty()) context.Window().AddLog(texts.batch_done);
}

}  // namespace

void RunOperation(const OperationWork& work, const Guard& guard, const OperationTexts& texts,
                  settings::ModuleContext& context, RunMode mode) {
  if (mode == RunMode::Button) {
    RunButton(work, guard, texts, context);
  } else {
    RunBatchStep(work, guard, texts, context);
  }
}

OperationWork Always(std::function<void(settings::ModuleContext&)> work) {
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

QString TimeOfDay() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

}  // namespace parvex::cadastre
