#pragma once

#include <QString>

#include "host/HostTypes.h"

namespace parvex::host {

/// The layers of the drawing, by index and by name. Indices are stable; a deleted layer leaves
/// its index unused.
class CadLayerManagerMC {
 public:
  virtual ~CadLayerManagerMC() = default;
  /// One more than the highest index in use; `GetLayer` fails for an unused index below it.
  virtual int LayerCount() const = 0;
  /// Index of the layer with exactly this name, -1 when there is none.
  virtual int FindLayer(const QString& name) const = 0;
  /// \throws HostError for an unused index.
  virtual Ref<Layer> GetLayer(int index) const = 0;
  /// Adds a layer and returns its index; an existing name returns the existing index.
  virtual int AddLayer(const QString& name, int colour) = 0;
  /// Removes a layer and every object on it. \throws HostError for an unused index or layer 0.
  virtual void DeleteLayer(int index, int mode) = 0;
};

}  // namespace parvex::host
