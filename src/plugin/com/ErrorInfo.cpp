/*
 * Implements the per-thread error information: ErrorInfoObject is a reference-counted IErrorInfo
 * holding a source, a description and an interface id, and a thread_local slot holds at most one
 * reference per thread. SetErrorInfo replaces the slot's reference, GetErrorInfo moves it out and
 * clears the slot, and TakeErrorText reads what it moved out as text. ThrowIfFailed and
 * FormatHresult turn result codes into ComError exceptions and hex text.
 */
#include "plugin/com/ErrorInfo.h"

#include <atomic>

#include "plugin/com/Bstr.h"
#include "plugin/com/ComError.h"

namespace parvex::com {
namespace {

class ErrorInfoObject final : public IErrorInfo {
 public:
  ErrorInfoObject(const QString& source, const QString& description, const GUID& iid)
      : source_(source), description_(description), iid_(iid) {}
  virtual ~ErrorInfoObject() = default;

  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IErrorInfo) {
      *out = static_cast<IErrorInfo*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The count is atomic, so references may be added and dropped from several threads.
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    // The count is read into `left` before the delete, so the return does not touch the freed
    // object.
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetGUID(GUID* out) override {
    if (!out) return E_POINTER;
    *out = iid_;
    return S_OK;
  }
  HRESULT GetSource(BSTR* out) override { return Hand(source_, out); }
  HRESULT GetDescription(BSTR* out) override { return Hand(description_, out); }
  // No help file is kept: the caller gets an allocated zero-length BSTR rather than null.
  HRESULT GetHelpFile(BSTR* out) override { return Hand(QString(), out); }
  HRESULT GetHelpContext(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = 0;
    return S_OK;
  }

 private:
  // Each call allocates a new BSTR that the caller owns and must free.
  static HRESULT Hand(const QString& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = ToBstr(text);
    return S_OK;
  }

  std::atomic<ULONG> refs_{1};
  QString source_;
  QString description_;
  GUID iid_;
};

// The calling thread's error information; the slot owns one reference.
struct ThreadSlot {
  IErrorInfo* info = nullptr;
  ~ThreadSlot() {
    if (info) info->Release();
  }
};
thread_local ThreadSlot current;

}  // namespace

ComPtr<IErrorInfo> CreateErrorInfo(const QString& source, const QString& description,
                                   const GUID& interface_id) {
  return ComPtr<IErrorInfo>::Adopt(new ErrorInfoObject(source, description, interface_id));
}

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info) {
  if (reserved != 0) return E_INVALIDARG;
  // AddRef comes before Release, so setting the object already in the slot does not free it in
  // between.
  if (info) info->AddRef();
  if (current.info) current.info->Release();
  current.info = info;
  return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** out) {
  if (reserved != 0) return E_INVALIDARG;
  if (!out) return E_POINTER;
  *out = std::exchange(current.info, nullptr);
  // The exchange moves the slot's reference to the caller, so a second call in a row returns
  // S_FALSE with null.
  return *out ? S_OK : S_FALSE;
}

ErrorText TakeErrorText() {
  ComPtr<IErrorInfo> info;
  ErrorText text;
  if (GetErrorInfo(0, info.Out()) != S_OK || !info) return text;
  Bstr source;
  Bstr description;
  // A getter that fails leaves the matching text empty.
  if (Succeeded(info->GetSource(source.Out()))) text.source = source.Text();
  if (Succeeded(info->GetDescription(description.Out()))) text.description = description.Text();
  return text;
}

void ThrowIfFailed(HRESULT hr, const QString& what) {
  if (Failed(hr)) throw ComError(hr, QStringLiteral("%1 failed (%2)").arg(what, FormatHresult(hr)));
}

QString FormatHresult(HRESULT hr) {
  // The cast prints a failure code as its 32-bit pattern; padding then gives, for example, S_FALSE
  // as 0x00000001.
  const QString digits = QString::number(static_cast<std::uint32_t>(hr), 16).toUpper();
  return QStringLiteral("0x") + digits.rightJustified(8, QLatin1Char('0'));
}

}  // namespace parvex::com
