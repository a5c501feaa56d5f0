/*
 * Abstract host layer that reports its name and its colour as an integer.
 */
#pragma once

#include <QString>

#include "host/HostTypes.h"

namespace parvex::host {

class Layer {
 public:
  virtual ~Layer() = default;
  virtual QString GetName() const = 0;
  virtual int GetColour() const = 0;
};

}  // namespace parvex::host
