#pragma once

#include <atomic>
#include <functional>

#include "plugin/IParvexObj.h"

namespace parvex::plugin {

/// The automation object of the module. All objects share the module-wide state (ModuleState);
/// the one thing an object keeps of its own is the application window handle saved by its
/// SetHost(true).
///
/// A host uses it like this: create it (DllGetClassObject with CLSID_ParvexObj, then the
/// factory's CreateInstance), call SetHost(true), SetLayer(true) and setSelect(true), then
/// ShowMyForm, then ProcessMessages for as long as formavail reports true, finally the three
/// setters with false.
class ParvexObj final : public IParvexObj, public ITParvexObj, public com::ISupportErrorInfo {
 public:
  ParvexObj();
  virtual ~ParvexObj();
  ParvexObj(const ParvexObj&) = delete;
  ParvexObj& operator=(const ParvexObj&) = delete;

  // IUnknown
  com::HRESULT QueryInterface(const com::IID& iid, void** out) override;
  com::ULONG AddRef() override;
  com::ULONG Release() override;

  // IDispatch, answered from the type library.
  com::HRESULT GetTypeInfoCount(com::UINT* count) override;
  com::HRESULT GetTypeInfo(com::UINT index, com::LCID lcid, com::ITypeInfo** out) override;
  com::HRESULT GetIDsOfNames(const com::IID& iid, com::LPOLESTR* names, com::UINT count,
                             com::LCID lcid, com::DISPID* ids) override;
  com::HRESULT Invoke(com::DISPID member, const com::IID& iid, com::LCID lcid, com::WORD flags,
                      com::DISPPARAMS* params, com::VARIANT* result, com::EXCEPINFO* exception,
                      com::UINT* arg_error) override;

  // IParvexObj
  com::HRESULT SetHost(com::VARIANT_BOOL yarat) override;
  com::HRESULT ShowMyForm() override;
  com::HRESULT formavail(com::VARIANT_BOOL* value) override;
  com::HRESULT ProcessMessages() override;
  com::HRESULT SetLayer(com::VARIANT_BOOL yarat) override;
  com::HRESULT setSelect(com::VARIANT_BOOL yarat) override;

  // ISupportErrorInfo
  com::HRESULT InterfaceSupportsErrorInfo(const com::IID& iid) override;

 private:
  /// Runs a method body: an exception becomes the failing HRESULT (its COM code, else
  /// E_UNEXPECTED) with its message as error description and the ProgID as source.
  static com::HRESULT Guarded(const std::function<void()>& body);

  std::atomic<com::ULONG> refs_{1};
  int saved_window_handle_ = 0;
};

}  // namespace parvex::plugin
