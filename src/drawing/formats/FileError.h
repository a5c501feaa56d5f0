#pragma once

#include <QString>
#include <stdexcept>

namespace parvex::drawing {

/// A drawing file that could not be read or written. The message names the file and the cause
/// in one line, ready to be shown to the user ("cannot read 'a.gpkg': not a GeoPackage file").
class FileError : public std::runtime_error {
 public:
  explicit FileError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

}  // namespace parvex::drawing
