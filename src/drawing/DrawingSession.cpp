/*
 * Opens a drawing session. `Open` refuses a null document; the private constructor then builds one
 * SessionState and hands it to the host, layer manager and selection set, so all three share the
 * same document and viewer callbacks. The accessors return the same instances on every call.
 * `Viewer` returns a reference into the shared state, so callbacks installed there reach every
 * host object.
 */
#include "drawing/DrawingSession.h"

#include "drawing/DrawingHost.h"
#include "drawing/DrawingMath.h"
#include "drawing/DrawingTexts.h"
#include "drawing/LayerManager.h"
#include "drawing/SelectionSet.h"
#include "drawing/SessionState.h"

namespace parvex::drawing {

std::shared_ptr<DrawingSession> DrawingSession::Open(std::shared_ptr<Document> document) {
  if (!document) throw host::HostError(text::kNoDrawingToOpen);
  // `new` is needed because the constructor is private, which `make_shared` cannot reach.
  return std::shared_ptr<DrawingSession>(new DrawingSession(std::move(document)));
}

// `state_` is declared first, so it is built before the members that take it.
DrawingSession::DrawingSession(std::shared_ptr<Document> document)
    : state_(std::make_shared<SessionState>(SessionState{std::move(document), {}})),
      host_(std::make_shared<DrawingHost>(state_)),
      layers_(std::make_shared<LayerManager>(state_)),
      math_(std::make_shared<DrawingMath>()),
      selection_(std::make_shared<drawing::SelectionSet>(state_)) {}

host::Ref<host::CadSObj> DrawingSession::Main() const { return host_; }
host::Ref<host::CadLayerManagerMC> DrawingSession::Layers() const { return layers_; }
host::Ref<host::CadMath> DrawingSession::Math() const { return math_; }
host::Ref<host::CadSelectionSet> DrawingSession::SelectionSet() const { return selection_; }
std::shared_ptr<Document> DrawingSession::Doc() const { return state_->document; }
ViewerCallbacks& DrawingSession::Viewer() { return state_->viewer; }

}  // namespace parvex::drawing
