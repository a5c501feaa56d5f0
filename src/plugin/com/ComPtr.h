#pragma once

#include <utility>

#include "plugin/com/Interfaces.h"

namespace parvex::com {

/// Holds one reference to an interface and releases it when it goes.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  /// Takes over a reference the caller already owns.
  static ComPtr Adopt(T* p) {
    ComPtr r;
    r.p_ = p;
    return r;
  }
  /// Adds a reference of its own.
  static ComPtr Share(T* p) {
    if (p) p->AddRef();
    return Adopt(p);
  }
  ComPtr(const ComPtr& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  void Reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  /// Releases the held reference and hands out the slot for an out-parameter.
  T** Out() {
    Reset();
    return &p_;
  }
  void** OutVoid() { return reinterpret_cast<void**>(Out()); }
  /// Hands the reference to the caller.
  T* Detach() { return std::exchange(p_, nullptr); }

  /// The interface `iid` of the same object; empty when the object does not have it.
  template <class U>
  ComPtr<U> As(const IID& iid) const {
    ComPtr<U> r;
    if (p_) p_->QueryInterface(iid, r.OutVoid());
    return r;
  }

 private:
  T* p_ = nullptr;
};

}  // namespace parvex::com
