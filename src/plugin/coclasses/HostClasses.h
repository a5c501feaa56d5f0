#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <vector>

#include "host/HostTypes.h"
#include "plugin/com/ComError.h"
#include "plugin/com/ComPtr.h"
#include "plugin/com/ErrorInfo.h"

/// \file
/// The host's coclasses as the module creates them. The CAD host registers one class object per
/// coclass in the class table (HostClassRegistration); the module creates the object by class id,
/// asks for the interface id of the host interface and takes the C++ host object out of it.
namespace parvex::host {
class CadSObj;
class CadLayerManagerMC;
class CadMath;
class CadSelectionSet;
}  // namespace parvex::host

namespace parvex::plugin {

// Class ids of the host coclasses and interface ids of the host objects they hand out.
inline constexpr com::CLSID CLSID_CoCadSObj{
    0xADBB82EF, 0x54A1, 0x408C, {0x80, 0x35, 0x05, 0xD0, 0x2E, 0xC3, 0xDC, 0xE3}};
inline constexpr com::IID IID_CadSObj{
    0x73CEF72E, 0xD5EF, 0x4FF5, {0x8F, 0xDC, 0xF2, 0xB6, 0x1D, 0x2D, 0x19, 0xDC}};
inline constexpr com::CLSID CLSID_CoCadLayerManagerMC{
    0xCDCB579C, 0xA3E5, 0x4759, {0x8D, 0xF4, 0x35, 0xAD, 0x3C, 0x03, 0x36, 0x26}};
inline constexpr com::IID IID_CadLayerManagerMC{
    0x02938C6D, 0x65EC, 0x48D0, {0x95, 0xB4, 0x58, 0x43, 0x7B, 0x22, 0x2A, 0x95}};
inline constexpr com::CLSID CLSID_CoCadMath{
    0x622930C0, 0x40A0, 0x4D1E, {0xB6, 0x4A, 0xA2, 0x01, 0x55, 0x3E, 0x03, 0x7B}};
inline constexpr com::IID IID_CadMath{
    0x9E34BE5D, 0xAC45, 0x4085, {0xA5, 0xC8, 0xC0, 0x01, 0xDB, 0xB6, 0xFB, 0x2E}};
inline constexpr com::CLSID CLSID_CoCadSelectionSet{
    0x54BFF5F4, 0x5D2D, 0x4CAB, {0x89, 0xB6, 0x5A, 0x6A, 0x52, 0x17, 0x96, 0x76}};
inline constexpr com::IID IID_CadSelectionSet{
    0xA11E408A, 0x6452, 0x4A75, {0x9C, 0x12, 0xF5, 0x47, 0x60, 0x76, 0x81, 0x36}};

/// The interface id under which a host object of type T is handed out.
template <class T>
struct HostInterface;
template <>
struct HostInterface<host::CadSObj> {
  static constexpr const com::IID& kIid = IID_CadSObj;
  static constexpr const char* kName = "CoCadSObj";
};
template <>
struct HostInterface<host::CadLayerManagerMC> {
  static constexpr const com::IID& kIid = IID_CadLayerManagerMC;
  static constexpr const char* kName = "CoCadLayerManagerMC";
};
template <>
struct HostInterface<host::CadMath> {
  static constexpr const com::IID& kIid = IID_CadMath;
  static constexpr const char* kName = "CoCadMath";
};
template <>
struct HostInterface<host::CadSelectionSet> {
  static constexpr const com::IID& kIid = IID_CadSelectionSet;
  static constexpr const char* kName = "CoCadSelectionSet";
};

/// What a host coclass object is: an IUnknown that also answers `HostInterface<T>::kIid` with
/// this interface, whose one own slot hands out the host object. Module and host are C++ programs
/// built by the same compiler, so the object travels as a `host::Ref<T>`.
template <class T>
class IHostObject : public com::IUnknown {
 public:
  virtual host::Ref<T> Object() = 0;

 protected:
  ~IHostObject() = default;
};

/// Makes the host object of one coclass; may throw (the creation request then fails with
/// E_FAIL and the message as error description).
template <class T>
using HostMaker = std::function<host::Ref<T>()>;

/// A class factory of one host coclass over a maker.
template <class T>
com::ComPtr<com::IClassFactory> MakeHostClassFactory(HostMaker<T> maker);

/// Creates an object of a host coclass and takes its host object.
/// \throws com::ComError with the failing HRESULT when the class is not registered, refuses the
/// interface or fails to make the object; the message names the coclass.
template <class T>
host::Ref<T> CreateHostObject(const com::CLSID& clsid);

/// Registers the host coclasses in the class table for as long as it lives. A maker left empty
/// leaves its coclass unregistered, so that creating it fails with REGDB_E_CLASSNOTREG.
class HostClassRegistration {
 public:
  struct Makers {
    HostMaker<host::CadSObj> main;
    HostMaker<host::CadLayerManagerMC> layer_manager;
    HostMaker<host::CadMath> math;
    HostMaker<host::CadSelectionSet> selection;
  };
  /// \throws com::ComError when the class table refuses a registration.
  explicit HostClassRegistration(Makers makers);
  ~HostClassRegistration();
  HostClassRegistration(const HostClassRegistration&) = delete;
  HostClassRegistration& operator=(const HostClassRegistration&) = delete;

 private:
  std::vector<com::DWORD> cookies_;
};

// ---------------------------------------------------------------------------------------------

namespace detail {

template <class T>
class HostObject final : public IHostObject<T> {
 public:
  explicit HostObject(host::Ref<T> object) : object_(std::move(object)) {}
  virtual ~HostObject() = default;
  com::HRESULT QueryInterface(const com::IID& iid, void** out) override {
    if (!out) return com::E_POINTER;
    if (iid == com::IID_IUnknown || iid == HostInterface<T>::kIid) {
      *out = static_cast<IHostObject<T>*>(this);
      AddRef();
      return com::S_OK;
    }
    *out = nullptr;
    return com::E_NOINTERFACE;
  }
  com::ULONG AddRef() override { return ++refs_; }
  com::ULONG Release() override {
    const com::ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  host::Ref<T> Object() override { return object_; }

 private:
  std::atomic<com::ULONG> refs_{1};
  host::Ref<T> object_;
};

template <class T>
class HostClassFactory final : public com::IClassFactory {
 public:
  explicit HostClassFactory(HostMaker<T> maker) : maker_(std::move(maker)) {}
  virtual ~HostClassFactory() = default;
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
  com::ULONG AddRef() override { return ++refs_; }
  com::ULONG Release() override {
    const com::ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  com::HRESULT CreateInstance(com::IUnknown* outer, const com::IID& iid, void** out) override {
    if (!out) return com::E_POINTER;
    *out = nullptr;
    if (outer) return com::CLASS_E_NOAGGREGATION;
    host::Ref<T> object;
    try {
      object = maker_();
    } catch (const std::exception& e) {
      com::SetErrorInfo(0, com::CreateErrorInfo(QString::fromLatin1(HostInterface<T>::kName),
                                                QString::fromStdString(e.what()))
                               .Get());
      return com::E_FAIL;
    }
    if (!object) {
      com::SetErrorInfo(0,
                        com::CreateErrorInfo(QString::fromLatin1(HostInterface<T>::kName),
                                             QStringLiteral("The host has no object to hand out"))
                            .Get());
      return com::E_FAIL;
    }
    auto holder = com::ComPtr<IHostObject<T>>::Adopt(new HostObject<T>(std::move(object)));
    return holder->QueryInterface(iid, out);
  }
  com::HRESULT LockServer(std::int32_t) override { return com::S_OK; }

 private:
  std::atomic<com::ULONG> refs_{1};
  HostMaker<T> maker_;
};

}  // namespace detail

template <class T>
com::ComPtr<com::IClassFactory> MakeHostClassFactory(HostMaker<T> maker) {
  return com::ComPtr<com::IClassFactory>::Adopt(new detail::HostClassFactory<T>(std::move(maker)));
}

/// Creates an object of a host coclass by class id and takes its host object.
com::HRESULT CreateHostUnknown(const com::CLSID& clsid, const com::IID& iid, void** out,
                               QString* message);

template <class T>
host::Ref<T> CreateHostObject(const com::CLSID& clsid) {
  com::ComPtr<IHostObject<T>> holder;
  QString message;
  const com::HRESULT hr =
      CreateHostUnknown(clsid, HostInterface<T>::kIid, holder.OutVoid(), &message);
  if (com::Failed(hr)) throw com::ComError(hr, message);
  host::Ref<T> object = holder->Object();
  if (!object) {
    throw com::ComError(com::E_FAIL, QStringLiteral("%1 handed out no object")
                                         .arg(QString::fromLatin1(HostInterface<T>::kName)));
  }
  return object;
}

}  // namespace parvex::plugin
