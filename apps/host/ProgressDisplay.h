#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace parvex::desktop {

/// The host's progress display in the status bar: a caption and a bar. Hidden until a piece of
/// work begins. While the work runs on the UI thread, updates let the window repaint at most
/// every kPumpIntervalMs (input stays queued until the work ends, so that nothing is started
/// twice).
class ProgressDisplay : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressDisplay(QWidget* parent = nullptr);

  /// Shows the display; a maximum of 0 or less shows a busy bar.
  void Begin(int maximum, const QString& caption);
  /// A new position; an empty caption keeps the one shown.
  void SetPosition(int position, const QString& caption);
  void End();

  bool IsActive() const { return active_; }
  QString Caption() const;
  int Position() const;
  int Maximum() const;

  static constexpr int kPumpIntervalMs = 50;

 private:
  void Pump(bool force);

  QLabel* caption_;
  QProgressBar* bar_;
  QElapsedTimer since_pump_;
  bool active_ = false;
};

}  // namespace parvex::desktop
