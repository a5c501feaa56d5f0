/*
 * Opens a project by name: refreshes the project list, then runs the open steps under a busy
 * cursor and turns any std::exception into a "HATA:" message and a false result. OpenSteps clears
 * the prepared flag, disconnects, connects with a lock-wait callback that drives the host's
 * progress display and the status bar while the project is held elsewhere, then opens the tables
 * and fills the neighbourhood boxes and role settings. The callback is removed on both the success
 * and the failure path of the connect.
 */
#include "settings/OpenProject.h"

#include <exception>

#include "data/DataError.h"
#include "data/TDM.h"
#include "host/CadSObj.h"
#include "host/HostTypes.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::settings {

namespace {

/// The neighbourhood key of the current row, empty when the table has no rows.
QString CurrentTakbisId(data::Dataset& table) {
  // The IsEmpty test keeps the field from being read when there is no current row.
  return table.IsEmpty() ? QString() : table.FieldText(QStringLiteral("TAKBISID"));
}

void OpenSteps(ModuleContext& context, const QString& name) {
  data::TDM& dm = context.DM();
  WindowState& window = context.Window();
  // Cleared before anything can fail, so even a failed connect leaves the previous project's sets
  // marked unprepared.
  context.sets.PreparedFlag = false;
  dm.Disconnect();
  // Waiting for a project another run holds shows in the progress display, naming the holder.
  host::Ref<host::CadSObj> host = context.host;
  bool waiting = false;
  dm.SetLockWait([&window, host, &waiting](const QString& text, int waited_ms, int timeout_ms) {
    if (host) {
      // The progress range starts only on the first call, in whole seconds with a minimum of 1: a
      // 500 ms timeout gives 1, a 30000 ms timeout gives 30.
      if (!waiting) host->BeginProgress(qMax(1, timeout_ms / 1000), 0, 0, text);
      host->SetProgress(waited_ms / 1000, text);
    }
    waiting = true;
    window.SetStatus(0, text);
    window.ProcessMessages();
  });
  try {
    dm.Connect(name);
  } catch (...) {
    dm.SetLockWait({});
    if (waiting && host) host->EndProgress();
    throw;
  }
  dm.SetLockWait({});
  if (waiting && host) host->EndProgress();
  dm.tblMahale().Open();
  dm.tblListeLayer().Open();
  data::Dataset& mahalle = dm.tblMahale();
  // Each move changes the current row, so the id is read right after each move, first row then
  // last.
  dm.FirstMahalle();
  window.SetValue(ctl::cxEmahAdi, CurrentTakbisId(mahalle));
  dm.LastMahalle();
  window.SetValue(ctl::cxYmahAdi, CurrentTakbisId(mahalle));
  context.LoadLayerList();
  context.LoadSettings();
  dm.tblListeHata().Open();
  dm.tblListeSinirTip().Open();
}

}  // namespace

bool OpenProject(ModuleContext& context, const QString& name) {
  data::TDM& dm = context.DM();
  WindowState& window = context.Window();
  data::Dataset& list = dm.qrprojelist();
  if (list.Active()) {
    list.Requery();
  } else {
    list.Open();
  }
  // The list is refreshed even for an empty name; only then does the call return false.
  if (name.isEmpty()) return false;

  window.SetBusyCursor(true);
  window.ProcessMessages();
  bool opened = false;
  try {
    OpenSteps(context, name);
    opened = true;
  } catch (const std::exception& e) {
    window.ReportFailure(WindowState::Shown::Message, QStringLiteral("HATA:") + MessageOf(e));
  }
  // Reached after success and after a caught exception alike.
  window.SetBusyCursor(false);
  window.ProcessMessages();
  return opened;
}

}  // namespace parvex::settings
