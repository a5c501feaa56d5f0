#include <dlfcn.h>

#include <QFileInfo>

#include "plugin/IParvexObj.h"
#include "plugin/ModuleState.h"
#include "plugin/ParvexObj.h"
#include "plugin/ParvexTypeLibrary.h"
#include "plugin/com/ComPtr.h"
#include "plugin/com/TypeLibrary.h"

namespace parvex::plugin {
namespace {

/// The class factory of ParvexObj: every creation request makes a new object. It lives as long
/// as the library; its references count as use of the library.
class ParvexObjFactory final : public com::IClassFactory {
 public:
  virtual ~ParvexObjFactory() = default;
  com::HRESULT QueryInterface(const com::IID& iid, void** out) override {
    if (!out) return com::E_POINTER;
    if (iid == com::IID_IUnknown || iid == com::IID_IClassFactory) {
      *out = static_cast<com::IClassFactory*>(this);
      AddRef();
      return com::S_OK;
    }
    *out = nullptr;
    return com::E_NOINTERFACE;
  }
  com::ULONG AddRef() override { return ++Module().factory_references + 1; }
  com::ULONG Release() override { return --Module().factory_references + 1; }
  com::HRESULT CreateInstance(com::IUnknown* outer, const com::IID& iid, void** out) override {
    if (!out) return com::E_POINTER;
    *out = nullptr;
    if (outer) return com::CLASS_E_NOAGGREGATION;
    auto object = com::ComPtr<IParvexObj>::Adopt(new (std::nothrow) ParvexObj);
    if (!object) return com::E_OUTOFMEMORY;
    return object->QueryInterface(iid, out);
  }
  com::HRESULT LockServer(std::int32_t lock) override {
    std::atomic<int>& locks = Module().server_locks;
    if (lock) {
      ++locks;
    } else {
      int held = locks.load();
      while (held > 0 && !locks.compare_exchange_weak(held, held - 1)) {
      }
    }
    return com::S_OK;
  }
};

ParvexObjFactory& Factory() {
  static ParvexObjFactory factory;
  return factory;
}

/// Absolute path of this library as loaded.
QString ModulePath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModulePath), &info) == 0 || !info.dli_fname) return {};
  return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

}  // namespace
}  // namespace parvex::plugin

using namespace parvex;

#define PARVEX_EXPORT extern "C" __attribute__((visibility("default")))

/// Hands out the class factory of ParvexObj.
PARVEX_EXPORT com::HRESULT DllGetClassObject(const com::CLSID* clsid, const com::IID* iid,
                                             void** out) {
  if (!out) return com::E_POINTER;
  *out = nullptr;
  if (!clsid || !iid) return com::E_POINTER;
  if (!(*clsid == plugin::CLSID_ParvexObj)) return com::CLASS_E_CLASSNOTAVAILABLE;
  return plugin::Factory().QueryInterface(*iid, out);
}

/// S_OK when nothing of the library is in use (no object, lock, factory reference or window),
/// else S_FALSE.
PARVEX_EXPORT com::HRESULT DllCanUnloadNow() {
  return plugin::Module().CanUnload() ? com::S_OK : com::S_FALSE;
}

/// Records ParvexObj (in-process server, apartment threading, ProgID) and the type library in
/// the registration store.
PARVEX_EXPORT com::HRESULT DllRegisterServer() {
  const QString path = plugin::ModulePath();
  if (path.isEmpty()) return com::SELFREG_E_CLASS;
  const com::TypeLibraryDesc& library = plugin::ParvexTypeLibrary();
  if (!com::RegisterInprocClass(library, library.coclasses.front(),
                                QString::fromUtf16(plugin::kParvexProgId), path,
                                QStringLiteral("Apartment"))) {
    return com::SELFREG_E_CLASS;
  }
  if (!com::RegisterTypeLibrary(library, path)) return com::SELFREG_E_TYPELIB;
  return com::S_OK;
}

/// Removes the entries DllRegisterServer records.
PARVEX_EXPORT com::HRESULT DllUnregisterServer() {
  const com::TypeLibraryDesc& library = plugin::ParvexTypeLibrary();
  if (!com::UnregisterInprocClass(library.coclasses.front(),
                                  QString::fromUtf16(plugin::kParvexProgId))) {
    return com::SELFREG_E_CLASS;
  }
  if (!com::UnregisterTypeLibrary(library)) return com::SELFREG_E_TYPELIB;
  return com::S_OK;
}
