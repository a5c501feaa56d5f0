#pragma once

#include <QString>
#include <stdexcept>

namespace parvex::geometry {

/// A polygon operation that cannot be carried out on its input: a coordinate or distance that is
/// not a finite number or lies outside the integer range of the polygon library.
class GeometryError : public std::runtime_error {
 public:
  explicit GeometryError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

}  // namespace parvex::geometry
