/*
 * A main window that holds one drawing session at a time and wires it to the canvas, the layer and
 * object dock panels and the status bar. ShowDocument replaces the session and resets the saved
 * and synced revisions. It also installs viewer callbacks through which the module's picks, window
 * selections, marks, zooms and progress come back to this window. A timer polls the document's
 * revision, and SyncWithDrawing refreshes the canvas, layer rows, selection, object panel and
 * title only when that revision moved. A drawing counts as modified while its revision differs
 * from the one recorded at the last full save.
 */
#include "HostWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>

#include "DrawingCanvas.h"
#include "LayerPanel.h"
#include "ObjectInfoPanel.h"
#include "PluginLauncher.h"
#include "ProgressDisplay.h"
#include "common/Error.h"
#include "data/Instance.h"
#include "data/TDM.h"
#include "drawing/DrawingSession.h"
#include "drawing/formats/DrawingFile.h"
#include "report/Report.h"
#include "report/WriteReport.h"
#include "settings/ProjectCrs.h"

namespace parvex::desktop {

namespace {

/// Plug-in menu texts as the users know them.
const QString kPluginMenu = QStringLiteral("Eklentiler");
// Used both as the plug-in menu entry and as the name in the running, close-first and failure
// messages.
const QString kPluginName = QStringLiteral("Parvex Kadastro Güncelleme");

// Offered by OpenFromDialog; every readable format is listed, plus a catch-all.
const QString kOpenFilter = QStringLiteral(
    "Drawings (*.gpkg *.geojson *.json *.dxf *.shp);;GeoPackage (*.gpkg);;GeoJSON (*.geojson "
    "*.json);;DXF (*.dxf);;Shapefile (*.shp);;All files (*)");
// SaveFromDialog picks a missing extension by looking for these "*.ext" patterns in the chosen
// filter, so they must stay in the filter texts.
const QString kSaveFilter = QStringLiteral(
    "GeoPackage (*.gpkg);;GeoJSON (*.geojson);;DXF, without names and tags (*.dxf);;Shapefile, "
    "without layer colours (*.shp)");

/// A file that keeps everything of a drawing (names, tags, positions).
bool KeepsEverything(const QString& path) {
  // Only GeoPackage and GeoJSON count. A path whose format FormatOfPath rejects with FileError
  // counts as not keeping everything, so a save to it is treated as an export.
  try {
    const drawing::FileFormat format = drawing::FormatOfPath(path);
    return format == drawing::FileFormat::kGeoPackage || format == drawing::FileFormat::kGeoJson;
  } catch (const drawing::FileError&) {
    return false;
  }
}

// Period of the revision poll; a poll that finds the revision unchanged does nothing.
constexpr int kSyncIntervalMs = 400;

}  // namespace

// The canvas and panels are created before BuildMenus, because the View menu binds to canvas_ and
// to the panels' toggle actions.
HostWindow::HostWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("parvexHost"));
  canvas_ = new DrawingCanvas(this);
  setCentralWidget(canvas_);

  layer_panel_ = new LayerPanel(this);
  addDockWidget(Qt::LeftDockWidgetArea, layer_panel_);
  info_panel_ = new ObjectInfoPanel(this);
  addDockWidget(Qt::RightDockWidgetArea, info_panel_);

  prompt_label_ = new QLabel(this);
  prompt_label_->setStyleSheet(QStringLiteral("font-weight: bold"));
  statusBar()->addWidget(prompt_label_, 1);
  progress_ = new ProgressDisplay(this);
  statusBar()->addPermanentWidget(progress_);
  coordinates_label_ = new QLabel(this);
  coordinates_label_->setMinimumWidth(260);
  statusBar()->addPermanentWidget(coordinates_label_);

  BuildMenus();

  // A check box toggled in the layer panel goes straight to the canvas; the panel's initial check
  // states come from the canvas through SyncWithDrawing.
  connect(layer_panel_, &LayerPanel::VisibilityChanged, canvas_, &DrawingCanvas::SetLayerVisible);
  connect(canvas_, &DrawingCanvas::ObjectClicked, this,
          [this](std::optional<int> position) { ShowObject(position); });
  connect(canvas_, &DrawingCanvas::StatusMessage, this,
          [this](const QString& message) { statusBar()->showMessage(message, 4000); });
  connect(canvas_, &DrawingCanvas::CursorMoved, this, [this](double x, double y) {
    const QLocale locale;
    coordinates_label_->setText(
        tr("X %1  Y %2").arg(locale.toString(x, 'f', 2), locale.toString(y, 'f', 2)));
  });
  sync_timer_.setInterval(kSyncIntervalMs);
  connect(&sync_timer_, &QTimer::timeout, this, &HostWindow::SyncWithDrawing);
  sync_timer_.start();

  // Starts with an empty, untitled document, so a session exists from the end of construction
  // onward.
  ShowDocument(std::make_shared<drawing::Document>());
  resize(1200, 800);
}

HostWindow::~HostWindow() {
  // The session may outlive the window (the module can hold its objects): it must not call back.
  if (session_) session_->Viewer() = drawing::ViewerCallbacks{};
}

void HostWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  // New goes through MaySwitchDrawing, which refuses while the module runs and may ask to save
  // first.
  new_action_ = file->addAction(tr("&New"), QKeySequence::New, this, [this] {
    if (MaySwitchDrawing()) ShowDocument(std::make_shared<drawing::Document>());
  });
  open_action_ =
      file->addAction(tr("&Open..."), QKeySequence::Open, this, &HostWindow::OpenFromDialog);
  save_action_ = file->addAction(tr("&Save"), QKeySequence::Save, this, [this] { SaveCurrent(); });
  save_as_action_ =
      file->addAction(tr("Save &As..."), QKeySequence::SaveAs, this, [this] { SaveFromDialog(); });
  file->addSeparator();
  file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

  QMenu* view = menuBar()->addMenu(tr("&View"));
  view->addAction(tr("Zoom to &Extent"), QKeySequence(Qt::Key_Home), canvas_,
                  &DrawingCanvas::ZoomToExtent);
  view->addAction(tr("&Clear Highlights"), this, [this] { canvas_->ClearMarks(); });
  view->addSeparator();
  view->addAction(layer_panel_->toggleViewAction());
  view->addAction(info_panel_->toggleViewAction());

  QMenu* plugins = menuBar()->addMenu(kPluginMenu);
  // Run from the menu with show_errors set, so a failure appears in a dialog.
  plugin_action_ = plugins->addAction(kPluginName, this, [this] { RunModule(true); });
  // The renewal report of the open drawing: an entry of the menu bar of its own.
  menuBar()->addAction(QStringLiteral("Rapor"), this, &HostWindow::ReportFromDialog);
}

// Lists the projects, lets the user choose one, proposes a report folder and writes the report. A
// failure to list projects ends in a critical dialog, and an empty list only informs the user.
void HostWindow::ReportFromDialog() {
  const QString title = QStringLiteral("Rapor");
  QStringList projects;
  try {
    projects = data::Instance::Resolve().ProjectNames();
  } catch (const std::exception& e) {
    QMessageBox::critical(this, title, MessageOf(e));
    return;
  }
  if (projects.isEmpty()) {
    QMessageBox::information(this, title, QStringLiteral("Proje yok."));
    return;
  }
  bool ok = false;
  // The list is not editable, so only a listed project can be chosen; ok stays false on cancel.
  const QString project =
      QInputDialog::getItem(this, title, QStringLiteral("Proje:"), projects, 0, false, &ok);
  if (!ok) return;
  const QFileInfo drawing(path_);
  // For example, path_ "/w/parsel.gpkg" proposes "/w/parsel_rapor"; an untitled drawing proposes
  // "rapor" in the home folder.
  const QString suggestion =
      path_.isEmpty()
          ? QDir::home().filePath(QStringLiteral("rapor"))
          : drawing.dir().filePath(drawing.completeBaseName() + QStringLiteral("_rapor"));
  // A new folder: the report refuses one that exists.
  const QString dir =
      QFileDialog::getSaveFileName(this, QStringLiteral("Rapor Klasörü"), suggestion, QString(),
                                   nullptr, QFileDialog::DontConfirmOverwrite);
  // An empty result means the dialog was cancelled.
  if (dir.isEmpty()) return;
  const QString error = WriteReport(project, dir);
  if (!error.isEmpty()) {
    QMessageBox::critical(this, title, error);
  } else {
    statusBar()->showMessage(QStringLiteral("Rapor yazıldı: %1").arg(dir), 8000);
  }
}

// Connects a TDM to the project, collects the report from the session's objects and layers, and
// records only the drawing's file name. It picks the output CRS from the drawing's CRS and the
// project's stored CRS, then writes. Any std::exception becomes the returned message.
QString HostWindow::WriteReport(const QString& project, const QString& dir) {
  try {
    data::TDM dm(data::Instance::Resolve());
    dm.Connect(project);
    report::Report collected = report::CollectReport(*session_->Main(), *session_->Layers(), dm);
    collected.drawing = QFileInfo(path_).fileName();
    report::WriteOptions options{true};
    options.crs =
        settings::ProjectCrs::Choose({}, session_->Doc()->Crs(), settings::ProjectCrs::Load(dm));
    // Captures options by reference, so the drawing is written in whatever options.crs holds when
    // the report writer calls it.
    options.save_drawing = [&](const QString& path) {
      drawing::SaveDrawingInCrs(*session_->Doc(), path, options.crs);
    };
    report::WriteReport(collected, dir, options);
    return {};
  } catch (const std::exception& e) {
    return MessageOf(e);
  }
}

// Null when no session exists.
std::shared_ptr<drawing::Document> HostWindow::Document() const {
  return session_ ? session_->Doc() : nullptr;
}

// False without a session. For example, if the last save recorded revision 12 and an edit moves it
// on, this is true until the next full save.
bool HostWindow::IsModified() const {
  return session_ && session_->Doc()->Revision() != saved_revision_;
}

void HostWindow::ShowDocument(std::shared_ptr<drawing::Document> document, const QString& path) {
  // The replaced session may still be held elsewhere; emptying its callbacks keeps it from
  // reaching this window.
  if (session_) session_->Viewer() = drawing::ViewerCallbacks{};
  session_ = drawing::DrawingSession::Open(std::move(document));
  path_ = path;
  saved_revision_ = session_->Doc()->Revision();
  // Ensures the SyncWithDrawing call below sees a different revision and refreshes everything. For
  // revision 0 this wraps to the largest quint64, which still differs.
  synced_revision_ = saved_revision_ - 1;
  InstallViewer();
  // The canvas needs the new document before SyncWithDrawing, which reads the canvas summary.
  canvas_->SetDocument(session_->Doc());
  info_panel_->ShowObject(*session_->Doc(), std::nullopt);
  SyncWithDrawing();
  UpdateTitle();
}

QString HostWindow::OpenDrawing(const QString& path, bool show_errors) {
  try {
    // Loading happens before ShowDocument, so a read that throws leaves the current session
    // untouched.
    auto document = std::make_shared<drawing::Document>(drawing::LoadDrawing(path));
    ShowDocument(std::move(document), QFileInfo(path).absoluteFilePath());
    // The object count is current because ShowDocument has just synced the canvas summary.
    statusBar()->showMessage(tr("Opened %1: %n object(s)", nullptr, canvas_->Summary().objects)
                                 .arg(QDir::toNativeSeparators(path)),
                             5000);
    return {};
  } catch (const drawing::FileError& e) {
    // A FileError message is shown as is; other exceptions get the path prefixed.
    if (show_errors) QMessageBox::critical(this, tr("Cannot open the drawing"), e.Message());
    return e.Message();
  } catch (const std::exception& e) {
    const QString message = tr("cannot read '%1': %2").arg(path, QString::fromLocal8Bit(e.what()));
    if (show_errors) QMessageBox::critical(this, tr("Cannot open the drawing"), message);
    return message;
  }
}

QString HostWindow::SaveDrawing(const QString& path, bool show_errors) {
  try {
    // A failed write returns before any state changes, so path_ and the saved revision stay as
    // they were.
    drawing::SaveDrawing(*session_->Doc(), path);
  } catch (const drawing::FileError& e) {
    if (show_errors) QMessageBox::critical(this, tr("Cannot save the drawing"), e.Message());
    return e.Message();
  } catch (const std::exception& e) {
    const QString message = tr("cannot write '%1': %2").arg(path, QString::fromLocal8Bit(e.what()));
    if (show_errors) QMessageBox::critical(this, tr("Cannot save the drawing"), message);
    return message;
  }
  // Only a format that keeps everything adopts the path and marks the current revision as saved.
  if (KeepsEverything(path)) {
    path_ = QFileInfo(path).absoluteFilePath();
    saved_revision_ = session_->Doc()->Revision();
    statusBar()->showMessage(tr("Saved %1").arg(QDir::toNativeSeparators(path)), 5000);
  } else {
    // An export: the drawing's own file is still the one that keeps everything.
    statusBar()->showMessage(tr("Exported to %1").arg(QDir::toNativeSeparators(path)), 5000);
  }
  // After an export the title keeps its modified mark.
  UpdateTitle();
  return {};
}

void HostWindow::OpenFromDialog() {
  // Checked before the dialog, so the user is not shown a file chooser they cannot use.
  if (!MaySwitchDrawing()) return;
  const QString path = QFileDialog::getOpenFileName(this, tr("Open Drawing"),
                                                    QFileInfo(path_).absolutePath(), kOpenFilter);
  if (!path.isEmpty()) OpenDrawing(path);
}

bool HostWindow::SaveCurrent() {
  // An untitled drawing, or one opened from a format that loses data, falls back to Save As. The
  // result is true only when a write succeeded.
  if (path_.isEmpty() || !KeepsEverything(path_)) return SaveFromDialog();
  return SaveDrawing(path_).isEmpty();
}

bool HostWindow::SaveFromDialog() {
  // For example, "/w/a.dxf" is proposed as "/w/a.gpkg", so the default target keeps everything.
  QString suggestion = path_;
  if (!suggestion.isEmpty() && !KeepsEverything(suggestion)) {
    const QFileInfo info(suggestion);
    suggestion = info.dir().filePath(info.completeBaseName() + QStringLiteral(".gpkg"));
  }
  QString selected_filter;
  QString path = QFileDialog::getSaveFileName(this, tr("Save Drawing"), suggestion, kSaveFilter,
                                              &selected_filter);
  if (path.isEmpty()) return false;
  // A typed name without a suffix takes one from the chosen filter. For example, "plan" with the
  // DXF filter becomes "plan.dxf"; any other filter gives ".gpkg".
  if (QFileInfo(path).suffix().isEmpty()) {
    if (selected_filter.contains(QLatin1String("*.geojson"))) {
      path += QStringLiteral(".geojson");
    } else if (selected_filter.contains(QLatin1String("*.dxf"))) {
      path += QStringLiteral(".dxf");
    } else if (selected_filter.contains(QLatin1String("*.shp"))) {
      path += QStringLiteral(".shp");
    } else {
      path += QStringLiteral(".gpkg");
    }
  }
  return SaveDrawing(path).isEmpty();
}

// True means the caller may drop the current drawing. While the module runs it always refuses.
// When confirmation is off or nothing is unsaved it always allows.
bool HostWindow::MaySwitchDrawing() {
  if (module_running_) {
    QMessageBox::information(
        this, windowTitle(),
        tr("Close the %1 window first: it works on this drawing.").arg(kPluginName));
    return false;
  }
  if (!confirm_discard_ || !IsModified()) return true;
  const auto answer = QMessageBox::question(
      this, tr("Unsaved changes"), tr("The drawing has changes that are not saved. Save them?"),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Cancel) return false;
  // A cancelled Save As or a failed write returns false, so the drawing is kept.
  if (answer == QMessageBox::Save) return SaveCurrent();
  return true;
}

void HostWindow::closeEvent(QCloseEvent* event) {
  // The same check guards closing, so the window stays open while the module runs or when the user
  // cancels.
  if (!MaySwitchDrawing()) {
    event->ignore();
    return;
  }
  event->accept();
}

void HostWindow::UpdateTitle() {
  const QString name = path_.isEmpty() ? tr("Untitled") : QFileInfo(path_).fileName();
  // For example "parsel.gpkg* - parvex-host" while unsaved changes exist.
  setWindowTitle(QStringLiteral("%1%2 - parvex-host").arg(name, IsModified() ? "*" : ""));
}

// Only the actions that would switch drawings or start the module again are disabled; Save stays
// available during a run.
void HostWindow::UpdateActions() {
  new_action_->setEnabled(!module_running_);
  open_action_->setEnabled(!module_running_);
  plugin_action_->setEnabled(!module_running_);
}

// Cheap when the revision is unchanged, which lets the timer call it often. The canvas is
// invalidated before its summary is read for the layer rows.
void HostWindow::SyncWithDrawing() {
  if (!session_) return;
  const quint64 revision = session_->Doc()->Revision();
  if (revision == synced_revision_) return;
  synced_revision_ = revision;
  canvas_->Invalidate();
  layer_panel_->ShowLayers(canvas_->Summary().layers,
                           [this](int layer) { return canvas_->IsLayerVisible(layer); });
  // The selection may name objects that are gone.
  std::vector<int> selection;
  // For example, selection {3, 7} with object 7 gone becomes {3}.
  for (int position : canvas_->Selection()) {
    if (session_->Doc()->ObjectAt(position)) selection.push_back(position);
  }
  // The canvas selection is replaced only when something was dropped.
  if (selection.size() != canvas_->Selection().size()) canvas_->SetSelection(selection);
  // The object panel shows an object only when exactly one remains selected.
  info_panel_->ShowObject(*session_->Doc(), selection.size() == 1
                                                ? std::optional<int>(selection.front())
                                                : std::nullopt);
  UpdateTitle();
}

void HostWindow::ShowObject(std::optional<int> position) {
  // Handles canvas clicks; no position clears the selection, the panel and the status text.
  canvas_->SetSelection(position ? std::vector<int>{*position} : std::vector<int>{});
  info_panel_->ShowObject(*session_->Doc(), position);
  if (position) {
    statusBar()->showMessage(ObjectInfoPanel::Describe(*session_->Doc(), *position), 8000);
  } else {
    statusBar()->clearMessage();
  }
}

QString HostWindow::Prompt() const { return prompt_label_->text(); }

void HostWindow::ShowPrompt(const QString& prompt) {
  // A temporary status message hides the normal status-bar widgets in Qt, so it is cleared to let
  // the prompt label show.
  statusBar()->clearMessage();
  prompt_label_->setText(prompt);
}

// Each callback holds a QPointer to the window. Once the window is destroyed, calls from the
// session return neutral values (no pick, empty selection, 0) without touching it.
void HostWindow::InstallViewer() {
  drawing::ViewerCallbacks& viewer = session_->Viewer();
  QPointer<HostWindow> self(this);
  viewer.pick = [self](const QString& prompt,
                       const host::EnumSetVariant& kinds) -> std::optional<int> {
    if (!self) return std::nullopt;
    return self->PickForModule(prompt, kinds);
  };
  viewer.select = [self](const QString& prompt,
                         const host::EnumSetVariant& kinds) -> std::vector<int> {
    if (!self) return {};
    return self->SelectForModule(prompt, kinds);
  };
  viewer.selection_count = [self] {
    return self ? static_cast<int>(self->canvas_->Selection().size()) : 0;
  };
  viewer.begin_progress = [self](int maximum, const QString& caption) {
    if (self) self->progress_->Begin(maximum, caption);
  };
  viewer.progress = [self](int position, const QString& caption) {
    if (self) self->progress_->SetPosition(position, caption);
  };
  viewer.end_progress = [self] {
    if (self) self->progress_->End();
  };
  // The first argument is ignored; only the object and the mode reach the canvas.
  viewer.mark = [self](int, const drawing::ObjectData& object, int mode) {
    if (self) self->canvas_->Mark(object, mode);
  };
  viewer.clear_marks = [self] {
    if (self) self->canvas_->ClearMarks();
  };
  // The second argument is ignored; the canvas zooms to the region.
  viewer.zoom = [self](const host::RegionBounds& region, int) {
    if (self) self->canvas_->ZoomToRegion(region);
  };
  viewer.refresh = [self] {
    if (!self) return;
    self->SyncWithDrawing();
    self->canvas_->repaint();
  };
  // The native window id, narrowed to int for the callback, or 0 once the window is gone.
  viewer.main_window_handle = [self] { return self ? static_cast<int>(self->winId()) : 0; };
}

std::optional<int> HostWindow::PickForModule(const QString& prompt,
                                             const host::EnumSetVariant& kinds) {
  // Syncs first so the canvas shows the module's latest edits before the user clicks, then raises
  // the window above the module's own.
  SyncWithDrawing();
  raise();
  activateWindow();
  ShowPrompt(tr("%1  (click an object; Esc cancels)").arg(prompt));
  QPointer<HostWindow> self(this);
  const std::optional<int> picked = canvas_->Pick(kinds);
  // The window can be destroyed before Pick returns, so the prompt is cleared only if it still
  // exists.
  if (self) ShowPrompt(QString());
  return picked;
}

std::vector<int> HostWindow::SelectForModule(const QString& prompt,
                                             const host::EnumSetVariant& kinds) {
  SyncWithDrawing();
  raise();
  activateWindow();
  ShowPrompt(tr("%1  (drag a window; Esc cancels)").arg(prompt));
  QPointer<HostWindow> self(this);
  // Same guard as in PickForModule, for a dragged window selection.
  std::vector<int> selected = canvas_->SelectWindow(kinds);
  if (self) ShowPrompt(QString());
  return selected;
}

QString HostWindow::RunModule(bool show_errors) {
  // A second run while one is active returns an empty error without starting anything.
  if (module_running_) return {};
  module_running_ = true;
  UpdateActions();
  statusBar()->showMessage(tr("%1 is running").arg(kPluginName));
  QPointer<HostWindow> self(this);
  // The session is shared with the plug-in for the whole run.
  const PluginOutcome outcome = RunPlugin(session_, LocatePluginModule());
  // The window may have been destroyed during the run; then only the error is returned and no
  // member is touched.
  if (!self) return outcome.error;
  module_running_ = false;
  UpdateActions();
  statusBar()->clearMessage();
  // Shows the module's changes at once rather than at the next timer tick.
  SyncWithDrawing();
  if (!outcome.ok && show_errors) QMessageBox::critical(this, kPluginName, outcome.error);
  return outcome.error;
}

}  // namespace parvex::desktop
