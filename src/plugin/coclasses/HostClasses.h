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
class NCSObj;
class NetcadLayerManagerMC;
class NCMath;
class NCSelectionSet;
}  // namespace parvex::host

namespace parvex::plugin {

// Class ids of the host coclasses and interface ids of the host objects they hand out.
inline constexpr com::CLSID CLSID_CoNCSObj{
    0xE1C08603, 0xCF16, 0x11D3, {0xB9, 0x5C, 0x00, 0x00, 0x21, 0x50, 0x4B, 0x88}};
inline constexpr com::IID IID_NCSObj{
    0xE1C08601, 0xCF16, 0x11D3, {0xB9, 0x5C, 0x00, 0x00, 0x21, 0x50, 0x4B, 0x88}};
inline constexpr com::CLSID CLSID_CoNetcadLayerManagerMC{
    0xA61799FC, 0x3408, 0x42CB, {0x87, 0xDF, 0x47, 0x03, 0x53, 0xC3, 0x52, 0x36}};
inline constexpr com::IID IID_NetcadLayerManagerMC{
    0x95997959, 0x938F, 0x4616, {0x88, 0xA0, 0x49, 0x02, 0xC4, 0x28, 0xD9, 0x4E}};
inline constexpr com::CLSID CLSID_CoNCMath{
    0xE06B69C3, 0x5E93, 0x11D6, {0xBC, 0x12, 0x00, 0xA0, 0xD2, 0x13, 0x61, 0x35}};
inline constexpr com::IID IID_NCMath{
    0xE06B69C1, 0x5E93, 0x11D6, {0xBC, 0x12, 0x00, 0xA0, 0xD2, 0x13, 0x61, 0x35}};
inline constexpr com::CLSID CLSID_CoNCSelectionSet{
    0xE949E157, 0xD3FB, 0x11D3, {0xB9, 0x61, 0x00, 0x00, 0x21, 0x50, 0x4B, 0x88}};
inline constexpr com::IID IID_NCSelectionSet{
    0xE949E155, 0xD3FB, 0x11D3, {0xB9, 0x61, 0x00, 0x00, 0x21, 0x50, 0x4B, 0x88}};

/// The interface id under which a host object of type T is handed out.
template <class T>
struct HostInterface;
template <>
struct HostInterface<host::NCSObj> {
  static constexpr const com::IID& kIid = IID_NCSObj;
  static constexpr const char* kName = "CoNCSObj";
};
template <>
struct HostInterface<host::NetcadLayerManagerMC> {
  static constexpr const com::IID& kIid = IID_NetcadLayerManagerMC;
  static constexpr const char* kName = "CoNetcadLayerManagerMC";
};
template <>
struct HostInterface<host::NCMath> {
  static constexpr const com::IID& kIid = IID_NCMath;
  static constexpr const char* kName = "CoNCMath";
};
template <>
struct HostInterface<host::NCSelectionSet> {
  static constexpr const com::IID& kIid = IID_NCSelectionSet;
  static constexpr const char* kName = "CoNCSelectionSet";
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
    HostMaker<host::NCSObj> main;
    HostMaker<host::NetcadLayerManagerMC> layer_manager;
    HostMaker<host::NCMath> math;
    HostMaker<host::NCSelectionSet> selection;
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
