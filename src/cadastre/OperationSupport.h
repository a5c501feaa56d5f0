#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "common/Error.h"
#include "host/HostTypes.h"
#include "settings/WindowState.h"

namespace parvex::settings {
struct ModuleContext;
}
namespace parvex::data {
class TDM;
class DataError;
}  // namespace parvex::data

namespace parvex::cadastre {

using BadInput = parvex::BadInput;

/// The message of an error as the user sees it after the operation's fixed prefix.
QString ErrorMessage(const std::exception& error);

/// Keeps one object scan of the host open for a scope: begun on construction, ended when the
/// scope is left, also by an error. Ending a scan that the host refuses to end is not an error
/// of the operation at that point.
class ScopedScan {
 public:
  ScopedScan(host::CadSObj& host, const host::Region* region, const host::EnumSetVariant& layers,
             const host::EnumSetVariant& kinds);
  ~ScopedScan();
  ScopedScan(const ScopedScan&) = delete;
  ScopedScan& operator=(const ScopedScan&) = delete;

  /// Fills the holder with the next object; false when the scan has delivered everything.
  /// Objects set aside by the open run are passed over (`SetAsideRun`).
  bool Next(host::ICadObj& holder);
  /// Ends the scan now (the destructor then does nothing).
  void End();

 private:
  host::CadSObj& host_;
  bool open_ = true;
};

/// Keeps the host's progress display for a scope and ends it when the scope is left, also by an
/// error (an operation that begins the display ends it in every case).
class ScopedProgress {
 public:
  /// Begins the display now.
  ScopedProgress(host::CadSObj& host, int maximum, const QString& caption);
  /// Begins nothing yet (see `Begin`), but ends the display when the scope is left whatever
  /// happened before: for an operation whose display is begun inside its own error handling.
  explicit ScopedProgress(host::CadSObj& host);
  ~ScopedProgress();
  ScopedProgress(const ScopedProgress&) = delete;
  ScopedProgress& operator=(const ScopedProgress&) = delete;

  void Begin(int maximum, const QString& caption);
  /// Ends the display now (the destructor then does nothing).
  void End();

 private:
  host::CadSObj& host_;
  bool open_ = true;
};

/// How the failure of one object is reported before the scan goes on: a log line, a message
/// box or nothing; the text is `prefix` + the object's name + `infix` + the error's message.
/// A reported failure counts as a failure of the run (`WindowState::ReportFailure`).
struct ObjectFailure {
  enum class Report { Log, Message, Ignore };
  Report report = Report::Ignore;
  QString prefix;
  QString infix;

  static ObjectFailure Log(QString prefix, QString infix) {
    return {Report::Log, std::move(prefix), std::move(infix)};
  }
  static ObjectFailure Message(QString prefix, QString infix) {
    return {Report::Message, std::move(prefix), std::move(infix)};
  }
  static ObjectFailure Ignore() { return {}; }

  /// Reports the failure of the object named `name` in the window.
  void ReportTo(settings::WindowState& window, const QString& name,
                const std::exception& error) const;
};

/// The first names of a list for a log line, joined by commas; `and_more` (with the number left
/// out as %1) follows when there are more than twenty.
QString ListedNames(const QStringList& names, const QString& and_more);

/// One object delivered by `ForEachObject`.
class ScannedObject {
 public:
  ScannedObject(host::CadSObj& host, host::ICadObj& object) : host_(host), object_(object) {}
  host::ICadObj* operator->() const { return &object_; }
  host::ICadObj& operator*() const { return object_; }
  /// Its name, read when it was delivered (empty when reading it failed).
  const QString& Name() const { return name_; }
  /// Its drawing position, where a changed object is written back.
  int Position() const;
  /// Ends the scan after this object.
  void Stop() { stop_ = true; }
  /// The object as delivered, kept for after the scan has moved on (a tag stamped once its
  /// write is answered): the scan fills a new holder for the next object.
  host::Ref<host::ICadObj> Keep() {
    kept_ = true;
    return ref_;
  }

 private:
  friend int ForEachObject(host::CadSObj&, const host::Region*, const host::Ref<host::ICadEnumSet>&,
                           const host::Ref<host::ICadEnumSet>&, settings::WindowState&,
                           const ObjectFailure&, const std::function<void(ScannedObject&)>&);
  host::CadSObj& host_;
  host::ICadObj& object_;
  host::Ref<host::ICadObj> ref_;
  QString name_;
  bool stop_ = false;
  bool kept_ = false;
};

/// Procedure calls of an operation whose outcomes may arrive later (`TDM::CallProcedureLater`:
/// on PostgreSQL calls travel while earlier ones are still unanswered), with what the operation
/// shows in the window kept in the order a run that waits for every call shows it: a line or a
/// report given to `Show` or `Report` after a call appears after that call's outcome.
/// Whatever is still in flight when it is destroyed is answered then.
class CallsInOrder {
 public:
  explicit CallsInOrder(data::TDM& dm);
  ~CallsInOrder();
  CallsInOrder(const CallsInOrder&) = delete;
  CallsInOrder& operator=(const CallsInOrder&) = delete;

  /// Makes the call; `done` gets null when it succeeded or its error, call after call in the
  /// order they were made (possibly after later calls were made: capture by value what it
  /// needs). `after_previous`: made only when the previous call succeeded, else no `done`.
  /// Returns the call's number for `Await`.
  /// \throws data::CommitError when the connection to the server is lost.
  long long Call(const QString& name, const QVariantList& values,
                 std::function<void(const data::DataError*)> done, bool after_previous = false);
  /// Waits until the call numbered `call` has its outcome (and so every call made before it),
  /// not for the calls made after it.
  /// \throws data::CommitError as `TDM::AwaitOldestCall`.
  void Await(long long call);
  /// Sends the calls made so far on their way without waiting for them (`TDM::SendCalls`).
  /// \throws data::CommitError as `TDM::SendCalls`.
  void Send();
  /// From now on what is given to `Show` (or `Report`) is held back, until `StopHolding`.
  void HoldShows();
  /// Ends `HoldShows` and returns what was held, in order, for the caller to give to `Show`
  /// where it belongs (after work that was done later but is shown first).
  std::vector<std::function<void()>> StopHolding();
  /// Runs `show` after the outcomes of every call made so far (at once when they are known).
  void Show(std::function<void()> show);
  /// Reports the failure of the object `name` as `failure` says, in order.
  void Report(settings::WindowState& window, const ObjectFailure& failure, const QString& name,
              const std::exception& error);
  /// Waits for every call in flight and shows what waited for them.
  /// \throws data::CommitError as `TDM::FlushCalls`.
  void Flush();

 private:
  void ShowUpTo(long long settled);

  data::TDM& dm_;
  long long sent_ = 0;
  long long settled_ = 0;
  bool holding_ = false;
  std::vector<std::function<void()>> held_;
  std::deque<std::pair<long long, std::function<void()>>> waiting_;
};

/// Runs `act` for the object `name` of a scan whose calls travel through `calls`: an error of it
/// is reported as `failure` says, in order after the outcomes of the calls made before, and the
/// scan goes on with its next object.
/// \throws data::CommitError: rows that did not reach the database are never one object's
/// failure, the operation stops there.
void ForOneObject(CallsInOrder& calls, settings::WindowState& window, const ObjectFailure& failure,
                  const QString& name, const std::function<void()>& act);

/// An object of the drawing that a call is made for: tagged once its call is answered.
struct CalledFor {
  host::Ref<host::ICadObj> object;  ///< kept beyond the scan (`ScannedObject::Keep`)
  int position;                     ///< its drawing position
  QString name;                     ///< its name, for the failure report
};

/// Call, then tag or report: makes the call for `target`; when it is answered, the object gets
/// the tag name `tag` (and the value `value` when one is given) and is written back, or its
/// failure is reported as `failure` says. `after_previous` as `CallsInOrder::Call`.
void CallThenTag(CallsInOrder& calls, settings::ModuleContext& context, const QString& procedure,
                 const QVariantList& values, const CalledFor& target, const QString& tag,
                 const ObjectFailure& failure, const std::optional<QString>& value = std::nullopt,
                 bool after_previous = false);

/// Scan, act, report each object: scans the objects of `layers` and `kinds` (in `region` when
/// one is given; a layer set that holds no layer selects none, an empty Ref every layer), reads
/// each one's name and calls `act`.
/// An error thrown by `act` (or by reading the name) is reported as `failure` says and the scan
/// goes on with the next object. Returns the number of objects delivered.
/// \throws what beginning the scan or fetching an object throws, and `data::CommitError` (rows
/// that did not reach the database are never one object's failure).
int ForEachObject(host::CadSObj& host, const host::Region* region,
                  const host::Ref<host::ICadEnumSet>& layers,
                  const host::Ref<host::ICadEnumSet>& kinds, settings::WindowState& window,
                  const ObjectFailure& failure, const std::function<void(ScannedObject&)>& act);
/// The same, for an operation whose calls travel through `calls`: a failure of `act` is reported
/// in order after the outcomes of the calls made before it.
int ForEachObject(host::CadSObj& host, const host::Region* region,
                  const host::Ref<host::ICadEnumSet>& layers,
                  const host::Ref<host::ICadEnumSet>& kinds, settings::WindowState& window,
                  const ObjectFailure& failure, CallsInOrder& calls,
                  const std::function<void(ScannedObject&)>& act);

/// The block and parcel numbers of a name "ada/parsel" (split with `SplitDelimited`).
struct BlockParcel {
  QString block;
  QString parcel;
};
/// True when a name names a parcel (holds "/").
bool IsParcelName(const QString& name);
BlockParcel ParseBlockParcel(const QString& name);

/// True when a layer set selects at least one layer: a set built from a role that names no layer
/// selects none (only a set left empty on purpose, an empty Ref, means every layer in a scan).
bool SelectsLayers(const host::Ref<host::ICadEnumSet>& set);

/// Removes the layer `name` with its objects when the drawing has it (never layer 0), adds it
/// again empty with `colour` and returns its index. When a layer set held the removed layer,
/// the sets are built again, so that none keeps an index that no longer exists.
int RenewLayer(settings::ModuleContext& context, const QString& name, int colour);

/// Sets an object's tag and writes it back at its drawing position.
void StampTag(host::CadSObj& host, int position, host::ICadObj& object, const QString& tag_name,
              const QString& tag_value);

/// The project setting "sheet numbers at the centroid" (`PAFTAAGIRLIKMERKEZI` of the settings
/// row); false when the row is not open or empty.
bool SheetsFromCentroid(settings::ModuleContext& context);

/// After blocks and parcels are written: one log line saying how many blocks and parcels of the
/// project stand without a neighbourhood id, when any do.
void ReportRowsWithoutNeighbourhood(settings::ModuleContext& context, const QString& text);

/// Name of an object's layer.
QString LayerNameOf(settings::ModuleContext& context, const host::ICadObj& object);

}  // namespace parvex::cadastre
