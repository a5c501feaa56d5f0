#pragma once

#include "plugin/com/TypeLibrary.h"

namespace parvex::plugin {

/// The module's type library ParvexKad: LIBID, version 1.0, help string, the interfaces
/// IParvexObj and ITParvexObj with their methods and member ids, and the coclass ParvexObj.
const com::TypeLibraryDesc& ParvexTypeLibrary();

/// The ProgID of ParvexObj, also the source of its error information.
inline constexpr const char16_t* kParvexProgId = u"ParvexKad.ParvexObj";

}  // namespace parvex::plugin
