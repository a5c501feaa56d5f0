#pragma once

#include <QHash>
#include <QString>
#include <QTextStream>
#include <optional>

#include "settings/RoleControls.h"
#include "settings/WindowState.h"

namespace parvex::cli {

/// The window as the command-line runner plays it: log lines and messages go to standard
/// output as the operations produce them, check boxes and boxes hold what the options said,
/// and a question takes the answer given on the command line (without one it is an error, so
/// that nothing is guessed).
class TerminalWindowState : public settings::WindowState {
 public:
  /// Starts as the window starts: "Ölçek" holds "5000", the structure box "Nitelik"
  /// (`cbMuhNitelik`) is checked.
  explicit TerminalWindowState(QTextStream& out) : out_(out) {
    values_.insert(QStringLiteral("editOlcek"), QStringLiteral("5000"));
    checks_.insert(QStringLiteral("cbMuhNitelik"), true);
  }

  /// The answer to every question; none means a question is an error.
  void SetAnswer(std::optional<bool> answer) { answer_ = answer; }
  /// True once an operation reported a failure.
  bool SawError() const { return Failures() > 0; }

  void AddLog(const QString& line) override;
  void ClearLog() override {}
  void SetStatus(int panel, const QString& text) override;
  void ShowMessage(const QString& text) override;
  void ShowError(const QString& text) override;
  bool AskYesNo(const QString& text) override;
  void ProcessMessages() override {}
  void SetBusyCursor(bool) override {}

  bool IsChecked(const QString& control) const override { return checks_.value(control); }
  void SetChecked(const QString& control, bool checked) override { checks_[control] = checked; }
  QString Value(const QString& control) const override { return values_.value(control); }
  void SetValue(const QString& control, const QString& value) override { values_[control] = value; }
  settings::RoleControls& Roles() override { return roles_; }

 private:
  QTextStream& out_;
  std::optional<bool> answer_;
  QHash<QString, bool> checks_;
  QHash<QString, QString> values_;
  settings::RoleControls roles_;
};

}  // namespace parvex::cli
