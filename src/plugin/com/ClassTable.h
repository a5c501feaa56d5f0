#pragma once

#include <QString>
#include <optional>

#include "plugin/com/Interfaces.h"

/// \file
/// The in-process class table: a program registers the class objects (factories) of the classes
/// it serves, and any code in the process creates objects of those classes by class id. A class
/// that is not in the table is looked up in the registration store and loaded from the in-process
/// server module recorded there.
namespace parvex::com {

/// Signatures of the functions an in-process server module exports.
using DllGetClassObjectFn = HRESULT (*)(const CLSID* clsid, const IID* iid, void** out);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();

/// Puts a class object in the table (the table keeps a reference until revoked). A later
/// registration of the same class id hides the earlier one until it is revoked. `cookie`
/// receives the number that revokes it.
PARVEX_COM_API HRESULT RegisterClassObject(const CLSID& clsid, IUnknown* class_object,
                                           DWORD* cookie);

/// Removes one registration; E_INVALIDARG for an unknown cookie.
PARVEX_COM_API HRESULT RevokeClassObject(DWORD cookie);

/// The class object of a class: from the table, else from the in-process server recorded for
/// the class in the registration store. REGDB_E_CLASSNOTREG when neither knows the class.
PARVEX_COM_API HRESULT GetClassObject(const CLSID& clsid, const IID& iid, void** out);

/// A new object of the class, through its class object's IClassFactory. `outer` must be null.
PARVEX_COM_API HRESULT CreateInstance(const CLSID& clsid, IUnknown* outer, const IID& iid,
                                      void** out);

/// The class id recorded in the registration store for a ProgID ("Library.Class").
PARVEX_COM_API std::optional<CLSID> ClsidFromProgId(const QString& prog_id);

/// Loads an in-process server module (or finds it loaded) and asks it for a class object.
PARVEX_COM_API HRESULT GetClassObjectFromModule(const QString& module_path, const CLSID& clsid,
                                                const IID& iid, void** out);

/// Unloads the loaded server modules that report that nothing of theirs is in use.
PARVEX_COM_API void FreeUnusedLibraries();

}  // namespace parvex::com
