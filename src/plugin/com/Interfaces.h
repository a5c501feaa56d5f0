#pragma once

#include "plugin/com/ComTypes.h"
#include "plugin/com/Guid.h"

/// \file
/// The runtime's standard interfaces and the automation argument structures. Each interface is a
/// class of pure virtual functions with no data, so that an interface pointer points to a table of
/// function pointers whose slots follow the declaration order, base interface first: the layout
/// a C program sees as a struct whose first member points to a struct of function pointers.
namespace parvex::com {

class IUnknown {
 public:
  /// Hands out the interface `iid` of this object with one more reference, or E_NOINTERFACE
  /// and a null pointer.
  virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  /// Drops one reference; the object frees itself when the last one goes.
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IDispatch;

/// A value of an automation argument or result: 24 bytes, its type tag first, its value at
/// offset 8.
struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    std::int32_t lVal;
    std::int16_t iVal;
    std::uint8_t bVal;
    VARIANT_BOOL boolVal;
    HRESULT scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    VARIANT_BOOL* pboolVal;
    std::int32_t* plVal;
    std::int16_t* piVal;
    VARIANT* pvarVal;
    void* byref;
    void* reserved[2];
  };
};
static_assert(sizeof(VARIANT) == 24);
using VARIANTARG = VARIANT;

/// The arguments of IDispatch::Invoke: `rgvarg` holds them last first.
struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};
static_assert(sizeof(DISPPARAMS) == 24);

/// What IDispatch::Invoke fills in when the member it called failed (DISP_E_EXCEPTION).
struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  HRESULT scode;
};
static_assert(sizeof(EXCEPINFO) == 64);

/// Type information objects are not provided by this runtime; the type stays opaque.
class ITypeInfo;

class IDispatch : public IUnknown {
 public:
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) = 0;
  /// Member id of `names[0]` and parameter ids of the further names.
  virtual HRESULT GetIDsOfNames(const IID& iid, LPOLESTR* names, UINT count, LCID lcid,
                                DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID member, const IID& iid, LCID lcid, WORD flags, DISPPARAMS* params,
                         VARIANT* result, EXCEPINFO* exception, UINT* arg_error) = 0;

 protected:
  ~IDispatch() = default;
};

class IClassFactory : public IUnknown {
 public:
  /// A new object of the class; `outer` must be null (no aggregation).
  virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) = 0;
  /// Keeps the module loaded while `lock` calls outnumber the unlocking ones.
  virtual HRESULT LockServer(std::int32_t lock) = 0;

 protected:
  ~IClassFactory() = default;
};

/// The description of a failure, kept per thread by SetErrorInfo / GetErrorInfo.
class IErrorInfo : public IUnknown {
 public:
  virtual HRESULT GetGUID(GUID* out) = 0;
  virtual HRESULT GetSource(BSTR* out) = 0;
  virtual HRESULT GetDescription(BSTR* out) = 0;
  virtual HRESULT GetHelpFile(BSTR* out) = 0;
  virtual HRESULT GetHelpContext(DWORD* out) = 0;

 protected:
  ~IErrorInfo() = default;
};

/// Answers S_OK for the interfaces whose failures leave error information behind.
class ISupportErrorInfo : public IUnknown {
 public:
  virtual HRESULT InterfaceSupportsErrorInfo(const IID& iid) = 0;

 protected:
  ~ISupportErrorInfo() = default;
};

}  // namespace parvex::com
