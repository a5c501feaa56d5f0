#pragma once

#include <QString>
#include <QStringList>

namespace parvex::settings {

class RoleControls;

/// What the operations read from and write to the main window. The window implements it with
/// its widgets, the command-line runner with options and the terminal, tests with a recorder.
/// Controls are named by the constants of Controls.h (`ctl::cxMahGeo`, ...) or by the role
/// catalogue.
class WindowState {
 public:
  virtual ~WindowState() = default;

  /// Appends a line to the log memo `Kontrol`.
  virtual void AddLog(const QString& line) = 0;
  virtual void ClearLog() = 0;
  /// Sets the text of status-bar panel 0 or 1.
  virtual void SetStatus(int panel, const QString& text) = 0;
  /// A plain message box.
  virtual void ShowMessage(const QString& text) = 0;
  /// An error dialog with one OK button.
  virtual void ShowError(const QString& text) = 0;
  /// An information question with the buttons Yes and No; true for Yes.
  virtual bool AskYesNo(const QString& text) = 0;
  /// Lets pending window messages run.
  virtual void ProcessMessages() = 0;
  /// Hourglass while busy, the default cursor otherwise.
  virtual void SetBusyCursor(bool busy) = 0;

  /// State of a check box; false for a name the window does not have.
  virtual bool IsChecked(const QString& control) const = 0;
  virtual void SetChecked(const QString& control, bool checked) = 0;
  /// Text of an edit or box. For the neighbourhood boxes `cxEmahAdi` and `cxYmahAdi` this is
  /// the key value (the `TAKBISID` of the chosen row), empty when nothing is chosen.
  virtual QString Value(const QString& control) const = 0;
  virtual void SetValue(const QString& control, const QString& value) = 0;

  /// The layer-role controls.
  virtual RoleControls& Roles() = 0;

  /// How a failure is shown.
  enum class Shown { Log, Message, Error };
  /// A failure of an operation or of one of its objects: shown exactly as `AddLog`,
  /// `ShowMessage` or `ShowError` would show the text, and counted, so that whoever runs the
  /// operation (the command-line runner) knows that it did not succeed without reading texts.
  void ReportFailure(Shown how, const QString& text) {
    ++failures_;
    switch (how) {
      case Shown::Log:
        AddLog(text);
        break;
      case Shown::Message:
        ShowMessage(text);
        break;
      case Shown::Error:
        ShowError(text);
        break;
    }
  }
  /// Failures reported since the window was made or the count was last reset.
  int Failures() const { return failures_; }
  void ResetFailures() {
    failures_ = 0;
    nothing_done_.clear();
  }

  /// An operation that found nothing to work on: `missing` says what was missing. Shown as a
  /// log line and counted as a failure; the operation is remembered for whoever runs it (the
  /// command-line summary names every operation that wrote nothing).
  void ReportNothingDone(const QString& operation, const QString& missing) {
    ReportFailure(Shown::Log, missing);
    nothing_done_ << (operation.isEmpty() ? missing : operation + QStringLiteral(": ") + missing);
  }
  /// "operation: what was missing" for every operation that found nothing to work on.
  const QStringList& NothingDone() const { return nothing_done_; }

  /// Asks the window to close once the running button handler (or batch) has ended; the batch
  /// runs no further step. What the operations wrote stays written.
  void RequestClose() { close_requested_ = true; }
  bool CloseRequested() const { return close_requested_; }

 private:
  int failures_ = 0;
  QStringList nothing_done_;
  bool close_requested_ = false;
};

}  // namespace parvex::settings
