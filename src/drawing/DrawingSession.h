#pragma once

#include <memory>

#include "drawing/Document.h"
#include "drawing/ViewerCallbacks.h"
#include "host/HostTypes.h"

namespace parvex::drawing {

struct SessionState;
class DrawingHost;

/// The four host objects of one open drawing, as the module receives them, over a shared
/// document. Programs and tests open a session, install the viewer callbacks they need and hand
/// `Main()`, `Layers()`, `Math()` and `SelectionSet()` to the module. The host objects keep the
/// document alive on their own.
class DrawingSession {
 public:
  /// \throws host::HostError for a null document.
  static std::shared_ptr<DrawingSession> Open(std::shared_ptr<Document> document);

  host::Ref<host::CadSObj> Main() const;
  host::Ref<host::CadLayerManagerMC> Layers() const;
  host::Ref<host::CadMath> Math() const;
  host::Ref<host::CadSelectionSet> SelectionSet() const;
  /// The main object as the engine's own class (scan depth and the like).
  std::shared_ptr<DrawingHost> Host() const { return host_; }
  std::shared_ptr<Document> Doc() const;
  ViewerCallbacks& Viewer();

 private:
  explicit DrawingSession(std::shared_ptr<Document> document);
  std::shared_ptr<SessionState> state_;
  std::shared_ptr<DrawingHost> host_;
  host::Ref<host::CadLayerManagerMC> layers_;
  host::Ref<host::CadMath> math_;
  host::Ref<host::CadSelectionSet> selection_;
};

}  // namespace parvex::drawing
