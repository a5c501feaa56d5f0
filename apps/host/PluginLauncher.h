#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace parvex::drawing {
class DrawingSession;
}

namespace parvex::desktop {

/// The module library's file name.
inline constexpr const char* kPluginFileName = "libParvexKad.so";

/// Where the module library is: the file named by the environment variable PARVEX_PLUGIN when it
/// is set, else libParvexKad.so beside the program (or in ../lib), else the copy the build tree
/// made. Empty when none of these exists.
QString LocatePluginModule();

/// How a run of the module ended.
struct PluginOutcome {
  bool ok = true;
  /// For the user: the step that failed, the module's error description and the result code.
  QString error;
};

/// Drives the module over one open drawing the way the CAD host does: registers the four host
/// coclasses (CoCadSObj, CoCadLayerManagerMC, CoCadMath, CoCadSelectionSet) for the session in
/// the class table, loads the module library through its exported DllGetClassObject, creates
/// ParvexObj, calls SetHost(true), SetLayer(true) and setSelect(true), then ShowMyForm, then
/// ProcessMessages for as long as formavail reports true, and finally the three setters with
/// false. A failing call ends the run (the setters with false are still called once the object
/// exists) and its error description is returned. The registrations end with the run.
///
/// `after_show` runs once the module's window is up (tests use it to reach the window).
PluginOutcome RunPlugin(const std::shared_ptr<drawing::DrawingSession>& session,
                        const QString& module_path, const std::function<void()>& after_show = {});

}  // namespace parvex::desktop
