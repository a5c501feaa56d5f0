#pragma once

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// Records every new parcel crossed by a line or outline of the unregistered road, stream and
/// channel layers. Builds the layer sets first. Returns false, after showing its refusal, when
/// none of the three layers exists (nothing is changed then).
/// \throws on a failure outside the handling of one parcel (the run ends there).
bool WriteUnregisteredWays(settings::ModuleContext& context);

}  // namespace parvex::cadastre
