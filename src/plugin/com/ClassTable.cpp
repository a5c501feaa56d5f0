/*
 * Keeps a process-wide, mutex-guarded table of registered class objects and of loaded server
 * modules, and resolves a class id to a class object. GetClassObject checks the registrations
 * newest first, then reads a module path from the registry key CLSID\{id}\InprocServer32 and hands
 * off to GetClassObjectFromModule. That function opens each absolute module path once with dlopen
 * and calls its DllGetClassObject export. CreateInstance asks GetClassObject for IClassFactory,
 * and FreeUnusedLibraries closes modules whose DllCanUnloadNow answers S_OK.
 */
#include "plugin/com/ClassTable.h"

#include <dlfcn.h>

#include <QFileInfo>
#include <mutex>
#include <vector>

#include "plugin/com/ComPtr.h"
#include "plugin/com/ErrorInfo.h"
#include "plugin/com/Registry.h"

namespace parvex::com {
namespace {

// One entry per RegisterClassObject call; the table owns one reference to class_object until the
// cookie is revoked.
struct Registration {
  DWORD cookie;
  CLSID clsid;
  IUnknown* class_object;
};

// can_unload_now is null when the module exports no DllCanUnloadNow, and FreeUnusedLibraries then
// never closes that module.
struct LoadedModule {
  QString path;
  void* handle;
  DllGetClassObjectFn get_class_object;
  DllCanUnloadNowFn can_unload_now;
};

struct Table {
  std::mutex mutex;
  std::vector<Registration> registrations;
  std::vector<LoadedModule> modules;
  // Cookies count up from 1, so a revoked cookie is not handed out again until the 32-bit counter
  // wraps.
  DWORD next_cookie = 1;
};

// A function-local static, so the table is built on first use and its construction is thread-safe.
Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

HRESULT RegisterClassObject(const CLSID& clsid, IUnknown* class_object, DWORD* cookie) {
  if (!class_object || !cookie) return E_POINTER;
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  // The reference is taken before the entry is stored, so every entry in the table owns one
  // reference.
  class_object->AddRef();
  *cookie = table.next_cookie++;
  table.registrations.push_back({*cookie, clsid, class_object});
  return S_OK;
}

HRESULT RevokeClassObject(DWORD cookie) {
  IUnknown* released = nullptr;
  {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    auto it = std::find_if(table.registrations.begin(), table.registrations.end(),
                           [cookie](const Registration& r) { return r.cookie == cookie; });
    if (it == table.registrations.end()) return E_INVALIDARG;
    released = it->class_object;
    table.registrations.erase(it);
  }
  released->Release();  // outside the lock: the class object may run code of its own
  return S_OK;
}

HRESULT GetClassObject(const CLSID& clsid, const IID& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ComPtr<IUnknown> registered;
  {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    // Walks from the back so the latest registration of a class id wins; with cookies 1 and 2 for
    // one class, lookups reach cookie 2's object until 2 is revoked.
    for (auto it = table.registrations.rbegin(); it != table.registrations.rend(); ++it) {
      if (it->clsid == clsid) {
        // Takes its own reference under the lock, so a concurrent RevokeClassObject cannot free
        // the object before QueryInterface runs outside the lock.
        registered = ComPtr<IUnknown>::Share(it->class_object);
        break;
      }
    }
  }
  if (registered) return registered->QueryInterface(iid, out);

  const QString key = QStringLiteral("CLSID\\%1\\InprocServer32").arg(FormatGuid(clsid));
  const auto path = registry::Value(key);
  // A missing value and an empty value both mean the class is unknown.
  if (!path || path->isEmpty()) return REGDB_E_CLASSNOTREG;
  return GetClassObjectFromModule(*path, clsid, iid, out);
}

HRESULT CreateInstance(const CLSID& clsid, IUnknown* outer, const IID& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Aggregation is refused before any lookup, so such a call never loads a module.
  if (outer) return CLASS_E_NOAGGREGATION;
  ComPtr<IClassFactory> factory;
  const HRESULT hr = GetClassObject(clsid, IID_IClassFactory, factory.OutVoid());
  if (Failed(hr)) return hr;
  return factory->CreateInstance(nullptr, iid, out);
}

std::optional<CLSID> ClsidFromProgId(const QString& prog_id) {
  const auto text = registry::Value(prog_id + QStringLiteral("\\CLSID"));
  if (!text) return std::nullopt;
  return ParseGuid(*text);
}

HRESULT GetClassObjectFromModule(const QString& module_path, const CLSID& clsid, const IID& iid,
                                 void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Normalising to an absolute path makes relative and absolute spellings of one module share one
  // table entry and one dlopen handle.
  const QString path = QFileInfo(module_path).absoluteFilePath();
  DllGetClassObjectFn get_class_object = nullptr;
  {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    for (const LoadedModule& m : table.modules) {
      if (m.path == path) get_class_object = m.get_class_object;
    }
    if (!get_class_object) {
      // Each failure below also leaves error information for the calling thread through
      // SetErrorInfo; a missing file gets its own code, separate from a load failure.
      if (!QFileInfo::exists(path)) {
        SetErrorInfo(0, CreateErrorInfo(QStringLiteral("parvex-com"),
                                        QStringLiteral("Server module not found: %1").arg(path))
                            .Get());
        return CO_E_DLLNOTFOUND;
      }
      // RTLD_NOW resolves all symbols at load, so a module with unresolved dependencies fails
      // here; RTLD_LOCAL keeps its symbols out of the global namespace.
      void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
      if (!handle) {
        SetErrorInfo(
            0,
            CreateErrorInfo(
                QStringLiteral("parvex-com"),
                QStringLiteral("Cannot load %1: %2").arg(path, QString::fromLocal8Bit(dlerror())))
                .Get());
        return CO_E_ERRORINDLL;
      }
      get_class_object = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
      auto can_unload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
      if (!get_class_object) {
        // The handle is closed because the module is not recorded and nothing else could close it
        // later.
        dlclose(handle);
        SetErrorInfo(0, CreateErrorInfo(QStringLiteral("parvex-com"),
                                        QStringLiteral("%1 exports no DllGetClassObject").arg(path))
                            .Get());
        return CO_E_ERRORINDLL;
      }
      table.modules.push_back({path, handle, get_class_object, can_unload});
    }
  }
  // Called outside the lock, so the module's own code can call back into this table without
  // blocking on the non-recursive mutex.
  return get_class_object(&clsid, &iid, out);
}

void FreeUnusedLibraries() {
  std::vector<void*> unload;
  {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    // remove_if keeps modules that cannot unload at the front; handles of the removed ones are
    // collected so dlclose can run after the lock is released.
    auto keep = std::remove_if(table.modules.begin(), table.modules.end(), [&](LoadedModule& m) {
      if (!m.can_unload_now || m.can_unload_now() != S_OK) return false;
      unload.push_back(m.handle);
      return true;
    });
    table.modules.erase(keep, table.modules.end());
  }
  for (void* handle : unload) dlclose(handle);
}

}  // namespace parvex::com
