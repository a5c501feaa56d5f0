#include "plugin/ModuleState.h"

#include <QCoreApplication>

namespace parvex::plugin {

ModuleState& Module() {
  static ModuleState state;
  return state;
}

bool ModuleState::CanUnload() const {
  return live_objects == 0 && server_locks == 0 && factory_references == 0 && window.isNull();
}

ModuleState::~ModuleState() {
  // Unloading the library: its code goes, so nothing of it may stay alive. A window left open
  // is closed the way the user closes it (which also frees the data module); without an
  // application the application already destroyed its windows.
  if (window && QCoreApplication::instance()) {
    window->close();
    delete window.data();
  }
  context.ReleaseAll();
}

}  // namespace parvex::plugin
