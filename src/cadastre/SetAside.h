#pragma once

#include <QString>
#include <memory>

#include "host/HostTypes.h"

namespace parvex::settings {
struct ModuleContext;
}

/// \file
/// Objects no operation of a run works on. On the block, parcel and building layers, an object
/// is set aside when its outline bounds no single area (it is open, has fewer than three distinct
/// vertices, no area, crosses itself or has several parts) or when another object of the same
/// role in the same neighbourhood carries its name (both would claim one row). Every scan of the
/// module passes over them while a run is open: they are named once in the window (layer, name,
/// position, reason), counted as failures, and the rest goes on.
namespace parvex::cadastre {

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

/// True when the object the innermost scan of `host` delivered last is set aside by the open
/// run; it is named in the window the first time. False when no run is open for the host.
bool IsSetAside(host::CadSObj& host);

/// Why an outline bounds no single area, in the window's words; empty when it bounds one.
QString OutlineFaultOf(const host::ICadObj& object);

}  // namespace parvex::cadastre
