#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

namespace parvex {

/// The module's error family. Every error carries a message a surveyor can act on; the
/// operations' handlers put their fixed prefixes ("Hata Oluştu...", "HATA:") before it.
/// `host::HostError` (a host call failed), `data::DataError` (a database step failed) and
/// `BadInput` (a value the user or the drawing gave cannot be used) belong to it.
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

/// A value from the user, the command line or the drawing that cannot be used.
class BadInput : public Error {
 public:
  using Error::Error;
};

/// The message of any error as the user sees it after the operation's fixed prefix.
inline QString MessageOf(const std::exception& error) {
  if (const auto* own = dynamic_cast<const Error*>(&error)) return own->Message();
  return QString::fromUtf8(error.what());
}

}  // namespace parvex
