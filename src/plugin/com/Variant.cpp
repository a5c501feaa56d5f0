/*
 * Builds, reads and releases VARIANT values. Each Make function starts from VariantInit's zeroed
 * VT_EMPTY value and then sets one type tag and its field. VariantClear frees what the tag says
 * the value owns and zeroes it again, so a second clear does nothing. ReadBool takes truth from
 * several integer tags, either directly or through a reference.
 */
#include "plugin/com/Variant.h"

#include <cstring>

#include "plugin/com/Bstr.h"

namespace parvex::com {

void VariantInit(VARIANT* v) {
  // The whole union is zeroed, so no stale pointer survives a clear.
  std::memset(v, 0, sizeof *v);
  v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_POINTER;
  switch (v->vt) {
    case VT_BSTR:
      // Only a direct BSTR, IUnknown or IDispatch is owned. By-reference tags fall to default, and
      // their targets are left alone.
      SysFreeString(v->bstrVal);
      break;
    case VT_UNKNOWN:
      if (v->punkVal) v->punkVal->Release();
      break;
    case VT_DISPATCH:
      if (v->pdispVal) v->pdispVal->Release();
      break;
    default:
      break;
  }
  VariantInit(v);
  return S_OK;
}

VARIANT MakeI4(std::int32_t value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

VARIANT MakeBool(bool value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

VARIANT MakeBstr(const QString& text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = ToBstr(text);
  return v;
}

VARIANT MakeBoolRef(VARIANT_BOOL* target) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_BOOL;
  v.pboolVal = target;
  return v;
}

std::optional<bool> ReadBool(const VARIANT& v) {
  const bool by_ref = (v.vt & VT_BYREF) != 0;
  // A by-reference value with a null target reads as empty rather than being dereferenced.
  if (by_ref && !v.byref) return std::nullopt;
  switch (v.vt & ~VT_BYREF) {
    case VT_BOOL:
      return (by_ref ? *v.pboolVal : v.boolVal) != 0;
    case VT_I2:
      return (by_ref ? *v.piVal : v.iVal) != 0;
    case VT_I4:
    case VT_INT:
      return (by_ref ? *v.plVal : v.lVal) != 0;
    case VT_UI1:
      return (by_ref ? *static_cast<const std::uint8_t*>(v.byref) : v.bVal) != 0;
    default:
      return std::nullopt;
  }
}

}  // namespace parvex::com
