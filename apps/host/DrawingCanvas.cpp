/*
 * Shows a drawing document in a Qt widget where the user pans, zooms, clicks and drags selection
 * windows. Code can ask for one object (Pick) or a set (SelectWindow): Wait runs a nested event
 * loop until the user answers or cancels. Drawing goes to an offscreen image that is reused while
 * the view and the document revision are unchanged. When renders are slow, pans and zooms move the
 * old image and redraw only after a pause. Selection, hover preview and marks are painted over it
 * on every paint.
 */
#include "DrawingCanvas.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <cmath>

#include "ObjectShapes.h"
#include "drawing/AciColours.h"

namespace parvex::desktop {

using drawing::AciColour;
using drawing::CanvasBackground;

namespace {

/// A render slower than this makes pans and zooms move the last image until the user pauses.
constexpr double kFastRenderMs = 25;
/// How long the user must pause before the view is rendered anew.
constexpr int kSettleMs = 120;
/// A left drag shorter than this is a click.
constexpr double kClickPixels = 4;

QColor HighlightColour(int mode) {
  // Modes 1 to 255 are indices into the AciColour table; any other mode, including 0 and
  // negatives, gives a fixed orange.
  if (mode >= 1 && mode <= 255) return AciColour(mode);
  return QColor(255, 140, 0);
}

const QColor kSelectionColour(0, 200, 255);
/// How opaque the tint of a marked area is: the drawing beneath stays readable.
constexpr int kMarkTintAlpha = 60;

/// Tints the inside of a marked area, so that the area stands out from outlines of the same
/// colour around it.
void TintArea(QPainter& painter, const drawing::ObjectData& object, const ViewTransform& view,
              QColor colour) {
  if (!IsArea(object)) return;
  QPainterPath area;
  // All rings go into one path, so odd-even filling lets a hole cut out of the outer ring it lies
  // in.
  area.setFillRule(Qt::OddEvenFill);
  const auto add = [&](const drawing::Path& ring) {
    if (ring.size() < 3) return;
    QPolygonF polygon;
    polygon.reserve(static_cast<int>(ring.size()));
    for (const drawing::Vertex& v : ring) polygon << view.ToScreen(v);
    area.addPolygon(polygon);
    area.closeSubpath();
  };
  // An object without outer rings is filled from its single path; holes are used only together
  // with outers.
  if (object.outers.empty()) {
    add(object.path);
  } else {
    for (const drawing::Path& ring : object.outers) add(ring);
    for (const drawing::Path& ring : object.holes) add(ring);
  }
  colour.setAlpha(kMarkTintAlpha);
  painter.fillPath(area, colour);
}

}  // namespace

DrawingCanvas::DrawingCanvas(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(200, 150);
  settle_timer_.setSingleShot(true);
  settle_timer_.setInterval(kSettleMs);
  // Clearing interacting_ makes the next paint render the cache anew instead of moving the old
  // image.
  connect(&settle_timer_, &QTimer::timeout, this, [this] {
    interacting_ = false;
    update();
  });
}

// Ending a pending pick quits Wait's loop, whose QPointer check then finds the canvas gone.
DrawingCanvas::~DrawingCanvas() { CancelInteraction(); }

void DrawingCanvas::SetDocument(std::shared_ptr<drawing::Document> document) {
  // A new document cancels any pending pick and resets all per-document state: summary, cache,
  // marks, selection, hidden layers and fit.
  CancelInteraction();
  document_ = std::move(document);
  // The document builds its R-tree on the first region query: do it now rather than on the
  // user's first zoom.
  if (document_) document_->ObjectsMeeting(host::RegionBounds{});
  summary_valid_ = false;
  cache_valid_ = false;
  marks_.clear();
  selection_.clear();
  hidden_layers_.clear();
  fitted_ = false;
  ZoomToExtent();
}

const DrawingSummary& DrawingCanvas::Summary() {
  if (!document_) {
    summary_ = DrawingSummary{};
    summary_valid_ = false;
    return summary_;
  }
  // The summary is recomputed only when the document's revision has moved on, so edits invalidate
  // it without an explicit call.
  if (!summary_valid_ || summary_.revision != document_->Revision()) {
    summary_ = Summarise(*document_);
    summary_valid_ = true;
  }
  return summary_;
}

void DrawingCanvas::SetView(const ViewTransform& view) {
  view_ = view;
  // The size always comes from the widget, never from the view passed in.
  view_.size = size();
  ViewMoved();
}

void DrawingCanvas::ZoomToExtent() {
  view_.size = size();
  if (const auto& extent = Summary().extent) view_.Fit(*extent);
  // A fit made while hidden or without size does not count: FitOnceShown repeats it on the first
  // paint or resize with a real size.
  fitted_ = width() > 0 && height() > 0 && isVisible();
  ViewMoved();
}

void DrawingCanvas::FitOnceShown() {
  if (fitted_ || !isVisible() || width() <= 0 || height() <= 0) return;
  view_.size = size();
  if (const auto& extent = Summary().extent) view_.Fit(*extent);
  fitted_ = true;
}

void DrawingCanvas::ZoomToRegion(const host::RegionBounds& region) {
  view_.size = size();
  view_.Fit(region, 0.1);
  // Marking the view as fitted keeps the first showing from replacing this zoom with the full
  // extent.
  fitted_ = true;
  ViewMoved();
}

void DrawingCanvas::SetLayerVisible(int layer, bool visible) {
  if (layer < 0) return;
  // hidden_layers_ grows only when a layer is hidden. Layers past its end count as visible, so
  // showing them needs no entry.
  if (layer >= static_cast<int>(hidden_layers_.size())) {
    if (visible) return;
    hidden_layers_.resize(layer + 1, 0);
  }
  // An unchanged state keeps the cached image.
  if (static_cast<bool>(hidden_layers_[layer]) == !visible) return;
  hidden_layers_[layer] = visible ? 0 : 1;
  cache_valid_ = false;
  update();
}

bool DrawingCanvas::IsLayerVisible(int layer) const {
  // Negative layer numbers always count as visible.
  return layer < 0 || layer >= static_cast<int>(hidden_layers_.size()) || !hidden_layers_[layer];
}

void DrawingCanvas::Mark(const drawing::ObjectData& object, int mode) {
  marks_.emplace_back(object, mode);
  update();
}

void DrawingCanvas::ClearMarks() {
  if (marks_.empty()) return;
  marks_.clear();
  update();
}

void DrawingCanvas::SetSelection(std::vector<int> positions) {
  selection_ = std::move(positions);
  update();
}

void DrawingCanvas::Invalidate() {
  cache_valid_ = false;
  update();
}

HitFilter DrawingCanvas::Filter(const host::EnumSetVariant& kinds) {
  HitFilter filter;
  filter.hidden_layers = hidden_layers_;
  filter.kinds = kinds;
  filter.text_reach = Summary().text_reach;
  return filter;
}

std::optional<int> DrawingCanvas::ObjectAt(const QPointF& screen,
                                           const host::EnumSetVariant& kinds) {
  if (!document_) return std::nullopt;
  // The pick reach is kPickPixels turned into drawing units: for example, 10 pixels at a scale of
  // 2 pixels per unit reach 5 units.
  return FindObjectAt(*document_, view_.ToDrawing(screen), kPickPixels / view_.scale,
                      Filter(kinds));
}

std::vector<int> DrawingCanvas::ObjectsAtPoint(const QPointF& screen,
                                               const host::EnumSetVariant& kinds) {
  if (!document_) return {};
  return ObjectsAt(*document_, view_.ToDrawing(screen), kPickPixels / view_.scale, Filter(kinds));
}

std::optional<int> DrawingCanvas::ChooseAmong(const std::vector<int>& candidates,
                                              const QPointF& at) {
  QMenu menu(this);
  QPointer<DrawingCanvas> self(this);
  // At most kMaxPickChoices candidates are offered in the menu.
  const int shown = std::min(static_cast<int>(candidates.size()), kMaxPickChoices);
  for (int i = 0; i < shown; ++i) {
    const drawing::ObjectData* object = document_->ObjectAt(candidates[i]);
    const drawing::LayerData* layer_data = document_->LayerAt(object->layer);
    const QString layer = layer_data ? layer_data->name : QString::number(object->layer);
    const QString name = object->name.isEmpty() ? tr("(no name)") : object->name.Get();
    QAction* action = menu.addAction(tr("%1: %2").arg(layer, name));
    action->setData(candidates[i]);
  }
  // Hovering an entry previews that object with a tint and a thick outline.
  connect(&menu, &QMenu::hovered, this, [this](QAction* action) {
    preview_ = action->data().toInt();
    update();
  });
  QAction* chosen = menu.exec(mapToGlobal(at.toPoint()));
  // menu.exec runs its own event loop, during which the canvas may be deleted; then nothing of it
  // is touched.
  if (!self) return std::nullopt;
  preview_.reset();
  update();
  if (chosen == nullptr) return std::nullopt;
  return chosen->data().toInt();
}

std::vector<int> DrawingCanvas::ObjectsInRectangle(const QRectF& screen,
                                                   const host::EnumSetVariant& kinds) {
  if (!document_) return {};
  const drawing::Vertex a = view_.ToDrawing(screen.topLeft());
  const drawing::Vertex b = view_.ToDrawing(screen.bottomRight());
  // The two corners are sorted into a min/max box, whichever way the screen and drawing y axes
  // run.
  const host::RegionBounds band{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                std::max(a.y, b.y)};
  return ObjectsInside(*document_, band, Filter(kinds));
}

std::optional<int> DrawingCanvas::Pick(const host::EnumSetVariant& kinds) {
  // A request while another pick or selection is pending, or with no document, returns nothing at
  // once.
  if (mode_ != Mode::kNormal || !document_) return std::nullopt;
  pick_result_.reset();
  if (!Wait(Mode::kPick, kinds)) return std::nullopt;
  // std::exchange hands over the result and leaves the member empty for the next request.
  return std::exchange(pick_result_, std::nullopt);
}

std::vector<int> DrawingCanvas::SelectWindow(const host::EnumSetVariant& kinds) {
  if (mode_ != Mode::kNormal || !document_) return {};
  select_result_.clear();
  if (!Wait(Mode::kSelect, kinds)) return {};
  return std::exchange(select_result_, {});
}

// Blocks the caller in a nested loop until FinishInteraction quits it. The result is false only
// when the canvas was destroyed meanwhile; a cancel returns true with the results cleared.
bool DrawingCanvas::Wait(Mode mode, const host::EnumSetVariant& kinds) {
  QPointer<DrawingCanvas> self(this);
  mode_ = mode;
  wanted_kinds_ = kinds;
  setCursor(Qt::CrossCursor);
  setFocus(Qt::OtherFocusReason);
  // Esc ends the wait wherever the keyboard is.
  qApp->installEventFilter(this);
  QEventLoop loop;
  loop_ = &loop;
  loop.exec();
  if (!self) return false;
  qApp->removeEventFilter(this);
  loop_ = nullptr;
  return true;
}

bool DrawingCanvas::eventFilter(QObject* watched, QEvent* event) {
  // The filter acts only while a pick or selection is waiting.
  if (mode_ == Mode::kNormal) return QWidget::eventFilter(watched, event);
  // Esc in an open menu (the pick's own) closes only the menu.
  if (event->type() == QEvent::KeyPress && QApplication::activePopupWidget() == nullptr &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    CancelInteraction();
    emit StatusMessage(tr("Cancelled"));
    return true;
  }
  // The window that asked for the pick waits for its answer inside this loop: it may not go
  // away under its own feet. Its close only ends the pick; a second close closes it. Dialogs,
  // menus and other popups close as usual.
  auto* other = qobject_cast<QWidget*>(watched);
  if (event->type() == QEvent::Close && other != nullptr && other->isWindow() &&
      other->windowType() == Qt::Window && other != window()) {
    event->ignore();
    CancelInteraction();
    emit StatusMessage(tr("Cancelled: close the window again once it has finished"));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void DrawingCanvas::CancelInteraction() {
  if (mode_ == Mode::kNormal) return;
  // Both results are cleared before finishing, so a cancelled Pick or SelectWindow returns
  // nothing.
  pick_result_.reset();
  select_result_.clear();
  FinishInteraction();
}

void DrawingCanvas::FinishInteraction() {
  mode_ = Mode::kNormal;
  wanted_kinds_.clear();
  band_active_ = false;
  press_at_.reset();
  unsetCursor();
  // loop_ is set only while Wait runs, so finishing outside a wait quits nothing.
  if (loop_) loop_->quit();
  update();
}

void DrawingCanvas::RenderCache() {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  // The image is reallocated only when its pixel size changes: for example, 800x600 at ratio 1.5
  // needs 1200x900 pixels.
  if (cache_.size() != pixels) cache_ = QImage(pixels, QImage::Format_RGB32);
  cache_.setDevicePixelRatio(ratio);
  cache_.fill(CanvasBackground());
  QElapsedTimer timer;
  timer.start();
  if (document_) {
    QPainter painter(&cache_);
    RenderOptions options;
    options.hidden_layers = hidden_layers_;
    options.text_reach = Summary().text_reach;
    options.extent = Summary().extent;
    last_stats_ = DrawingRenderer::Render(painter, *document_, view_, options);
  } else {
    last_stats_ = RenderStats{};
  }
  // This duration decides whether later pans and zooms move the old image or render anew.
  last_render_ms_ = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  // The view and revision are kept so that paintEvent can tell whether the image still shows the
  // current state.
  cache_view_ = view_;
  cache_revision_ = document_ ? document_->Revision() : 0;
  cache_valid_ = true;
}

void DrawingCanvas::paintEvent(QPaintEvent*) {
  view_.size = size();
  FitOnceShown();
  const bool current = cache_valid_ && cache_view_ == view_ && !cache_.isNull() &&
                       cache_revision_ == (document_ ? document_->Revision() : 0);
  QPainter painter(this);
  if (current) {
    painter.drawImage(0, 0, cache_);
  } else if (interacting_ && last_render_ms_ > kFastRenderMs && !cache_.isNull() && cache_valid_) {
    // Move the last image to where the new view puts it; render once the user pauses.
    painter.fillRect(rect(), CanvasBackground());
    // Example: after zooming from 2 to 4 pixels per unit, k is 2. The cache's top-left drawing
    // point is placed where the new view shows it, and the image is drawn at double size.
    const double k = view_.scale / cache_view_.scale;
    const drawing::Vertex origin = cache_view_.ToDrawing(QPointF(0, 0));
    painter.save();
    painter.translate(view_.ToScreen(origin));
    painter.scale(k, k);
    painter.drawImage(0, 0, cache_);
    painter.restore();
    // Each moved frame restarts the timer, so the full render waits until a pause of kSettleMs.
    settle_timer_.start();
  } else {
    RenderCache();
    painter.drawImage(0, 0, cache_);
  }

  // Overlays are drawn over the image on every paint, so changing them never needs a new render.
  if (document_) {
    for (int position : selection_) {
      if (const drawing::ObjectData* o = document_->ObjectAt(position)) {
        DrawingRenderer::DrawHighlight(painter, *o, view_, kSelectionColour, 2);
      }
    }
  }
  if (preview_ && document_) {
    if (const drawing::ObjectData* o = document_->ObjectAt(*preview_)) {
      TintArea(painter, *o, view_, kSelectionColour);
      DrawingRenderer::DrawHighlight(painter, *o, view_, kSelectionColour, 3);
    }
  }
  // Only the last mark is tinted: the object shown now (an operation may mark thousands).
  if (!marks_.empty())
    TintArea(painter, marks_.back().first, view_, HighlightColour(marks_.back().second));
  for (const auto& [object, mode] : marks_) {
    DrawingRenderer::DrawHighlight(painter, object, view_, HighlightColour(mode), 3);
  }
  // The band appears only once the drag has moved at least kClickPixels.
  if (band_active_ && press_at_) {
    QPen pen(QColor(255, 255, 255), 1, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(QColor(0, 200, 255, 40));
    painter.drawRect(QRectF(*press_at_, band_end_).normalized());
  }
}

void DrawingCanvas::resizeEvent(QResizeEvent*) {
  view_.size = size();
  FitOnceShown();
  // A resize is followed by a paint event, which renders at the new size.
  cache_valid_ = false;
}

void DrawingCanvas::ViewMoved() {
  update();
  emit ViewChanged();
}

void DrawingCanvas::mousePressEvent(QMouseEvent* event) {
  last_mouse_ = event->position();
  // The right press is remembered so that its release can tell a click, which cancels a wait, from
  // a panning drag.
  if (event->button() == Qt::RightButton) right_press_at_ = event->position();
  // Middle and right buttons always pan; the left button pans while Space is held.
  if (event->button() == Qt::MiddleButton || event->button() == Qt::RightButton ||
      (event->button() == Qt::LeftButton && space_down_)) {
    panning_ = true;
    setCursor(Qt::ClosedHandCursor);
    return;
  }
  if (event->button() == Qt::LeftButton) {
    press_at_ = event->position();
    band_end_ = event->position();
    band_active_ = false;
  }
}

void DrawingCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  if (document_) {
    const drawing::Vertex v = view_.ToDrawing(at);
    emit CursorMoved(v.x, v.y);
  }
  if (panning_) {
    interacting_ = true;
    view_.Pan(at - last_mouse_);
    last_mouse_ = at;
    ViewMoved();
    return;
  }
  last_mouse_ = at;
  // In pick mode a left drag forms no band, so its release is handled as a click.
  if (press_at_ && (event->buttons() & Qt::LeftButton) && mode_ != Mode::kPick) {
    band_end_ = at;
    if (!band_active_ && QLineF(*press_at_, at).length() >= kClickPixels) band_active_ = true;
    if (band_active_) update();
  }
}

void DrawingCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && right_press_at_) {
    const bool click = QLineF(*right_press_at_, event->position()).length() < kClickPixels;
    right_press_at_.reset();
    if (click && mode_ != Mode::kNormal) {
      // A right click ends a pick or a selection, as Esc does; a right drag only pans.
      panning_ = false;
      CancelInteraction();
      emit StatusMessage(tr("Cancelled"));
      return;
    }
  }
  // A Space-pan left press sets no press_at_, so its release ends the pan here; a plain left click
  // falls through.
  if (panning_ && (event->button() != Qt::LeftButton || !press_at_)) {
    panning_ = false;
    if (mode_ == Mode::kNormal) {
      unsetCursor();
    } else {
      setCursor(Qt::CrossCursor);
    }
    settle_timer_.start();
    return;
  }
  if (event->button() != Qt::LeftButton || !press_at_) return;
  const QPointF press = *press_at_;
  const bool band = band_active_;
  press_at_.reset();
  band_active_ = false;

  // In select mode a band answers the waiting SelectWindow; in normal mode it replaces the
  // selection.
  if (band) {
    const std::vector<int> inside =
        ObjectsInRectangle(QRectF(press, event->position()).normalized(), wanted_kinds_);
    if (mode_ == Mode::kSelect) {
      select_result_ = inside;
      selection_ = inside;
      FinishInteraction();
    } else if (mode_ == Mode::kNormal) {
      SetSelection(inside);
      emit StatusMessage(tr("%n object(s) selected", nullptr, static_cast<int>(inside.size())));
    }
    update();
    return;
  }

  if (mode_ == Mode::kPick) {
    const std::vector<int> under = ObjectsAtPoint(event->position(), wanted_kinds_);
    std::optional<int> picked;
    // One object under the cursor is taken at once. Several open a menu to choose from. None keeps
    // the pick waiting for another click.
    if (under.size() == 1) {
      picked = under.front();
    } else if (under.size() > 1) {
      QPointer<DrawingCanvas> self(this);
      picked = ChooseAmong(under, event->position());
      // The menu's loop may have ended the pick (Esc elsewhere, the canvas gone).
      if (!self || mode_ != Mode::kPick) return;
    }
    if (picked) {
      pick_result_ = picked;
      FinishInteraction();
    } else {
      emit StatusMessage(under.empty() ? tr("No object of the wanted kind there")
                                       : tr("Nothing chosen: click again"));
    }
    return;
  }
  // Only select and normal modes get here: the object found at the cursor decides.
  const std::optional<int> found = ObjectAt(event->position(), wanted_kinds_);
  switch (mode_) {
    case Mode::kPick:
      break;
    case Mode::kSelect:
      if (found) {
        select_result_ = {*found};
        selection_ = {*found};
        FinishInteraction();
      } else {
        emit StatusMessage(tr("Drag a window around the objects, or press Esc"));
      }
      break;
    case Mode::kNormal:
      SetSelection(found ? std::vector<int>{*found} : std::vector<int>{});
      emit ObjectClicked(found);
      break;
  }
}

void DrawingCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    ZoomToExtent();
    return;
  }
  QWidget::mouseDoubleClickEvent(event);
}

void DrawingCanvas::wheelEvent(QWheelEvent* event) {
  // One wheel notch is 120 units, and each step zooms by 1.25 about the cursor. Two notches give
  // 1.5625; negative steps zoom out.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0) return;
  interacting_ = true;
  view_.size = size();
  view_.ZoomAbout(event->position(), std::pow(1.25, steps));
  // A wheel zoom counts as a chosen view, so the first showing will not fit the extent over it.
  fitted_ = true;
  ViewMoved();
  settle_timer_.start();
}

void DrawingCanvas::keyPressEvent(QKeyEvent* event) {
  // Esc undoes one thing, in this order: a waiting pick or selection, then a band being dragged,
  // then the selection itself.
  if (event->key() == Qt::Key_Escape) {
    if (mode_ != Mode::kNormal) {
      CancelInteraction();
      emit StatusMessage(tr("Cancelled"));
    } else if (band_active_) {
      band_active_ = false;
      press_at_.reset();
      update();
    } else {
      SetSelection({});
      emit ObjectClicked(std::nullopt);
    }
    return;
  }
  // Auto-repeats are ignored, so holding Space sets the flag once.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    space_down_ = true;
    return;
  }
  QWidget::keyPressEvent(event);
}

void DrawingCanvas::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    space_down_ = false;
    // A pan started with Space and left ends when Space is released; one made with the middle or
    // right button goes on until that button is released.
    if (panning_ && !(QGuiApplication::mouseButtons() & (Qt::MiddleButton | Qt::RightButton))) {
      panning_ = false;
      unsetCursor();
      settle_timer_.start();
    }
    return;
  }
  QWidget::keyReleaseEvent(event);
}

void DrawingCanvas::hideEvent(QHideEvent* event) {
  // A pick nobody can answer any more ends as cancelled (a minimised window comes back).
  if (!event->spontaneous()) CancelInteraction();
  QWidget::hideEvent(event);
}

}  // namespace parvex::desktop
