#pragma once

#include "host/HostTypes.h"

namespace parvex::host {

/// The pieces a clip produced.
class PieceList {
 public:
  virtual ~PieceList() = default;
  virtual int Count() const = 0;
  /// Copies the piece at a 0-based index into `out`. \throws HostError out of range.
  virtual void GetPiece(int index, ICadPline& out) const = 0;
};

}  // namespace parvex::host
