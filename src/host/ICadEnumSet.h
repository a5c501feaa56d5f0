#pragma once

#include "host/HostTypes.h"

namespace parvex::host {

/// An ordered set of integers (layer indices or object kinds). Adding a value already held
/// changes nothing.
class ICadEnumSet {
 public:
  virtual ~ICadEnumSet() = default;
  virtual void Clear() = 0;
  virtual void Add(int value) = 0;
  virtual int Count() const = 0;
  /// The element at a 0-based index. \throws HostError for an index out of range.
  virtual int Item(int index) const = 0;
  virtual Ref<ICadEnumSet> Clone() const = 0;
  /// The set as a scan argument.
  virtual EnumSetVariant AsVariant() const = 0;
};

}  // namespace parvex::host
