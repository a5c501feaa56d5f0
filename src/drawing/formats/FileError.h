#pragma once

#include <QString>
#include "common/Error.h"

namespace parvex::drawing {

/// A drawing file that could not be read or written. The message names the file and the cause
/// in one line, ready to be shown to the user ("cannot read 'a.gpkg': not a GeoPackage file").
class FileError : public Error {
 public:
  using Error::Error;
};

}  // namespace parvex::drawing
