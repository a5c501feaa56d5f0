#pragma once

#include <QString>
#include <stdexcept>

namespace parvex::ui::grid {

/// A misuse of the grid platform (a missing component, a recursive level, an export that
/// cannot be written). The message is the platform's text in force when it was raised.
class GridError : public std::runtime_error {
 public:
  explicit GridError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

}  // namespace parvex::ui::grid
