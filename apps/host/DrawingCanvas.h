#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "DrawingRenderer.h"
#include "DrawingSummary.h"
#include "ObjectHitTest.h"
#include "ViewTransform.h"
#include "drawing/Document.h"

class QEventLoop;

namespace parvex::desktop {

/// The drawing on screen: pan (middle or right drag, or space and left drag), zoom (wheel, about
/// the cursor), click to select an object, left drag for a window selection, highlights for
/// marked objects, and the interactive pick and window selection that the module asks for. A
/// waiting pick or selection ends as cancelled by Esc, pressed in any window of the program (the
/// keyboard is often still with the module's window), or by a right click that does not drag.
/// While it waits, another window of the program cannot be closed (the module's window waits for
/// the answer inside the loop): closing it ends the wait as cancelled and leaves it open. A pick
/// click on several objects of the wanted kinds (a parcel under an old parcel's area, a building
/// or a boundary piece) offers them in a menu, the one a plain click finds first, each shown
/// highlighted while the mouse is on its entry; leaving the menu without a choice keeps waiting.
///
/// The drawing is rendered into an image only when the view, the drawing or the visible layers
/// changed; while the user pans or zooms a drawing that takes long to render, the last image is
/// moved and scaled instead and rendered anew once the user pauses.
class DrawingCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit DrawingCanvas(QWidget* parent = nullptr);
  ~DrawingCanvas() override;

  /// Shows another drawing (null: none): marks, selection and hidden layers are cleared and the
  /// view zooms to the drawing's extent.
  void SetDocument(std::shared_ptr<drawing::Document> document);
  std::shared_ptr<drawing::Document> Document() const { return document_; }

  /// The summary of the drawing at its current revision (recomputed when the drawing changed).
  const DrawingSummary& Summary();

  const ViewTransform& View() const { return view_; }
  void SetView(const ViewTransform& view);
  void ZoomToExtent();
  /// Shows a region of the drawing whole, with a margin; a region without area is centred at
  /// the current scale.
  void ZoomToRegion(const host::RegionBounds& region);

  void SetLayerVisible(int layer, bool visible);
  bool IsLayerVisible(int layer) const;

  /// Highlights an object (a copy of it) in the colour of `mode` (a colour index; others give
  /// the default highlight colour): its lines drawn broad; the inside of the area marked last
  /// is tinted as well.
  void Mark(const drawing::ObjectData& object, int mode);
  void ClearMarks();
  int MarkCount() const { return static_cast<int>(marks_.size()); }

  /// The user's current selection (drawing positions).
  const std::vector<int>& Selection() const { return selection_; }
  void SetSelection(std::vector<int> positions);

  /// The drawing changed behind the canvas's back: render again.
  void Invalidate();

  /// The object under a point of the canvas (logical pixels) among the wanted kinds (empty:
  /// every kind) on visible layers.
  std::optional<int> ObjectAt(const QPointF& screen, const host::EnumSetVariant& kinds = {});
  /// Every object under a point of the canvas among the wanted kinds, in the order of
  /// `ObjectsAt` (the first is the one `ObjectAt` finds).
  std::vector<int> ObjectsAtPoint(const QPointF& screen, const host::EnumSetVariant& kinds = {});
  /// The positions of the objects wholly inside a rectangle of the canvas.
  std::vector<int> ObjectsInRectangle(const QRectF& screen, const host::EnumSetVariant& kinds = {});

  /// Waits, in a local event loop, for the user to click an object of the wanted kinds; none
  /// when the user pressed Esc, right-clicked or the canvas went away. Refused (none) while
  /// another pick or selection is waiting.
  std::optional<int> Pick(const host::EnumSetVariant& kinds);
  /// Waits, in a local event loop, for the user to drag a window (or click one object); the
  /// positions of the wanted kinds inside it, empty when the user pressed Esc or right-clicked.
  std::vector<int> SelectWindow(const host::EnumSetVariant& kinds);
  /// Ends a waiting pick or selection as cancelled.
  void CancelInteraction();
  bool IsWaiting() const { return mode_ != Mode::kNormal; }

  /// Duration of the last full render and what it drew.
  double LastRenderMilliseconds() const { return last_render_ms_; }
  const RenderStats& LastRenderStats() const { return last_stats_; }

  /// Pick tolerance in pixels.
  static constexpr double kPickPixels = 5;
  /// Most objects a pick's menu offers.
  static constexpr int kMaxPickChoices = 12;

 signals:
  /// The user clicked: the object found there, or none.
  void ObjectClicked(std::optional<int> position);
  /// A short message for the status bar.
  void StatusMessage(const QString& message);
  /// The drawing coordinates under the mouse.
  void CursorMoved(double x, double y);
  void ViewChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Mode { kNormal, kPick, kSelect };

  HitFilter Filter(const host::EnumSetVariant& kinds);
  /// Fits the drawing into the view the first time the canvas has a size on screen.
  void FitOnceShown();
  void RenderCache();
  void ViewMoved();
  /// Runs the local event loop of a pick or selection; false when the canvas went away.
  bool Wait(Mode mode, const host::EnumSetVariant& kinds);
  void FinishInteraction();
  void EndBand(const QPointF& end);
  /// The object the user means among several under a pick click: a menu at `at`; none when the
  /// user leaves it.
  std::optional<int> ChooseAmong(const std::vector<int>& candidates, const QPointF& at);

  std::shared_ptr<drawing::Document> document_;
  DrawingSummary summary_;
  bool summary_valid_ = false;
  ViewTransform view_;
  bool fitted_ = false;  ///< the view was fitted to a drawing once it had a size
  std::vector<char> hidden_layers_;

  QImage cache_;
  ViewTransform cache_view_;
  quint64 cache_revision_ = 0;
  bool cache_valid_ = false;
  double last_render_ms_ = 0;
  RenderStats last_stats_;
  bool interacting_ = false;
  QTimer settle_timer_;

  std::vector<std::pair<drawing::ObjectData, int>> marks_;
  std::vector<int> selection_;
  std::optional<int> preview_;  ///< the entry of a pick's menu the mouse is on

  Mode mode_ = Mode::kNormal;
  host::EnumSetVariant wanted_kinds_;
  QEventLoop* loop_ = nullptr;
  std::optional<int> pick_result_;
  std::vector<int> select_result_;

  bool panning_ = false;
  bool space_down_ = false;
  QPointF last_mouse_;
  std::optional<QPointF> right_press_at_;  ///< right press that may become a click or a pan
  std::optional<QPointF> press_at_;        ///< left press that may become a click or a band
  bool band_active_ = false;
  QPointF band_end_;
};

}  // namespace parvex::desktop
