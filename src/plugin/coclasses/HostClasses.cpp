/*
 * Holds the non-template part of host coclass handling: creating a host object by class id with a
 * readable failure message, and registering the host's class factories in the class table for the
 * lifetime of a HostClassRegistration. Register wraps each maker in a factory and keeps the
 * returned cookie; the constructor revokes the cookies already taken when a later registration
 * throws, and the destructor revokes them all.
 */
#include "plugin/coclasses/HostClasses.h"

#include "host/CadLayerManagerMC.h"
#include "host/CadMath.h"
#include "host/CadSObj.h"
#include "host/CadSelectionSet.h"
#include "plugin/com/ClassTable.h"

namespace parvex::plugin {
namespace {

QString CoclassName(const com::CLSID& clsid) {
  if (clsid == CLSID_CoCadSObj) return QStringLiteral("CoCadSObj");
  if (clsid == CLSID_CoCadLayerManagerMC) return QStringLiteral("CoCadLayerManagerMC");
  if (clsid == CLSID_CoCadMath) return QStringLiteral("CoCadMath");
  if (clsid == CLSID_CoCadSelectionSet) return QStringLiteral("CoCadSelectionSet");
  // An unknown class id is named by its formatted GUID, so messages still identify it.
  return com::FormatGuid(clsid);
}

template <class T>
void Register(const com::CLSID& clsid, HostMaker<T> maker, std::vector<com::DWORD>& cookies) {
  // An empty maker leaves the coclass unregistered, so creating it later fails with
  // REGDB_E_CLASSNOTREG.
  if (!maker) return;
  auto factory = MakeHostClassFactory<T>(std::move(maker));
  com::DWORD cookie = 0;
  const com::HRESULT hr = com::RegisterClassObject(clsid, factory.Get(), &cookie);
  // On failure this throws before the cookie is recorded, so the catch below revokes only
  // registrations that succeeded.
  com::ThrowIfFailed(hr, QStringLiteral("Registering %1").arg(CoclassName(clsid)));
  cookies.push_back(cookie);
}

}  // namespace

com::HRESULT CreateHostUnknown(const com::CLSID& clsid, const com::IID& iid, void** out,
                               QString* message) {
  // Cleared so that TakeErrorText below sees only error information left by this creation.
  com::SetErrorInfo(0, nullptr);
  const com::HRESULT hr = com::CreateInstance(clsid, nullptr, iid, out);
  if (com::Failed(hr) && message) {
    const QString name = CoclassName(clsid);
    const com::ErrorText detail = com::TakeErrorText();
    if (hr == com::REGDB_E_CLASSNOTREG) {
      *message = QStringLiteral("The host has not registered the class %1").arg(name);
    } else if (hr == com::E_NOINTERFACE) {
      *message = QStringLiteral("The class %1 does not hand out its host object").arg(name);
    } else {
      *message = QStringLiteral("Creating %1 failed (%2)").arg(name, com::FormatHresult(hr));
    }
    // Appends the class's own description; a maker throwing "x" from CoCadMath gives "Creating
    // CoCadMath failed (<formatted E_FAIL>): x".
    if (!detail.description.isEmpty()) *message += QStringLiteral(": ") + detail.description;
  }
  return hr;
}

HostClassRegistration::HostClassRegistration(Makers makers) {
  try {
    Register<host::CadSObj>(CLSID_CoCadSObj, std::move(makers.main), cookies_);
    Register<host::CadLayerManagerMC>(CLSID_CoCadLayerManagerMC, std::move(makers.layer_manager),
                                      cookies_);
    Register<host::CadMath>(CLSID_CoCadMath, std::move(makers.math), cookies_);
    Register<host::CadSelectionSet>(CLSID_CoCadSelectionSet, std::move(makers.selection), cookies_);
  } catch (...) {
    // Undoes the registrations made so far, then rethrows so the caller sees the original error.
    for (com::DWORD cookie : cookies_) com::RevokeClassObject(cookie);
    throw;
  }
}

HostClassRegistration::~HostClassRegistration() {
  for (com::DWORD cookie : cookies_) com::RevokeClassObject(cookie);
}

}  // namespace parvex::plugin
