#pragma once

#include <QMainWindow>
#include <QTimer>
#include <memory>
#include <optional>

#include "drawing/Document.h"
#include "host/HostTypes.h"
#include "host/Region.h"

class QAction;
class QLabel;

namespace parvex::drawing {
class DrawingSession;
}

namespace parvex::desktop {

class DrawingCanvas;
class LayerPanel;
class ObjectInfoPanel;
class ProgressDisplay;

/// The desktop host: one open drawing on a canvas with its layer panel and object panel, the
/// progress display in the status bar, and the plug-in menu that runs the module over the
/// drawing. The drawing's session has this window as its viewer: the module's marks, zooms,
/// refreshes, picks, window selections and progress reach the canvas and the status bar.
class HostWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit HostWindow(QWidget* parent = nullptr);
  ~HostWindow() override;

  /// Reads a drawing and shows it; the drawing shown stays when the file cannot be read.
  /// \returns the error message, empty on success. `show_errors` puts it in a dialog too.
  QString OpenDrawing(const QString& path, bool show_errors = true);
  /// Writes the drawing; an existing file is replaced only by a complete write.
  /// \returns the error message, empty on success.
  QString SaveDrawing(const QString& path, bool show_errors = true);
  /// Shows a drawing that is not (yet) a file.
  void ShowDocument(std::shared_ptr<drawing::Document> document, const QString& path = {});

  std::shared_ptr<drawing::DrawingSession> Session() const { return session_; }
  std::shared_ptr<drawing::Document> Document() const;
  QString CurrentPath() const { return path_; }
  bool IsModified() const;

  DrawingCanvas* Canvas() const { return canvas_; }
  LayerPanel* Layers() const { return layer_panel_; }
  ObjectInfoPanel* ObjectInfo() const { return info_panel_; }
  ProgressDisplay* Progress() const { return progress_; }
  /// The prompt of a waiting pick or window selection (empty when none waits).
  QString Prompt() const;
  QAction* PluginAction() const { return plugin_action_; }

  /// Runs the module over the open drawing (the plug-in menu's action); a failure is shown in a
  /// dialog when `show_errors`. \returns the error text, empty on success.
  QString RunModule(bool show_errors = true);
  bool IsModuleRunning() const { return module_running_; }

  /// Writes the renewal report of the open drawing and `project` into the new folder `dir`
  /// (with the PDF). \returns the error text, empty on success.
  QString WriteReport(const QString& project, const QString& dir);

  /// Selects an object and shows it in the object panel (none clears both).
  void ShowObject(std::optional<int> position);

  /// Asks before discarding unsaved changes (on close and before opening another drawing).
  void SetConfirmDiscard(bool confirm) { confirm_discard_ = confirm; }

  /// Brings the layer panel and the canvas in step with the drawing after changes made
  /// through the host objects.
  void SyncWithDrawing();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void InstallViewer();
  bool MaySwitchDrawing();
  void UpdateTitle();
  void UpdateActions();
  void OpenFromDialog();
  void ReportFromDialog();
  bool SaveFromDialog();
  bool SaveCurrent();

  std::optional<int> PickForModule(const QString& prompt, const host::EnumSetVariant& kinds);
  std::vector<int> SelectForModule(const QString& prompt, const host::EnumSetVariant& kinds);
  void ShowPrompt(const QString& prompt);

  std::shared_ptr<drawing::DrawingSession> session_;
  QString path_;
  quint64 saved_revision_ = 0;
  quint64 synced_revision_ = 0;
  bool confirm_discard_ = true;
  bool module_running_ = false;

  DrawingCanvas* canvas_;
  LayerPanel* layer_panel_;
  ObjectInfoPanel* info_panel_;
  ProgressDisplay* progress_;
  QLabel* prompt_label_;
  QLabel* coordinates_label_;
  QTimer sync_timer_;

  QAction* new_action_ = nullptr;
  QAction* open_action_ = nullptr;
  QAction* save_action_ = nullptr;
  QAction* save_as_action_ = nullptr;
  QAction* plugin_action_ = nullptr;
};

}  // namespace parvex::desktop
