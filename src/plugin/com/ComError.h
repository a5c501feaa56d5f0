#pragma once

#include <QString>
#include <stdexcept>

#include "plugin/com/ComTypes.h"

namespace parvex::com {

/// A failure that carries its COM result code. Objects throw it inside and turn it into the
/// failing HRESULT at their interface.
class PARVEX_COM_API ComError : public std::runtime_error {
 public:
  ComError(HRESULT code, const QString& message)
      : std::runtime_error(message.toStdString()), code_(code), message_(message) {}
  HRESULT Code() const { return code_; }
  const QString& Message() const { return message_; }

 private:
  HRESULT code_;
  QString message_;
};

/// Throws ComError when `hr` is a failure; the message names what was attempted and the code.
PARVEX_COM_API void ThrowIfFailed(HRESULT hr, const QString& what);

/// "0x80040154" for logs and messages.
PARVEX_COM_API QString FormatHresult(HRESULT hr);

}  // namespace parvex::com
