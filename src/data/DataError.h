#pragma once

#include <QString>
#include <stdexcept>

namespace parvex::data {

/// A database step failed: connecting, opening a dataset, running a statement or a procedure, or
/// a value that the project database refuses. The message says what was attempted and carries the
/// driver's own text; it never holds a password.
class DataError : public std::runtime_error {
 public:
  explicit DataError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString Message() const { return QString::fromUtf8(what()); }
};

}  // namespace parvex::data
