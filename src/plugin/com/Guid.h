#pragma once

#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "plugin/com/ComExport.h"

namespace parvex::com {

/// A 128-bit identifier of a class, an interface or a type library, laid out as COM lays it out:
/// 16 bytes, Data1 to Data3 in the machine's byte order, Data4 as written.
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];

  friend bool operator==(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::equal(a.Data4, a.Data4 + 8, b.Data4);
  }
};
static_assert(sizeof(GUID) == 16);

using IID = GUID;
using CLSID = GUID;

/// Reads the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits of either case;
/// the braces are required). Empty for anything else.
PARVEX_COM_API std::optional<GUID> ParseGuid(const QString& text);

/// Same as ParseGuid for an identifier written in the source; stops the program on a typo.
PARVEX_COM_API GUID GuidFromString(const char* text);

/// The registry form with upper-case hex digits and braces.
PARVEX_COM_API QString FormatGuid(const GUID& guid);

/// The null identifier {00000000-0000-0000-0000-000000000000}.
inline constexpr GUID GUID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// The standard interfaces of the runtime.
inline constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IErrorInfo{
    0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_ISupportErrorInfo{
    0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
/// The class that marshals automation-compatible interfaces, named in interface registrations.
inline constexpr CLSID CLSID_AutomationMarshaler{
    0x00020424, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

}  // namespace parvex::com
