#pragma once

#include <QString>
#include "common/Error.h"

namespace parvex::data {

/// A database step failed: connecting, opening a dataset, running a statement or a procedure, or
/// a value that the project database refuses. The message says what was attempted and carries the
/// driver's own text; it never holds a password.
class DataError : public Error {
 public:
  using Error::Error;
};

}  // namespace parvex::data
