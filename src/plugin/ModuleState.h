#pragma once

#include <QPointer>
#include <QWidget>
#include <atomic>

#include "settings/ModuleContext.h"

namespace parvex::plugin {

/// Everything the library holds once for all its ParvexObj objects: the module context (host
/// objects, layer sets, counters, data module), the main window, the application window handle
/// and the counts that decide whether the library may be unloaded. Used on the host's UI thread
/// only, apart from the counters.
struct ModuleState {
  settings::ModuleContext context;
  /// The main window while it exists; cleared by Qt when the window is deleted.
  QPointer<QWidget> window;
  /// The window that the module's windows and message boxes belong to: the host's main window
  /// after SetHost(true), 0 before.
  int application_window_handle = 0;

  std::atomic<int> live_objects{0};
  std::atomic<int> server_locks{0};
  std::atomic<int> factory_references{0};

  /// True while nothing of the library is in use: no object, lock, factory reference or window.
  bool CanUnload() const;

  ~ModuleState();
};

/// The library's one state.
ModuleState& Module();

/// Creates the data module and the main window (both without owner), records them in the module
/// state and shows the window modeless.
void ShowMainWindow(ModuleState& module);

}  // namespace parvex::plugin
