#pragma once

#include <QString>

#include "plugin/com/ComPtr.h"

/// \file
/// The per-thread error information: the object that failed leaves a description and its source
/// behind, the caller takes it after the failing call returned.
namespace parvex::com {

/// A new error information object.
PARVEX_COM_API ComPtr<IErrorInfo> CreateErrorInfo(const QString& source, const QString& description,
                                                  const GUID& interface_id = GUID_NULL);

/// Makes `info` the current error information of the calling thread (null clears it). `reserved`
/// must be 0.
PARVEX_COM_API HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);

/// Takes the current error information of the calling thread and clears it; S_FALSE and a null
/// pointer when there is none.
PARVEX_COM_API HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** out);

/// Source and description of a taken error information object.
struct ErrorText {
  QString source;
  QString description;
};

/// Takes the calling thread's error information as text; empty texts when there is none.
PARVEX_COM_API ErrorText TakeErrorText();

}  // namespace parvex::com
