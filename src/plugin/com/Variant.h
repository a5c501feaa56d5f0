#pragma once

#include <QString>
#include <optional>

#include "plugin/com/Interfaces.h"

/// \file
/// Making, reading and clearing the VARIANT values the automation interfaces pass.
namespace parvex::com {

PARVEX_COM_API void VariantInit(VARIANT* v);
/// Frees what the value owns (a BSTR, a reference) and makes it VT_EMPTY.
PARVEX_COM_API HRESULT VariantClear(VARIANT* v);

PARVEX_COM_API VARIANT MakeI4(std::int32_t value);
PARVEX_COM_API VARIANT MakeBool(bool value);
/// A VT_BSTR owning a copy of `text`.
PARVEX_COM_API VARIANT MakeBstr(const QString& text);
/// A VT_BYREF|VT_BOOL pointing to `target`, for an out-argument of type WordBool.
PARVEX_COM_API VARIANT MakeBoolRef(VARIANT_BOOL* target);

/// The value of a WordBool argument: non-zero is true. Reads VT_BOOL, VT_I2, VT_I4, VT_INT and
/// VT_UI1, directly or by reference; empty for other types.
PARVEX_COM_API std::optional<bool> ReadBool(const VARIANT& v);

/// Owns one VARIANT and clears it when it goes.
class Variant {
 public:
  Variant() { VariantInit(&value_); }
  explicit Variant(const VARIANT& owned) : value_(owned) {}
  ~Variant() { VariantClear(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  VARIANT* Get() { return &value_; }
  const VARIANT& operator*() const { return value_; }

 private:
  VARIANT value_;
};

}  // namespace parvex::com
