#pragma once

#include <QHash>
#include <QString>

#include "settings/RoleControls.h"
#include "settings/WindowState.h"

namespace parvex::bench {

/// The window as the benchmarks play it: no output, every question answered Yes, the last
/// message kept so that a benchmark can tell a failed run.
class QuietWindow : public settings::WindowState {
 public:
  void AddLog(const QString&) override {}
  void ClearLog() override {}
  void SetStatus(int, const QString&) override {}
  void ShowMessage(const QString& text) override { last_message = text; }
  void ShowError(const QString& text) override { last_message = text; }
  bool AskYesNo(const QString&) override { return true; }
  void ProcessMessages() override {}
  void SetBusyCursor(bool) override {}
  bool IsChecked(const QString& control) const override { return checks.value(control); }
  void SetChecked(const QString& control, bool checked) override { checks[control] = checked; }
  QString Value(const QString& control) const override { return values.value(control); }
  void SetValue(const QString& control, const QString& value) override { values[control] = value; }
  settings::RoleControls& Roles() override { return roles; }

  QHash<QString, bool> checks;
  QHash<QString, QString> values;
  settings::RoleControls roles;
  QString last_message;
};

}  // namespace parvex::bench
