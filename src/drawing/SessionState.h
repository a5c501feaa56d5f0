#pragma once

#include <memory>

#include "drawing/Document.h"
#include "drawing/ViewerCallbacks.h"

namespace parvex::drawing {

/// What the host objects of one open drawing share: the document and the viewer.
struct SessionState {
  std::shared_ptr<Document> document;
  ViewerCallbacks viewer;

  /// \throws host::HostError naming the index when no layer has it.
  const LayerData& LayerOrThrow(int index) const;
};

}  // namespace parvex::drawing
