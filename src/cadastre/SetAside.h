#pragma once

#include <QString>
#include <functional>

#include "cadastre/OperationSupport.h"
#include "host/HostTypes.h"

namespace parvex::settings {
struct ModuleContext;
}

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

}  // namespace parvex::cadastre
