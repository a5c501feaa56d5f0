#pragma once

#include <memory>

#include "drawing/SessionState.h"
#include "host/CadLayerManagerMC.h"

namespace parvex::drawing {

/// The drawing's layers. Layer "0" at index 0 always exists; user layers start at 1. Indices
/// never change; a deleted layer's index stays unused.
class LayerManager : public host::CadLayerManagerMC {
 public:
  explicit LayerManager(std::shared_ptr<SessionState> state) : state_(std::move(state)) {}
  int LayerCount() const override;
  int FindLayer(const QString& name) const override;
  host::Ref<host::Layer> GetLayer(int index) const override;
  /// \throws host::HostError for an empty name.
  int AddLayer(const QString& name, int colour) override;
  void DeleteLayer(int index, int mode) override;

 private:
  std::shared_ptr<SessionState> state_;
};

/// Adds a layer or finds the one of that name. \throws host::HostError for an empty name.
int AddLayerTo(Document& document, const QString& name, int colour);

}  // namespace parvex::drawing
