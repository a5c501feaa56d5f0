/*
 * Implements the automation object: IUnknown reference counting, IDispatch answered from the
 * ParvexKad type library description, and the six IParvexObj methods. Invoke looks the member id
 * up in the described interface, collects the arguments, calls the matching method and, when that
 * fails and the caller passed an EXCEPINFO, fills it from the error information the method left
 * and returns DISP_E_EXCEPTION. Each method except formavail runs its body through Guarded, which
 * turns any exception into a failing HRESULT plus an error object. The setters create host objects
 * through the class table and store them in the module-wide context that all instances share.
 */
#include "plugin/ParvexObj.h"

#include "common/Error.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>

#include "host/CadLayerManagerMC.h"
#include "host/CadMath.h"
#include "host/CadSObj.h"
#include "host/CadSelectionSet.h"
#include "plugin/ModuleState.h"
#include "plugin/ParvexTypeLibrary.h"
#include "plugin/coclasses/HostClasses.h"
#include "plugin/com/Bstr.h"
#include "plugin/com/ComError.h"
#include "plugin/com/ErrorInfo.h"
#include "plugin/com/Variant.h"

namespace parvex::plugin {
namespace {

// The library built by ParvexTypeLibrary lists IParvexObj, so the lookup result is dereferenced
// without a check.
const com::InterfaceDesc& Described() { return *ParvexTypeLibrary().FindInterface(IID_IParvexObj); }

void Fill(com::EXCEPINFO& info, com::HRESULT hr, const com::ErrorText& text) {
  // Reset first so that no field from an earlier use of the caller's structure survives.
  info = com::EXCEPINFO{};
  info.bstrSource =
      com::ToBstr(text.source.isEmpty() ? QString::fromUtf16(kParvexProgId) : text.source);
  info.bstrDescription = com::ToBstr(text.description);
  info.scode = hr;
}

}  // namespace

// The count of live objects feeds CanUnload, so DllCanUnloadNow answers S_FALSE while any object
// exists.
ParvexObj::ParvexObj() { ++Module().live_objects; }

ParvexObj::~ParvexObj() { --Module().live_objects; }

com::HRESULT ParvexObj::QueryInterface(const com::IID& iid, void** out) {
  if (!out) return com::E_POINTER;
  // IUnknown and IDispatch both yield the IParvexObj pointer, so every identity query on one
  // object returns the same address.
  if (iid == com::IID_IUnknown || iid == com::IID_IDispatch || iid == IID_IParvexObj) {
    *out = static_cast<IParvexObj*>(this);
  } else if (iid == IID_ITParvexObj) {
    *out = static_cast<ITParvexObj*>(this);
  } else if (iid == com::IID_ISupportErrorInfo) {
    *out = static_cast<com::ISupportErrorInfo*>(this);
  } else {
    *out = nullptr;
    return com::E_NOINTERFACE;
  }
  // A successful query hands the caller its own reference, which it must release.
  AddRef();
  return com::S_OK;
}

com::ULONG ParvexObj::AddRef() { return ++refs_; }

com::ULONG ParvexObj::Release() {
  // refs_ starts at 1 for the creator; the local copy is returned because the member is gone after
  // delete.
  const com::ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

com::HRESULT ParvexObj::GetTypeInfoCount(com::UINT* count) {
  if (!count) return com::E_POINTER;
  *count = 0;  // the type library is answered by name and member id, not as type information
  return com::S_OK;
}

com::HRESULT ParvexObj::GetTypeInfo(com::UINT, com::LCID, com::ITypeInfo** out) {
  if (out) *out = nullptr;
  // Consistent with the count of 0 reported above: no index is valid.
  return com::DISP_E_BADINDEX;
}

com::HRESULT ParvexObj::GetIDsOfNames(const com::IID& iid, com::LPOLESTR* names, com::UINT count,
                                      com::LCID, com::DISPID* ids) {
  // The interface argument is reserved and must be GUID_NULL; anything else is refused.
  if (!(iid == com::GUID_NULL)) return com::DISP_E_UNKNOWNINTERFACE;
  return com::DescribedIdsOfNames(Described(), names, count, ids);
}

com::HRESULT ParvexObj::Invoke(com::DISPID member, const com::IID& iid, com::LCID, com::WORD flags,
                               com::DISPPARAMS* params, com::VARIANT* result,
                               com::EXCEPINFO* exception, com::UINT* arg_error) {
  if (!(iid == com::GUID_NULL)) return com::DISP_E_UNKNOWNINTERFACE;
  if (!params) return com::E_POINTER;
  const com::MethodDesc* method = Described().FindMethod(member);
  // Only method calls are served; a property get or put on a known id is also reported as member
  // not found.
  if (!method || !(flags & com::DISPATCH_METHOD)) return com::DISP_E_MEMBERNOTFOUND;
  std::vector<com::VARIANT*> args;
  // Invoke reads args[0] for each one-parameter member, so it relies on this filling one entry per
  // described parameter.
  com::HRESULT hr = com::CollectArguments(*method, *params, args, arg_error);
  if (com::Failed(hr)) return hr;
  if (result) com::VariantInit(result);

  // Normalises the argument's truth value to VARIANT_TRUE (-1) or VARIANT_FALSE (0) before calling
  // the typed method.
  const auto flag = [&](std::size_t i) {
    return *com::ReadBool(*args[i]) ? com::VARIANT_TRUE : com::VARIANT_FALSE;
  };
  switch (member) {
    case kDispidSetHost:
      hr = SetHost(flag(0));
      break;
    case kDispidShowMyForm:
      hr = ShowMyForm();
      break;
    case kDispidFormavail:
      // The parameter is described as VT_BYREF | VT_BOOL, so pboolVal points at the caller's
      // storage and formavail writes the answer there.
      hr = formavail(args[0]->pboolVal);
      break;
    case kDispidProcessMessages:
      hr = ProcessMessages();
      break;
    case kDispidSetLayer:
      hr = SetLayer(flag(0));
      break;
    case kDispidSetSelect:
      hr = setSelect(flag(0));
      break;
    // Reached only when the description lists a member id that has no case here.
    default:
      return com::DISP_E_MEMBERNOTFOUND;
  }
  // Success, or a caller with no EXCEPINFO, gets the method's own HRESULT; the error object stays
  // available for the caller to fetch.
  if (com::Succeeded(hr) || !exception) return hr;
  Fill(*exception, hr, com::TakeErrorText());
  return com::DISP_E_EXCEPTION;
}

com::HRESULT ParvexObj::InterfaceSupportsErrorInfo(const com::IID& iid) {
  // Only IParvexObj reports failures through error objects; ITParvexObj declares no methods.
  return iid == IID_IParvexObj ? com::S_OK : com::S_FALSE;
}

com::HRESULT ParvexObj::Guarded(const std::function<void()>& body) {
  // Cleared so that a successful call leaves no stale error object from an earlier failure.
  com::SetErrorInfo(0, nullptr);
  com::HRESULT hr = com::S_OK;
  QString message;
  try {
    body();
    return com::S_OK;
  } catch (const com::ComError& e) {
    // A ComError carrying a success code still fails, as E_UNEXPECTED: ComError(S_FALSE, ...)
    // returns E_UNEXPECTED, never a success.
    hr = com::Failed(e.Code()) ? e.Code() : com::E_UNEXPECTED;
    message = e.Message();
  } catch (const std::exception& e) {
    hr = com::E_UNEXPECTED;
    message = MessageOf(e);
  } catch (...) {
    hr = com::E_UNEXPECTED;
    message = QStringLiteral("Unknown failure");
  }
  com::SetErrorInfo(
      0, com::CreateErrorInfo(QString::fromUtf16(kParvexProgId), message, IID_IParvexObj).Get());
  return hr;
}

com::HRESULT ParvexObj::SetHost(com::VARIANT_BOOL yarat) {
  return Guarded([&] {
    ModuleState& module = Module();
    if (yarat != 0) {
      // The host object is created first, so a throwing creation leaves both window handles as
      // they were.
      module.context.host = CreateHostObject<host::CadSObj>(CLSID_CoCadSObj);
      saved_window_handle_ = module.application_window_handle;
      module.application_window_handle = module.context.host->GetMainWindowHandle();
    } else {
      module.context.host.reset();
      // Restores the handle this object saved; 0 when this object never ran SetHost(true).
      module.application_window_handle = saved_window_handle_;
    }
  });
}

com::HRESULT ParvexObj::ShowMyForm() {
  return Guarded([] { ShowMainWindow(Module()); });
}

com::HRESULT ParvexObj::formavail(com::VARIANT_BOOL* value) {
  // Not guarded: nothing here can throw, and a null pointer gives E_POINTER without an error
  // object.
  if (!value) return com::E_POINTER;
  *value = Module().window ? com::VARIANT_TRUE : com::VARIANT_FALSE;
  return com::S_OK;
}

com::HRESULT ParvexObj::ProcessMessages() {
  return Guarded([] {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
      throw com::ComError(com::CO_E_NOTINITIALIZED,
                          QStringLiteral("No application event loop: the host must create its "
                                         "QApplication before pumping messages"));
    }
    if (QThread::currentThread() != app->thread()) {
      throw com::ComError(com::RPC_E_WRONG_THREAD,
                          QStringLiteral("Messages must be pumped on the application's thread"));
    }
    // WaitForMoreEvents blocks until an event arrives when none is pending, so a host loop calling
    // this does not spin.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Windows closed during this batch free themselves by deferred deletion, which an event
    // loop would carry out on its return; the host's pump is no such loop, so carry it out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  });
}

com::HRESULT ParvexObj::SetLayer(com::VARIANT_BOOL yarat) {
  return Guarded([&] {
    settings::ModuleContext& context = Module().context;
    if (yarat != 0) {
      context.layers = CreateHostObject<host::CadLayerManagerMC>(CLSID_CoCadLayerManagerMC);
      // The layer manager is held before the math object is created, so if math creation throws,
      // the layer manager stays held while the call reports failure.
      context.math = CreateHostObject<host::CadMath>(CLSID_CoCadMath);
    } else {
      context.layers.reset();
      context.math.reset();
    }
  });
}

com::HRESULT ParvexObj::setSelect(com::VARIANT_BOOL yarat) {
  return Guarded([&] {
    settings::ModuleContext& context = Module().context;
    if (yarat != 0) {
      context.selection = CreateHostObject<host::CadSelectionSet>(CLSID_CoCadSelectionSet);
    } else {
      context.selection.reset();
    }
  });
}

}  // namespace parvex::plugin
