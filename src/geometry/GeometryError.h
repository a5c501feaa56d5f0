#pragma once

#include <QString>
#include "common/Error.h"

namespace parvex::geometry {

/// A polygon operation that cannot be carried out on its input: a coordinate or distance that is
/// not a finite number or lies outside the integer range of the polygon library.
class GeometryError : public Error {
 public:
  using Error::Error;
};

}  // namespace parvex::geometry
