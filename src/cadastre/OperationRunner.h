#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "host/HostTypes.h"
#include "settings/LayerSets.h"
#include "settings/WindowState.h"

namespace parvex::settings {
struct ModuleContext;
}
namespace parvex::data {
class TDM;
}

/// \file
/// One runner for every operation. An operation gives its work; its registry line gives the
/// guard and the texts around it. The runner owns, once for all of them: preparing the layer
/// sets, refusing when a role it needs selects no layer, the question before it starts, the busy
/// cursor, the write transactions, the failure of the work as a whole, the closing message of
/// the button and the closing log line of the batch step. What fails for one object of a scan
/// is the scan's (`ForEachObject`, `ForOneObject`).
namespace parvex::cadastre {

/// How an operation was started.
enum class RunMode {
  Button,  ///< its own window button (or `parvex run --ops` outside the batch)
  Batch,   ///< a step of "İşaretli İşlemleri Yap": the sets are prepared once before it
};

/// What the work of an operation tells the runner.
enum class Outcome {
  Done,    ///< the closing message (button) or log line (batch) follows
  NoLine,  ///< it ended on its own (refused, answered no, or a route without a closing line)
};

/// The work of an operation: what it scans and does; the guard and texts are the runner's.
using OperationWork = std::function<Outcome(settings::ModuleContext& context, RunMode mode)>;

/// Who builds the layer sets before the button's work.
enum class Prepare {
  IfNeeded,  ///< built unless `PreparedFlag` says they are
  Always,    ///< built anew every time
  Own,       ///< the work prepares them itself (inside its own error handling)
};

/// How the writes of the work reach the database.
enum class Writes {
  AsMade,  ///< as the work makes them (a work that groups its writes does so itself)
  /// Grouped into transactions; what was written before an error is committed all the same
  /// (rows written before an error stay, as they do when each row is committed on its own).
  Kept,
};

/// How a failure of the work as a whole is shown. With a prefix, `prefix` + the error's message
/// is shown as `shown` says, counted as a failure of the run, and the run ends there without its
/// closing line; preparing the sets counts as part of the work. Without one, the error goes on
/// to the caller (the window's error box, the batch's "Hata Oluştu...", the CLI's summary).
struct Failure {
  QString prefix{};
  settings::WindowState::Shown shown = settings::WindowState::Shown::Message;
};

/// A role layer set an operation cannot work without.
using RoleSet = host::Ref<host::ICadEnumSet> settings::LayerSets::*;

/// What must hold before an operation works. For the button, in this order: the log is
/// cleared, the busy cursor shown (pending events run once), the sets prepared, the roles
/// checked and the question asked.
struct Guard {
  Prepare prepare = Prepare::IfNeeded;
  /// Every one of these sets must select a layer. When one does not, the button shows
  /// `refusal` and does nothing; the batch step is skipped without a line.
  std::vector<RoleSet> roles{};
  QString refusal{};
  /// Asked before the button's work; "no" ends the run without a closing message.
  QString question{};
  bool clears_log = false;
  bool busy_cursor = false;
  Writes writes = Writes::AsMade;
  Failure failure{};
};

/// The texts the runner shows around the work.
struct OperationTexts {
  QString done{};        ///< the button's closing message (none when empty)
  QString batch_done{};  ///< the batch step's closing log line (none when empty)
  QString started{};     ///< the button's first log line, followed by the time of day
  QString finished{};    ///< the button's last log line, followed by the time of day
  QString caption{};     ///< the operation as the user knows it (its button's caption)
};

/// Runs an operation as its button or its batch step does.
/// \throws what the work throws: the window's error box, the batch's "Hata Oluştu..." or the
/// CLI's summary shows it.
void RunOperation(const OperationWork& work, const Guard& guard, const OperationTexts& texts,
                  settings::ModuleContext& context, RunMode mode);

/// Adapts work that always ends with its closing line.
OperationWork Always(std::function<void(settings::ModuleContext&)> work);
/// Adapts work that says whether it did its work (the closing line follows only then).
OperationWork WhenDone(std::function<bool(settings::ModuleContext&)> work);

/// Runs `work` with its writes grouped into transactions, and commits what it wrote also when it
/// ends in an error, which then goes on to the caller (`Writes::Kept`).
void KeepingWrites(data::TDM& dm, const std::function<void()>& work);

/// Says that the running operation found nothing to work on: `missing` (what was missing, in
/// the user's words) is shown as a log line after the operation's own lines, counted as a
/// failure, and the operation is named among those that wrote nothing
/// (`WindowState::ReportNothingDone`).
void NothingToWorkOn(settings::ModuleContext& context, const QString& missing);

/// The time of day as the log shows it ("HH:mm:ss").
QString TimeOfDay();

}  // namespace parvex::cadastre
