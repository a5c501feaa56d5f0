#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "cadastre/OperationSupport.h"
#include "host/HostTypes.h"

namespace parvex::settings {
struct ModuleContext;
}

/// \file
/// Objects an operation sets aside: named, counted as failures, and the rest goes on.
///
/// Some are set aside for the whole run before any operation looks at them. On the block, parcel
/// and building layers, an object is set aside when its outline bounds no single area (it is
/// open, has fewer than three distinct vertices, no area, crosses itself or has several parts)
/// or, on the parcel and building layers, when another object of the same role in the same
/// neighbourhood carries its name (both would claim one row; a block may be drawn in several
/// outlines of one name). Every scan of the module passes over them while a run is open: they are
/// named once in the window, counted as failures, and the rest goes on. Others are set aside by
/// the operation that finds them faulty (`SetAsideOnError`).
namespace parvex::cadastre {

/// How a report names an object that is set aside, so that the surveyor finds it in the
/// drawing: its layer, its name (or that it has none) and its drawing position.
QString ObjectPlace(settings::ModuleContext& context, const host::ICadObj& object, int position);

/// The report of an object set aside: a log line "<place> atlandı: <reason>", given the object's
/// place (`ObjectPlace`) as its name; counted as a failure of the run.
ObjectFailure SetAsideFailure();

/// Works on one object at `position` of a scan whose calls travel through `calls`: an error of
/// `act` sets the object aside, reported as `SetAsideFailure` in order after the outcomes of the
/// calls made before, and the operation goes on with its next object. Returns false when the
/// object was set aside.
/// \throws data::CommitError as `ForOneObject`: rows that did not reach the database are never
/// one object's failure.
bool SetAsideOnError(CallsInOrder& calls, settings::ModuleContext& context,
                     const host::ICadObj& object, int position, const std::function<void()>& act);

/// Removes the objects of `kinds` on every layer whose tag name is `tag`: what an operation that
/// tags what it draws drew in an earlier run, on layers it shares with objects of others.
/// Returns how many were removed.
int RemoveTagged(host::CadSObj& host, const host::Ref<host::ICadEnumSet>& kinds,
                 const QString& tag);

/// Opens the set-aside objects of a run for a scope: every `ScopedScan` of the context's host
/// passes over them until the scope is left. A run opened while another is open for the same
/// host joins it (a batch step, or an operation of a CLI run of several), so that each object
/// is named once. The objects are found when a scan first needs them, with the layer sets as
/// they stand then.
class SetAsideRun {
 public:
  explicit SetAsideRun(settings::ModuleContext& context);
  ~SetAsideRun();
  SetAsideRun(const SetAsideRun&) = delete;
  SetAsideRun& operator=(const SetAsideRun&) = delete;

  struct Objects;

 private:
  bool owner_ = false;
};

/// Calls in flight that the names of set-aside objects wait for, so that they appear in order
/// among the lines of the objects around them: a `CallsInOrder` is entered here while it lives.
void EnterCalls(CallsInOrder* calls);
void LeaveCalls(CallsInOrder* calls);

/// True the first time an object (by drawing position) is named as set aside in the open run,
/// by whichever operation names it; false when it was named before. True when no run is open.
bool FirstNaming(const host::CadSObj& host, int position);

/// True when the object the innermost scan of `host` delivered last is set aside by the open
/// run; it is named in the window the first time. False when no run is open for the host.
bool IsSetAside(host::CadSObj& host);

/// Why an outline bounds no single area, in the window's words; empty when it bounds one.
QString OutlineFaultOf(const host::ICadObj& object);

}  // namespace parvex::cadastre
