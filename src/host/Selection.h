#pragma once

#include <QString>

#include "host/HostTypes.h"

namespace parvex::host {

/// An interactive window selection.
class Selection {
 public:
  virtual ~Selection() = default;
  /// Lets the user select objects of the given kinds, showing the prompt; false when the user
  /// cancelled or selected nothing.
  virtual bool PromptSelect(const QString& prompt, const EnumSetVariant& kinds) = 0;
  virtual int Count() const = 0;
  /// Copies the selected object at a 0-based index into the holder. \throws HostError.
  virtual void GetItem(int index, ICadObj& holder) const = 0;
  /// Drawing position of the selected object. \throws HostError.
  virtual int GetItemPosition(int index) const = 0;
};

}  // namespace parvex::host
