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

/// Rows written by an operation did not reach the database: a commit failed, or the database
/// undid the open transaction after an error. It is never one object's failure: the operation
/// stops at that point, and the objects it tagged since the last commit have no rows behind them
/// (`TDM::WritesLost`).
class CommitError : public DataError {
 public:
  using DataError::DataError;
};

/// A row could not be posted because it was changed or deleted elsewhere (another window, another
/// program) since it was read; nothing was written.
class ConflictError : public DataError {
 public:
  using DataError::DataError;
};

}  // namespace parvex::data
