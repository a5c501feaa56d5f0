#pragma once

#include <QString>

#include "plugin/com/ComTypes.h"

/// \file
/// Text strings of the runtime. A BSTR is allocated with malloc, so a module and a program that
/// each carry their own copy of these helpers may free each other's strings.
namespace parvex::com {

/// A new BSTR holding `text`; null when `text` is null. Free it with SysFreeString.
PARVEX_COM_API BSTR SysAllocString(const OLECHAR* text);
PARVEX_COM_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
PARVEX_COM_API void SysFreeString(BSTR text);
/// Number of UTF-16 units, 0 for null.
PARVEX_COM_API UINT SysStringLen(BSTR text);

PARVEX_COM_API BSTR ToBstr(const QString& text);
/// The text of a BSTR, or of a null-terminated UTF-16 string that is not one (null reads as
/// empty).
PARVEX_COM_API QString FromBstr(const OLECHAR* text);

/// Owns one BSTR.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const QString& text) : value_(ToBstr(text)) {}
  ~Bstr() { SysFreeString(value_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;

  BSTR Get() const { return value_; }
  /// Frees the held string and hands out the slot for an out-parameter.
  BSTR* Out() {
    SysFreeString(value_);
    value_ = nullptr;
    return &value_;
  }
  QString Text() const { return FromBstr(value_); }

 private:
  BSTR value_ = nullptr;
};

}  // namespace parvex::com
